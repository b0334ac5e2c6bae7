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
    // A copy runs, so that an answer may set onModal for a dialog it opens in turn.
    const std::function<int(QDialog*)> answer = onModal;
    return answer ? answer(dialog) : 0;
}
