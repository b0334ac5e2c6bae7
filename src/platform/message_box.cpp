#include "platform/message_box.h"

#include "platform/replaceable.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {
Replaceable<Dialogs, QtDialogs> current;
} // namespace

QString applicationTitle() {
    return QStringLiteral("トルミナ");
}

int QtDialogs::messageBox(QWidget* owner, const QString& prompt, int style, const QString& title) {
    QMessageBox box(owner ? owner : QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(prompt);
    switch (style & 0x70) {
    case vb::vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vb::vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vb::vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vb::vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Qt's translations give the buttons their Japanese captions.
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (style & 0x7) {
    case vb::vbOKCancel:
        choices = {{QMessageBox::Ok, vb::vbOK}, {QMessageBox::Cancel, vb::vbCancel}};
        break;
    case vb::vbYesNoCancel:
        choices = {
            {QMessageBox::Yes, vb::vbYes}, {QMessageBox::No, vb::vbNo}, {QMessageBox::Cancel, vb::vbCancel}};
        break;
    case vb::vbYesNo:
        choices = {{QMessageBox::Yes, vb::vbYes}, {QMessageBox::No, vb::vbNo}};
        break;
    default:
        choices = {{QMessageBox::Ok, vb::vbOK}};
        break;
    }
    for (const Choice& c : choices)
        box.addButton(c.button);
    box.setDefaultButton(choices.front().button);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == pressed)
            return c.result;
    // Escape on a box without a cancel button answers with its last choice (No or OK).
    return choices.back().result;
}

int QtDialogs::execModal(QDialog* dialog) {
    return dialog->exec();
}

Dialogs& dialogs() {
    return current.get();
}
void setDialogs(Dialogs* d) {
    current.replace(d);
}

} // namespace platform

int MsgBox(const QString& prompt, int style, const QString& title, QWidget* owner) {
    return platform::dialogs().messageBox(owner, prompt, style,
                                          title.isEmpty() ? platform::applicationTitle() : title);
}
