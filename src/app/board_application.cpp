#include "app/board_application.h"

#include "platform/message_box.h"
#include "platform/paint_tasks.h"
#include "platform/quiet_accessibility.h"
#include "platform/style_pictures.h"
#include "platform/vb_error.h"

#include <QtGlobal>
#include <utility>

namespace {

// The reader started before the application object, until the application object takes it.
std::unique_ptr<platform::FontListReader>& startedFontList() {
    static std::unique_ptr<platform::FontListReader> reader;
    return reader;
}

// Runs before the window system is opened, and starts reading the font list meanwhile. The
// stop-name line repaints a small strip 64 times a second; through shared memory every repaint of a
// strip just sent waits for the X server to confirm it, a round trip that costs more than the
// drawing. Sent as plain requests the pixels need no wait. A value set by the user stands.
int& beforeWindowSystem(int& argc) {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    startedFontList() = std::make_unique<platform::FontListReader>();
    return argc;
}

} // namespace

BoardApplication::BoardApplication(int& argc, char** argv)
    : QApplication(beforeWindowSystem(argc), argv), fontList_(std::move(startedFontList())) {
    // Building the windows sets hundreds of captions; nothing needs their notices unless a screen
    // reader listens (platform/quiet_accessibility.h).
    platform::DropAccessibilityNoticesWhileUnheard();
    // The panel's first paint draws group boxes.
    platform::CacheStylePictures();
    fontList_->applicationReady();
}

bool BoardApplication::notify(QObject* receiver, QEvent* event) {
    try {
        if (event->type() == QEvent::Paint) {
            // The fills Qt would hand to its thread pool are drawn here (platform/paint_tasks.h).
            const platform::PaintingHere here;
            return QApplication::notify(receiver, event);
        }
        return QApplication::notify(receiver, event);
    } catch (const vb::Error& e) {
        MsgBox(e.message(), vb::vbCritical);
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vb::vbCritical);
    }
    return false;
}
