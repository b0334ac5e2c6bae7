#pragma once
// Message boxes and modal dialogs go through one interface, so tests can answer them.
#include <QString>

class QWidget;
class QDialog;

namespace vb {
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };
} // namespace vb

namespace platform {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box; style is the sum of one button set and at most one icon. Returns what was pressed.
    virtual int messageBox(QWidget* owner, const QString& prompt, int style, const QString& title) = 0;
    // Shows a dialog modally and returns its result.
    virtual int execModal(QDialog* dialog) = 0;
};

class QtDialogs final : public Dialogs {
public:
    int messageBox(QWidget* owner, const QString& prompt, int style, const QString& title) override;
    int execModal(QDialog* dialog) override;
};

Dialogs& dialogs();
// Installs another implementation (tests); nullptr puts the Qt one back. The caller keeps ownership.
void setDialogs(Dialogs* d);

// The title of a message box that gives none of its own.
QString applicationTitle();

} // namespace platform

// The board's routines call message boxes by this name; an empty title means the application title.
int MsgBox(const QString& prompt, int style = vb::vbOKOnly, const QString& title = QString(),
           QWidget* owner = nullptr);
