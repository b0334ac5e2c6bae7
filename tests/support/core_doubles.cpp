#include "support/core_doubles.h"

#include <QHash>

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
