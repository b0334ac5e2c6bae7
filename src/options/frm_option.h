#pragma once
// The options dialog, which is at the same time the store of every option: other windows read an
// option from its control at the moment they need it. Created at start-up, hidden, never destroyed.
#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class ColorButton;

class frmOption : public QDialog {
    Q_OBJECT

public:
    explicit frmOption(QWidget* parent = nullptr);

    // Page selection
    std::array<QPushButton*, 6> Option1{};
    std::array<QGroupBox*, 6> Frame1{};

    // Fare and announcement data folders
    std::array<QLabel*, 2> Label3{};
    std::array<QLineEdit*, 2> Text2{};
    std::array<QPushButton*, 2> Command3{};
    std::array<QPushButton*, 2> Command10{};

    // Panel and ticket-number labels
    QCheckBox* Check1 = nullptr;
    QFrame* Frame3 = nullptr;
    QLabel* Label15 = nullptr;
    std::array<QLabel*, 6> Label4{}; // 1..5 used
    std::array<ColorButton*, 3> Command5{};
    QComboBox* Combo2 = nullptr;
    QCheckBox* Check2 = nullptr;

    // Digit colours, page switch, information digits
    std::array<ColorButton*, 3> Command8{};
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    std::array<QCheckBox*, 5> Check3{};
    std::array<QComboBox*, 5> Combo4{};
    QLabel* Label7 = nullptr;

    // Sounds (there is no index 2)
    std::array<QLineEdit*, 11> txtSelectSound{};
    std::array<QPushButton*, 11> cmdSelectSound{};
    std::array<QRadioButton*, 4> Option2{};
    std::array<QRadioButton*, 2> Option6{};
    std::array<QRadioButton*, 2> Option7{};
    QComboBox* Combo1 = nullptr;

    // Ticket date
    std::array<QRadioButton*, 3> Option4{};
    QLabel* Label10 = nullptr;

    QPushButton* Command4 = nullptr; // OK

    // Applies the options that change the board's look.
    void SetProp();
    void AddComboItem();

    void Option1_Click(int index);
    void Command4_Click();

protected:
    // OK is the only way out; Escape must not hide the store without applying it.
    void reject() override {}

private:
    QWidget* buildFolderPage();
    QWidget* buildPanelPage();
    QWidget* buildDigitPage();
    QWidget* buildStopNamePage();
    QWidget* buildSoundPage();
    QWidget* buildTicketPage();
    void Form_Load();
};
