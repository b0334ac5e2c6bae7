#pragma once
// Test doubles for the platform stand-ins: they record what the program asked for and answer it.
#include "platform/clock.h"
#include "platform/message_box.h"
#include "support/core_doubles.h"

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

class FixedClock final : public platform::Clock {
public:
    QDateTime now() const override { return time; }
    QDateTime time = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 30));
};
