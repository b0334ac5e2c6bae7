#include "app/board_application.h"

#include "platform/message_box.h"
#include "platform/vb_error.h"

bool BoardApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const vb::Error& e) {
        MsgBox(e.message(), vb::vbCritical);
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vb::vbCritical);
    }
    return false;
}
