#include "board/x_strip_window.h"

#include "board/strip_band.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The exposures of the openings, taken from the toolkit's stream of X events.
class ExposeFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_EXPOSE || type != "xcb_generic_event_t")
            return false;
        auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        const auto it = windows.constFind(expose->window);
        if (it == windows.cend())
            return false;
        // A series of rectangles ends with count 0; the whole opening is drawn then.
        if (expose->count == 0)
            (*it)->exposed();
        return true;
    }

    QHash<uint32_t, XStripWindow*> windows;
};

ExposeFilter* filter = nullptr;

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The host window's depth when its visual is 24-bit true colour in RGB32's order, sent as 32 bits
// a pixel; 0 otherwise.
uint8_t rgb32Depth(xcb_connection_t* c, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        return 0;
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    uint8_t depth = 0;
    if (attributes && geometry && (geometry->depth == 24 || geometry->depth == 32)) {
        for (auto s = xcb_setup_roots_iterator(setup); s.rem && !depth; xcb_screen_next(&s))
            for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem && !depth; xcb_depth_next(&d)) {
                if (d.data->depth != geometry->depth)
                    continue;
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                    if (v.data->visual_id == attributes->visual &&
                        v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                        v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff)
                        depth = geometry->depth;
            }
        bool thirtyTwoBits = false;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == depth)
                thirtyTwoBits = f.data->bits_per_pixel == 32;
        if (!thirtyTwoBits)
            depth = 0;
    }
    std::free(attributes);
    std::free(geometry);
    return depth;
}

} // namespace

std::unique_ptr<XStripWindow> XStripWindow::create(QWindow* host) {
    xcb_connection_t* c = connection();
    if (!c || !host || !host->handle())
        return nullptr;
    const auto parent = static_cast<xcb_window_t>(host->winId());
    const uint8_t depth = rgb32Depth(c, parent);
    if (!depth)
        return nullptr;
    std::unique_ptr<XStripWindow> w(new XStripWindow);
    w->host_ = host;
    host->installEventFilter(w.get());
    w->c_ = c;
    w->depth_ = depth;
    w->window_ = xcb_generate_id(c);
    // No background: what the opening shows comes from the pixmap alone, so an exposure never
    // flashes a colour before it is drawn.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w->window_, parent, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    w->gc_ = xcb_generate_id(c);
    const uint32_t noExposures[] = {0};
    xcb_create_gc(c, w->gc_, w->window_, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    if (!filter) {
        filter = new ExposeFilter;
        qGuiApp->installNativeEventFilter(filter);
    }
    filter->windows.insert(w->window_, w.get());
    return w;
}

XStripWindow::~XStripWindow() {
    if (filter) {
        filter->windows.remove(window_);
        if (filter->windows.isEmpty()) {
            if (qGuiApp)
                qGuiApp->removeNativeEventFilter(filter);
            delete filter;
            filter = nullptr;
        }
    }
    destroyWindow();
}

void XStripWindow::destroyWindow() {
    // The connection ends with the application.
    if (!c_ || connection() != c_)
        return;
    // The window went with its host when the host's own window was replaced: the error that
    // brings is expected and dropped.
    xcb_discard_reply(c_, xcb_destroy_window_checked(c_, window_).sequence);
    if (pixmap_)
        xcb_free_pixmap(c_, pixmap_);
    xcb_free_gc(c_, gc_);
    xcb_flush(c_);
}

void XStripWindow::setPicture(const QImage* image, QRgb back, int top) {
    image_ = image;
    back_ = back;
    top_ = top;
    bandValid_ = false;
    drawn_ = false;
    draw();
}

void XStripWindow::pictureChanged(QRgb back) {
    back_ = back;
    bandValid_ = false;
    drawn_ = false;
    // A change comes in parts (emptied, then drawn cell by cell): it is shown once it is whole.
    if (!changePending_) {
        changePending_ = true;
        QMetaObject::invokeMethod(this, &XStripWindow::flushChange, Qt::QueuedConnection);
    }
}

void XStripWindow::flushChange() {
    changePending_ = false;
    if (!drawn_)
        draw();
}

void XStripWindow::moveTo(int top) {
    top_ = top;
    if (!changePending_)
        draw();
}

void XStripWindow::drawNow() {
    changePending_ = false;
    drawn_ = false;
    draw();
}

void XStripWindow::exposed() {
    drawn_ = false;
    if (!changePending_)
        draw();
}

bool XStripWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Expose && !drawn_ && !changePending_)
        draw();
    return QObject::eventFilter(watched, event);
}

