// The board window on screen: the face with its controls lives in a window that is never shown on
// screen, at the board's own 711 x 227 pixels; the board window draws it enlarged by a whole
// factor and hands mouse presses to the control under them. So every control, every saved place
// and every click keeps the board's own 1x coordinates, at every size.
#include "board/board_recorder.h"
#include "board/form1.h"
#include "board/lcd_face.h"
#include "board/lcd_layout.h"
#include "board/strip_screen.h"
#include "board/x_strip_window.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "platform/program_name.h"
#include "settings/settings_location.h"

#include <QActionGroup>
#include <QApplication>
#include <QBackingStore>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

class Form1::Face : public QWidget {
public:
    explicit Face(Form1& board) : QWidget(&board, Qt::Window | Qt::FramelessWindowHint), board_(board) {
        setObjectName(QStringLiteral("BoardFace"));
        setAttribute(Qt::WA_DontShowOnScreen);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(board::kFaceSize);
    }

    // The face's own pixels, when its window holds them in memory (up to date once the face has
    // had its update, which the board asks for before it paints).
    const QImage* pixels() {
        QBackingStore* store = backingStore();
        QPaintDevice* device = store ? store->paintDevice() : nullptr;
        const auto* image =
            device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
        return image && image->size() == board::kFaceSize ? image : nullptr;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::UpdateRequest)
            return QWidget::event(e);
        // Qt paints what changed on the face into the face window's own pixels here. Where the
        // board shows those pixels as they are, each change is painted once, there; otherwise the
        // board's filter only takes note of what changed, and the board draws it enlarged.
        const bool outer = board_.syncingFace_;
        board_.syncingFace_ = !board_.copiesFacePixels();
        if (board_.syncingFace_)
            board_.facePixelsCurrent_ = false;
        const bool done = QWidget::event(e);
        board_.syncingFace_ = outer;
        return done;
    }

    void paintEvent(QPaintEvent* e) override {
        // The background picture at natural size from the top-left; the rest is grey.
        QPainter p(this);
        const QImage& picture = board_.picture();
        // An opaque picture hides the grey beneath it, which is then only drawn beside it.
        QRegion grey(e->rect());
        if (!picture.isNull() && !picture.hasAlphaChannel())
            grey -= QRect(QPoint(0, 0), picture.size());
        for (const QRect& r : grey)
            p.fillRect(r, QColor(128, 128, 128));
        if (picture.isNull())
            return;
        // One rectangle of what changed at a time: under a clip of several, or a tall one, Qt fills
        // the picture span by span on its thread pool, starting threads at the first paint and
        // waiting for them at every one; inside one rectangle it is one copy, with the same pixels.
        for (const QRect& r : e->region()) {
            p.setClipRect(r);
            p.drawImage(0, 0, picture);
        }
    }

private:
    Form1& board_;
};

void Form1::createFace() {
    face_ = new Face(*this);
    recorder_ = new board::BoardRecorder(
        this, [this](int factor, QRect* changed) { return faceImageUpdated(factor, changed); },
        [this] { return zoom_; }, settings::BoardViewFile(platform::ExecutableBaseName()));
}

void Form1::faceChanged(const QRect& onFace) {
    update(view_.toWindow(onFace));
    if (!recorded_.isNull())
        recordChanged_ += onFace;
}

