#pragma once
// Test doubles for the platform stand-ins: they record what the program asked for and answer it.
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/mci.h"
#include "platform/message_box.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

struct ShownMessage {
    QString prompt;
    int style;
    QString title;
};

class RecordingDialogs final : public platform::Dialogs {
public:
    int messageBox(QWidget* owner, const QString& prompt, int style, const QString& title) override;
    int execModal(QDialog* dialog) override;

    std::vector<ShownMessage> messages;
    std::deque<int> answers; // next answers; when empty, OK for OK boxes and No for Yes/No boxes
    std::function<int(QDialog*)> onModal;
};

class RecordingPump final : public platform::EventPump {
public:
    void doEvents() override;
    void sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
    void endProcess(int exitCode) override { exitCodes.push_back(exitCode); }

    int doEventsCalls = 0;
    std::vector<int> sleeps;
    std::vector<int> exitCodes;
    std::function<void()> onDoEvents; // runs inside each doEvents, like a queued tick or click
};

class FixedClock final : public platform::Clock {
public:
    QDateTime now() const override { return time; }
    QDateTime time = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 30));
};

// Records the multimedia commands; nothing sounds.
class RecordingMci final : public platform::MciDevice {
public:
    void send(const platform::MciCommand& command) override;

    // The command texts, in the order sent.
    std::vector<QString> texts() const;
    // Each play command with the path its alias was last opened with.
    struct Play {
        QString file;
        QString alias;
        bool wait;
    };
    std::vector<Play> plays() const;
    void clear() { commands.clear(); }

    std::vector<platform::MciCommand> commands;
    std::function<void(const platform::MciCommand&)> onSend; // runs inside each send
};
