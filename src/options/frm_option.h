#pragma once
// The options dialog, which is at the same time the store of every option: other windows read an
// option from its control at the moment they need it. Created at start-up, hidden, never destroyed.
// Its controls are declared with the window's face in forms/option_window.h.
#include "forms/option_window.h"

#include <QStringList>
#include <cstdint>

class ColorButton;

class frmOption : public forms::OptionWindow {
    Q_OBJECT

public:
    explicit frmOption(QWidget* parent = nullptr);

    void GetOptionInfo(settings::SettingsRecord& record) override;
    void SetOptionInfo(const settings::SettingsRecord& record) override;
    // The saved texts that hold characters the settings file cannot keep (it stores texts in code
    // page 932), each as its name, "：" and the text; in the order they are saved.
    QStringList textsTheFileCannotKeep();
    void SetProp() override;
    // Checks a ticket plug-in and prepares the control panel for it; 0 when it is not usable.
    int32_t SetPlgin(const QString& path);
    void AddComboItem();
    // The folder picker; empty when cancelled.
    QString GetPathString();
    // The colour picker for one colour button; the button keeps its colour when cancelled.
    void GetBtnColor(ColorButton* button);

    void Option1_Click(int index);
    void Option5_Click(int index);
    void Command3_Click(int index);
    void Command10_Click(int index);
    void Command5_Click(int index);
    void Command8_Click(int index);
    void Command9_Click(int index);
    void cmdSelectSound_Click(int index);
    void Command6_Click(int index);
    void Command7_Click();
    void Command1_Click();
    void Command11_Click();
    void Command4_Click();

    // The preview cell shows the three digit colours as they stand.
    void updatePreviewColors();

    // The first showing lays out the pages, whose layouts wait until then, and the texts of the
    // text fields.
    void setVisible(bool visible) override;

protected:
    // OK is the only way out; Escape must not hide the store without applying it.
    void reject() override {}
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The controls are styled when the dialog is first made ready to show, not at start-up.
    void holdPolishUntilShown();
    bool polishHeld_ = false;
    bool layoutsHeld_ = false;
    // The text fields that show nothing until the first showing (their texts are kept as set), each
    // with the input hints it had.
    struct HeldText {
        QLineEdit* field;
        Qt::InputMethodHints hints;
    };
    QList<HeldText> textsHeld_;

    QWidget* buildFolderPage();
    QWidget* buildPanelPage();
    QWidget* buildDigitPage();
    QWidget* buildStopNamePage();
    QWidget* buildSoundPage();
    QWidget* buildTicketPage();
    void Form_Load();
};