QImage Form1::faceImageUpdated(int factor, QRect* changed) {
    // The colour face draws itself whole at its size: taken whole each time.
    if (faceKind_ == board::FaceKind::Lcd) {
        recorded_ = QImage();
        const QImage shown = faceImage(factor);
        if (changed)
            *changed = shown.rect();
        return shown;
    }
    if (recorded_.isNull() || recorded_.size() != board::kFaceSize * factor) {
        recorded_ = faceImage(factor);
        recordChanged_ = QRegion();
        if (changed)
            *changed = recorded_.rect();
        return recorded_;
    }
    // Where the X server draws the strip, its scrolling paints nothing here: its viewport is
    // taken again each time.
    QWidget* viewport = ChimeiCtl->Picture2;
    QRegion dirty = recordChanged_;
    if (stripScreen_ && viewport->isVisible())
        dirty += QRect(viewport->mapTo(face_, QPoint(0, 0)), viewport->size());
    dirty &= face_->rect();
    recordChanged_ = QRegion();
    if (changed)
        *changed = QRect();
    if (dirty.isEmpty())
        return recorded_;
    QPainter p(&recorded_);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.scale(factor, factor);
    const QRect box = dirty.boundingRect();
    const bool outer = rendering_;
    rendering_ = true;
    face_->render(&p, box.topLeft(), QRegion(box), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    rendering_ = outer;
    p.end();
    if (changed)
        *changed = QRect(box.topLeft() * factor, box.size() * factor);
    return recorded_;
}

QImage Form1::faceImage(int factor) {
    if (faceKind_ == board::FaceKind::Lcd && lcd_->isVisible())
        return lcd_->grab(QRect(QPoint(0, 0), board::lcd::kFaceSize * factor))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    QImage image(board::kFaceSize * factor, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.scale(factor, factor);
    // As paintEvent draws it; the face's own repaint is not asked for by this drawing.
    const bool outer = rendering_;
    rendering_ = true;
    face_->render(&p, QPoint(), QRegion(face_->rect()),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    rendering_ = outer;
    return image;
}

const platform::XStripWindow* Form1::stripWindow() const {
    return stripScreen_ ? &stripScreen_->window() : nullptr;
}

namespace {

// The window's pixels per face pixel at this zoom when they are whole, else 0.
int wholeScale(qreal ratio, int factor) {
    const int whole = qRound(ratio);
    return qFuzzyCompare(ratio, static_cast<qreal>(whole)) && whole >= 1 ? whole * factor : 0;
}

} // namespace

void Form1::placeStrip() {
    // The colour face covers the window: no opening over it.
    if (faceKind_ == board::FaceKind::Lcd)
        stripScreen_.reset();
    if (!stripScreen_)
        return;
    ChimeiStrip* strip = ChimeiCtl->Picture1;
    // What of the strip shows: its widget clipped by the viewport, the control and the face, less
    // anything on the face above it. Drawn enlarged only in whole pixels; anything else, or an
    // opening that is not one rectangle, is left to the toolkit's painting.
    const QRegion visible = strip->isVisible() ? strip->visibleRegion() : QRegion();
    const qreal ratio = devicePixelRatio();
    const int scale = wholeScale(ratio, view_.factor);
    if (visible.rectCount() > 1 || scale == 0) {
        stripScreen_.reset();
        update();
        return;
    }
    const QRect view = visible.boundingRect();
    const QPoint onWindow = view_.toWindow(QRect(strip->mapTo(face_, view.topLeft()), view.size())).topLeft();
    // The server counts in the screen's own pixels.
    stripScreen_->window().place(view, onWindow * qRound(ratio), scale);
}

QWidget* Form1::face() const {
    return face_;
}

void Form1::watchFace(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            watchFace(child);
    } else if (event->type() == QEvent::Paint && !rendering_) {
        // Whatever the face repaints, the window redraws enlarged.
        auto* w = static_cast<QWidget*>(watched);
        const QRect r = static_cast<QPaintEvent*>(event)->rect();
        const QRect onFace = w == face_ ? r : QRect(w->mapTo(face_, r.topLeft()), r.size());
        faceChanged(onFace);
        // Drawn into the hidden face window it would be drawn for nothing: the control draws when
        // the window renders the face.
        if (syncingFace_)
            return true;
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
               watched != face_) {
        placeStrip();
        // A moved control (the scrolling strip) is copied, not repainted: redraw its parent's area.
        QWidget* parent = static_cast<QWidget*>(watched)->parentWidget();
        if (parent) {
            const QRect onFace =
                parent == face_ ? parent->rect() : QRect(parent->mapTo(face_, QPoint(0, 0)), parent->size());
            faceChanged(onFace);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::paintEvent(QPaintEvent* e) {
    // The colour face draws the whole window itself.
    if (faceKind_ == board::FaceKind::Lcd)
        return;
    QPainter p(this);
    const QRect faceOnWindow = view_.toWindow(QRect(QPoint(0, 0), board::kFaceSize));
    if (!faceOnWindow.contains(e->rect())) {
        // Full screen: a black field around the board.
        p.setClipRegion(e->region().subtracted(faceOnWindow));
        p.fillRect(rect(), Qt::black);
        p.setClipping(false);
    }
    // Whole factors without smoothing: the panel picture and the dots become sharp pixel blocks,
    // while the digit cells, lamps and text draw themselves at the larger size.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.translate(view_.origin);
    p.scale(view_.factor, view_.factor);
    const QRect dirty = QRect(view_.facePixel(e->rect().topLeft()), view_.facePixel(e->rect().bottomRight()))
                            .adjusted(-1, -1, 1, 1) &
                        face_->rect();
    if (copiesFacePixels() && facePixelsCurrent_) {
        if (const QImage* pixels = face_->pixels()) {
            p.drawImage(dirty.topLeft(), *pixels, dirty);
            // The server scrolls the strip without the toolkit's painting, which leaves its place
            // in the face's pixels behind: it is drawn as it stands.
            if (stripScreen_) {
                const QWidget* strip = ChimeiCtl->Picture1;
                const QRect place = QRect(strip->mapTo(face_, QPoint(0, 0)), strip->size()) & dirty;
                if (!place.isEmpty()) {
                    rendering_ = true;
                    face_->render(&p, place.topLeft(), QRegion(place),
                                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
                    rendering_ = false;
                }
            }
            return;
        }
    }
    rendering_ = true;
    face_->render(&p, dirty.topLeft(), QRegion(dirty), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    rendering_ = false;
}

bool Form1::copiesFacePixels() const {
    // At the face's own size, on a screen of whole pixels, the window shows the face pixel for pixel.
    return view_.factor == 1 && devicePixelRatio() == 1 && face_->devicePixelRatio() == 1;
}

void Form1::applyView() {
    const bool lcd = faceKind_ == board::FaceKind::Lcd;
    if (fullScreen_) {
        view_ = board::FullScreenPlacement(size());
        clearMask();
    } else {
        view_ = board::Enlarged(zoom_);
        // The LCD is a plain rectangle; the LED board has rounded corners.
        setFixedSize(lcd ? board::lcd::kFaceSize * view_.factor : view_.windowSize());
        if (lcd)
            clearMask();
        else
            setMask(roundedShape(rect(), view_.factor));
    }
    placeLcd();
    placeStrip();
    update();
    // A larger board (the colour face, a higher zoom) may cover the panel placed below it: the
    // panel is put back in front, where the driver's hands are. Full screen is the board's alone.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || fullScreen_)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmCtl") && w->isVisible() &&
                w->frameGeometry().intersects(frameGeometry()))
                w->raise();
    });
}

void Form1::placeLcd() {
    if (faceKind_ != board::FaceKind::Lcd) {
        lcd_->hide();
        return;
    }
    lcd_->setGeometry(rect());
    showLcdStop();
    if (fullScreen_) {
        // Drawn, not enlarged from pixels: the face fills the screen at any scale, centred.
        const QSize face = board::lcd::kFaceSize;
        const double scale = std::min(double(width()) / face.width(), double(height()) / face.height());
        const QSize used = (QSizeF(face) * scale).toSize();
        lcd_->setPlacement(QPoint((width() - used.width()) / 2, (height() - used.height()) / 2), scale);
    } else {
        lcd_->setPlacement(QPoint(0, 0), view_.factor);
    }
    lcd_->show();
}

void Form1::setFaceKind(board::FaceKind kind) {
    if (kind == faceKind_)
        return;
    faceKind_ = kind;
    const QString file = settings::BoardViewFile(platform::ExecutableBaseName());
    board::BoardSettings kept = board::ReadBoardSettings(file);
    kept.face = kind;
    board::WriteBoardSettings(file, kept);
    applyView();
    if (kind == board::FaceKind::Led && isVisible()) {
        openStrip();
        placeStrip();
    }
}

void Form1::setZoom(int factor) {
    zoom_ = board::ClampZoom(factor);
    board::WriteZoom(settings::BoardViewFile(platform::ExecutableBaseName()), zoom_);
    if (!fullScreen_)
        applyView();
}

void Form1::setFullScreen(bool on) {
    if (on == fullScreen_)
        return;
    if (on) {
        normalPos_ = frameGeometry().topLeft();
        fullScreen_ = true;
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showFullScreen();
        // Without a window manager to honour the request, the board covers its screen itself.
        if (QScreen* s = screen())
            setGeometry(s->geometry());
    } else {
        fullScreen_ = false;
        showNormal();
        move(normalPos_);
    }
    applyView();
}

void Form1::resizeEvent(QResizeEvent*) {
    // The window manager decides the full-screen size.
    if (fullScreen_)
        applyView();
}

bool Form1::viewKey(const QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_F11) {
        setFullScreen(!fullScreen_);
        return true;
    }
    if (key == Qt::Key_Escape && fullScreen_) {
        setFullScreen(false);
        return true;
    }
    if ((e->modifiers() & Qt::ControlModifier) && key >= Qt::Key_1 && key <= Qt::Key_0 + board::kMaxZoom) {
        setZoom(key - Qt::Key_0);
        return true;
    }
    return false;
}

QMenu* Form1::viewMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mnuBoardView"));
    QMenu* sizes = menu->addMenu(QStringLiteral("表示倍率"));
    sizes->setObjectName(QStringLiteral("mnuZoom"));
    auto* group = new QActionGroup(sizes);
    for (int f = board::kMinZoom; f <= board::kMaxZoom; ++f) {
        QAction* a = sizes->addAction(QStringLiteral("×%1").arg(f));
        a->setObjectName(QStringLiteral("mnuZoom(%1)").arg(f));
        a->setCheckable(true);
        a->setChecked(f == zoom_);
        a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + f)));
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, f] { setZoom(f); });
    }
    QMenu* kinds = menu->addMenu(QStringLiteral("表示器の種類"));
    kinds->setObjectName(QStringLiteral("mnuFaceKind"));
    auto* kindGroup = new QActionGroup(kinds);
    const std::pair<board::FaceKind, const char*> faces[] = {{board::FaceKind::Led, "LED（標準）"},
                                                             {board::FaceKind::Lcd, "液晶"}};
    for (const auto& [kind, caption] : faces) {
        QAction* a = kinds->addAction(QString::fromUtf8(caption));
        a->setObjectName(kind == board::FaceKind::Led ? QStringLiteral("mnuFaceLed")
                                                      : QStringLiteral("mnuFaceLcd"));
        a->setCheckable(true);
        a->setChecked(kind == faceKind_);
        kindGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, kind] { setFaceKind(kind); });
    }
    QAction* full = menu->addAction(QStringLiteral("全画面表示"));
    full->setObjectName(QStringLiteral("mnuFullScreen"));
    full->setCheckable(true);
    full->setChecked(fullScreen_);
    full->setShortcut(QKeySequence(Qt::Key_F11));
    connect(full, &QAction::triggered, this, [this](bool on) { setFullScreen(on); });
    recorder_->addMenuItems(menu);
    return menu;
}

