#pragma once
// A tall picture seen through a fixed opening of an on-screen window, drawn by the X server.
//
// The opening is a child window of its own over the host window. The picture (an image whose top
// edge sits at some row of the opening, a back colour wherever the image is not) is enlarged by a
// whole factor into a pixmap on the server (whole, or a band of rows at a time when it is too long
// for that; see strip_band.h), and a step of the picture is one copy from that pixmap into the
// opening: one small request, nothing composed or sent on this side, where a repaint through the
// toolkit would compose and send the whole opening.
//
// Works on X servers whose window pixels are laid out as QImage::Format_RGB32 (24-bit true
// colour, least significant byte first); create() gives nothing elsewhere.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <memory>

class QWindow;
struct xcb_connection_t;

namespace platform {

class XStripWindow : public QObject {
    Q_OBJECT

public:
    // Nothing when the application does not run on X or the host's pixels are laid out otherwise.
    // The host must have its native window.
    static std::unique_ptr<XStripWindow> create(QWindow* host);
    ~XStripWindow() override;

    // What the opening shows: `image` (the caller's, which stays where it is and whose every change
    // the caller reports here) with its top edge at row `top` of the view, `back` around it.
    void setPicture(const QImage* image, QRgb back, int top);
    // The image or the back colour changed: redrawn once the current event is handled, or at the
    // next step, whichever comes first.
    void pictureChanged(QRgb back);
    // The picture's top edge moved: the opening shows it at once.
    void moveTo(int top);
    // Draws the picture as it is now, a change still waiting included.
    void drawNow();
    // The part `view` of the view (in the view's own pixels) is shown with its top-left corner at
    // `onHost` in the host window's pixels, every pixel a factor x factor block. An empty view
    // takes the opening off the screen.
    void place(const QRect& view, const QPoint& onHost, int factor);

    // The child window, and how many times its pixels were sent (each step that changed something,
    // each exposure and each change of the picture shown).
    uint32_t window() const { return window_; }
    int draws() const { return draws_; }
    // How many times picture rows were sent to the server: once for a picture held whole, once a
    // band for a longer one.
    int uploads() const { return uploads_; }

    // Called with the X server's exposure of the opening.
    void exposed();

protected:
    // The host shown again is the moment to draw what could not be drawn while it was hidden.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    XStripWindow() = default;
    void draw();
    void flushChange();
    void upload(int firstRow, int rows);
    void destroyWindow();

    QPointer<QWindow> host_;
    xcb_connection_t* c_ = nullptr;
    uint32_t window_ = 0;
    uint32_t gc_ = 0;
    uint32_t pixmap_ = 0;
    uint8_t depth_ = 0;
    QSize pixmapSize_;

    const QImage* image_ = nullptr;
    QRgb back_ = 0;
    int top_ = 0;
    QRect view_;
    QPoint onHost_;
    int factor_ = 1;
    bool mapped_ = false;

    // The band on the server: image rows [bandFirst_, bandFirst_ + bandRows_), enlarged.
    bool bandValid_ = false;
    int bandFirst_ = 0;
    int bandRows_ = 0;
    // What the opening shows now: the picture with its top at drawnTop_, unless !drawn_.
    bool drawn_ = false;
    int drawnTop_ = 0;
    bool changePending_ = false;
    int draws_ = 0;
    int uploads_ = 0;
};

} // namespace platform
