#include "support/test_doubles.h"

int RecordingDialogs::messageBox(QWidget*, const QString& prompt, int style, const QString& title) {
    messages.push_back({prompt, style, title});
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    return (style & 0x7) == vb::vbYesNo ? vb::vbNo : vb::vbOK;
}

int RecordingDialogs::execModal(QDialog* dialog) {
    return onModal ? onModal(dialog) : 0;
}
