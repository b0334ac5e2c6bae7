#include "support/test_doubles.h"

#include <QHash>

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

void RecordingPump::doEvents() {
    ++doEventsCalls;
    if (onDoEvents)
        onDoEvents();
}

void RecordingMci::send(const platform::MciCommand& command) {
    commands.push_back(command);
    if (onSend)
        onSend(command);
}

std::vector<QString> RecordingMci::texts() const {
    std::vector<QString> out;
    for (const auto& c : commands)
        out.push_back(c.text());
    return out;
}

std::vector<RecordingMci::Play> RecordingMci::plays() const {
    std::vector<Play> out;
    QHash<QString, QString> opened;
    for (const auto& c : commands) {
        if (c.verb == platform::MciCommand::Verb::Open)
            opened[c.alias] = c.path;
        else if (c.verb == platform::MciCommand::Verb::Play)
            out.push_back({opened.value(c.alias), c.alias, c.wait});
    }
    return out;
}