void XStripWindow::place(const QRect& view, const QPoint& onHost, int factor) {
    if (!c_)
        return;
    if (view.isEmpty() || factor < 1) {
        if (mapped_) {
            xcb_unmap_window(c_, window_);
            xcb_flush(c_);
        }
        mapped_ = false;
        drawn_ = false;
        view_ = QRect();
        return;
    }
    if (mapped_ && view == view_ && onHost == onHost_ && factor == factor_)
        return;
    // The band holds the view's columns at one size.
    if (factor != factor_ || view.left() != view_.left() || view.width() != view_.width())
        bandValid_ = false;
    view_ = view;
    onHost_ = onHost;
    factor_ = factor;
    const uint32_t geometry[] = {static_cast<uint32_t>(onHost.x()), static_cast<uint32_t>(onHost.y()),
                                 static_cast<uint32_t>(view.width() * factor),
                                 static_cast<uint32_t>(view.height() * factor)};
    xcb_configure_window(c_, window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    if (!mapped_) {
        xcb_map_window(c_, window_);
        mapped_ = true;
    }
    drawn_ = false;
    if (!changePending_)
        draw();
    xcb_flush(c_);
}

void XStripWindow::draw() {
    // Hidden, minimised or not placed: nothing to draw into; the exposure that shows the opening
    // again draws it.
    if (!image_ || !mapped_ || !host_ || !host_->isExposed()) {
        drawn_ = false;
        return;
    }
    // The picture wholly outside the opening before and after: the opening shows the back colour
    // and keeps it.
    const board::StripStep step = board::PlanStripStep(
        view_.top(), view_.height(), image_->height(), factor_, top_,
        drawn_ ? std::optional<int>(drawnTop_) : std::nullopt,
        bandValid_ ? std::optional<board::StripBand>(board::StripBand{bandFirst_, bandRows_}) : std::nullopt);
    if (step.keep) {
        drawnTop_ = top_;
        return;
    }
    if (step.upload)
        upload(step.upload->first, step.upload->rows);
    xcb_copy_area(c_, pixmap_, window_, gc_, 0, static_cast<int16_t>(step.copyFromRow), 0, 0,
                  static_cast<uint16_t>(view_.width() * factor_),
                  static_cast<uint16_t>(view_.height() * factor_));
    xcb_flush(c_);
    drawn_ = true;
    drawnTop_ = top_;
    ++draws_;
}

void XStripWindow::upload(int firstRow, int rows) {
    const int f = factor_;
    const int width = view_.width() * f;
    const QSize size(width, rows * f);
    if (size != pixmapSize_) {
        if (pixmap_)
            xcb_free_pixmap(c_, pixmap_);
        pixmap_ = xcb_generate_id(c_);
        xcb_create_pixmap(c_, depth_, pixmap_, window_, static_cast<uint16_t>(size.width()),
                          static_cast<uint16_t>(size.height()));
        pixmapSize_ = size;
    }

    // The rows enlarged into whole blocks, as the toolkit draws the face enlarged without smoothing.
    const QImage& image = *image_;
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const QList<QRgb> table = indexed ? image.colorTable() : QList<QRgb>();
    const QRgb back = back_ | 0xff000000u;
    std::vector<QRgb> pixels(static_cast<size_t>(width) * size.height());
    std::vector<QRgb> line(static_cast<size_t>(width));
    for (int r = 0; r < rows; ++r) {
        const int y = firstRow + r;
        if (y < 0 || y >= image.height()) {
            std::fill(line.begin(), line.end(), back);
        } else {
            const uchar* bits = image.constScanLine(y);
            for (int x = 0; x < view_.width(); ++x) {
                const int sx = view_.left() + x;
                QRgb px = back;
                if (sx >= 0 && sx < image.width()) {
                    if (indexed)
                        px = bits[sx] < table.size() ? table[bits[sx]] : 0xff000000u;
                    else
                        px = reinterpret_cast<const QRgb*>(bits)[sx] | 0xff000000u;
                }
                std::fill_n(line.begin() + x * f, f, px);
            }
        }
        for (int k = 0; k < f; ++k)
            std::memcpy(&pixels[static_cast<size_t>(r * f + k) * width], line.data(),
                        line.size() * sizeof(QRgb));
    }

    // Sent in pieces that fit the server's request size.
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(QRgb);
    const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(c_)) * 4 - 64;
    const int chunk = std::max(1, static_cast<int>(maxBytes / rowBytes));
    for (int y = 0; y < size.height(); y += chunk) {
        const int n = std::min(chunk, size.height() - y);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(n), 0, static_cast<int16_t>(y), 0, depth_,
                      static_cast<uint32_t>(rowBytes * n),
                      reinterpret_cast<const uint8_t*>(&pixels[static_cast<size_t>(y) * width]));
    }
    bandFirst_ = firstRow;
    bandRows_ = rows;
    bandValid_ = true;
    ++uploads_;
}

} // namespace platform