void Form1::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = viewMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void Form1::keyPressEvent(QKeyEvent* e) {
    if (viewKey(e))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void Form1::showEvent(QShowEvent*) {
    if (!face_->isVisible()) {
        watchFace(face_);
        face_->show();
    }
    openStrip();
    placeStrip();
}

void Form1::openStrip() {
    if (stripScreen_ || faceKind_ != board::FaceKind::Led || !wholeScale(devicePixelRatio(), 1))
        return;
    if (auto window = platform::XStripWindow::create(windowHandle())) {
        stripScreen_ = std::make_unique<board::StripScreen>(*ChimeiCtl->Picture1, std::move(window));
        // Another screen may count its pixels otherwise.
        connect(windowHandle(), &QWindow::screenChanged, this, &Form1::placeStrip, Qt::UniqueConnection);
    }
}

bool Form1::event(QEvent* e) {
    // Before the window paints the face's own pixels, the face paints what changed into them; what
    // it left unpainted while the board drew it enlarged is painted anew.
    if (e->type() == QEvent::UpdateRequest && copiesFacePixels()) {
        if (!facePixelsCurrent_) {
            // Each control, as the face window alone does not paint the controls it holds anew.
            face_->update();
            for (QWidget* w : face_->findChildren<QWidget*>())
                w->update();
        }
        facePixelsCurrent_ = true;
        QEvent sync(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(face_, &sync);
    }
    // A new native window for the board takes the strip's opening with the old one.
    if (e->type() == QEvent::WinIdChange && stripScreen_) {
        stripScreen_.reset();
        update();
    }
    return QWidget::event(e);
}

void Form1::hideEvent(QHideEvent*) {
    // Full screen or back is a hide and show of its own; only a real hide takes the face away.
    if (!fullScreen_ && !isVisible())
        face_->hide();
}

bool Form1::forwardMouse(QMouseEvent* e) {
    // The colour face has no controls to press: it is dragged anywhere.
    if (faceKind_ == board::FaceKind::Lcd)
        return false;
    const QPointF onFace = view_.toFace(e->position());
    const QPoint pixel = view_.facePixel(e->position());
    const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    if (press)
        mouseTarget_ = face_->rect().contains(pixel) ? face_->childAt(pixel) : nullptr;
    QWidget* target = mouseTarget_;
    if (e->type() == QEvent::MouseButtonRelease && !(e->buttons() & Qt::AllButtons))
        mouseTarget_ = nullptr;
    if (!target)
        return false;
    QMouseEvent copy(e->type(), target->mapFrom(face_, onFace), e->scenePosition(), e->globalPosition(),
                     e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
    copy.setTimestamp(e->timestamp());
    QCoreApplication::sendEvent(target, &copy);
    return copy.isAccepted();
}

void Form1::startDrag(QMouseEvent* e) {
    // Full screen has nowhere to go.
    if (e->button() != Qt::LeftButton || fullScreen_)
        return;
    // The window manager moves the borderless window as if grabbed by a title bar; without one,
    // the board moves itself.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    dragging_ = true;
    dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void Form1::mousePressEvent(QMouseEvent* e) {
    if (!forwardMouse(e))
        startDrag(e);
}

void Form1::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!forwardMouse(e))
        startDrag(e);
}

void Form1::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - dragOffset_);
    else
        forwardMouse(e);
}

void Form1::mouseReleaseEvent(QMouseEvent* e) {
    dragging_ = false;
    forwardMouse(e);
}
