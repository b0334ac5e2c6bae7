#include "panel/frm_ctl.h"

#include "audio/mdl_snd_api.h"
#include "backlight/backlight.h"
#include "board/board_recorder.h"
#include "board/fare_page.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "controls/digit/k_degit.h"
#include "forms/board_window.h"
#include "forms/forms.h"
#include "forms/option_window.h"
#include "forms/route_state.h"
#include "options/option_flags.h"
#include "panel/captioned_group_box.h"
#include "panel/digit_list.h"
#include "panel/driving_rules.h"
#include "panel/h_scroll_bar.h"
#include "panel/panel_button.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/object_names.h"
#include "platform/program_name.h"
#include "platform/screens.h"
#include "platform/twips.h"
#include "platform/vb_error.h"
#include "reslib/reslib.h"
#include "route/fare_file.h"
#include "settings/mdl_ini_io.h"
#include "settings/settings_record.h"
#include "speech/speech_engine.h"
#include "tape/mdl_k_tape.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

namespace {

using platform::indexed;

// The system's grey for the caption of a button that cannot be pressed.
const QColor kGrayText(109, 109, 109);

void setColors(QWidget* w, const QColor& back, const QColor& fore) {
    QPalette p = w->palette();
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::ButtonText, fore);
    p.setColor(QPalette::WindowText, fore);
    // A disabled button reads as one: its caption greys, whatever its face colour.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, kGrayText);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kKeyGrey(224, 224, 224);

// The route entry fills the left of the panel up to the tape group, whose place is designed
// (2085 twips = 139 px from the left); the driving controls lie above and right of the group.
const QRect kEntryPanel(4, 4, 132, 165);
constexpr int kKeyWidth = 28;

} // namespace

frmCtl::frmCtl(QWidget* parent) : PanelWindow(parent) {
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    // Fixed border, no minimise or maximise button; a tool window has no taskbar button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips::size(5295, 2595));
    setColors(this, kBlack, kWhite);
    buildListPanel();
    buildKeypadPanel();
    buildDrivingControls();
    buildRecordingMark();
}

frmCtl::~frmCtl() = default;

void frmCtl::buildKeypadPanel() {
    Frame1[1] = new PanelFrame(this);
    Frame1[1]->setObjectName(indexed("Frame1", 1));
    Frame1[1]->setGeometry(kEntryPanel);
    setColors(Frame1[1], kBlack, kWhite);
    connect(Frame1[1], &PanelFrame::DblClick, this, [this] { Frame1_DblClick(1); });

    Label2[0] = new QLabel(Frame1[1]);
    Label2[0]->setObjectName(indexed("Label2", 0));
    Label2[0]->setGeometry(4, 4, 84, 26);
    Label2[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2[0]->setFont(fonts::make(fonts::kGothic, 14.25));
    Label2[0]->setFrameShape(QFrame::Box);
    setColors(Label2[0], kBlack, QColor(255, 128, 0));
    Label2[1] = new QLabel(QStringLiteral("-"), Frame1[1]);
    Label2[1]->setObjectName(indexed("Label2", 1));
    Label2[1]->setGeometry(88, 4, 8, 26);
    Label2[1]->hide();
    Label2[2] = new QLabel(Frame1[1]);
    Label2[2]->setObjectName(indexed("Label2", 2));
    Label2[2]->setGeometry(96, 4, 32, 26);
    Label2[2]->hide();

    // Telephone-style block: 7 8 9 / 4 5 6 / 1 2 3 / 0 系統 区間.
    static const int order[12] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 0, 10, 11};
    for (int pos = 0; pos < 12; ++pos) {
        const int k = order[pos];
        auto* b = new PanelButton(Frame1[1]);
        b->setObjectName(indexed("CommandButton1", k));
        b->setGeometry(4 + (pos % 3) * kKeyWidth, 34 + (pos / 3) * 27, kKeyWidth, 27);
        if (k <= 9) {
            b->setText(QString::number(k));
            b->setFont(fonts::make(fonts::kPGothic, 15.75, true));
            setColors(b, kKeyGrey, kBlack);
        } else {
            b->setText(k == 10 ? QStringLiteral("系統") : QStringLiteral("区間"));
            b->setFont(fonts::make(fonts::kPGothic, 8.25));
            setColors(b, kYellow, kBlack);
        }
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, k] { CommandButton1_Click(k); });
        CommandButton1[k] = b;
    }
    // The section inputs are not used on this board.
    CommandButton1[11]->hide();
    CommandButton1[11]->setEnabled(false);

    Command1[1] = new PanelButton(QStringLiteral("リセット"), Frame1[1]);
    Command1[1]->setObjectName(indexed("Command1", 1));
    Command1[1]->setGeometry(90, 34, 38, 108);
    Command1[1]->setFont(fonts::make(fonts::kPGothic, 8.25));
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void frmCtl::buildListPanel() {
    Frame1[0] = new PanelFrame(this);
    Frame1[0]->setObjectName(indexed("Frame1", 0));
    Frame1[0]->setGeometry(kEntryPanel);
    setColors(Frame1[0], kBlack, kWhite);
    connect(Frame1[0], &PanelFrame::DblClick, this, [this] { Frame1_DblClick(0); });

    Label5 = new QLabel(QStringLiteral("系統設定"), Frame1[0]);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(4, 4, 124, 18);
    Label6 = new QLabel(QStringLiteral("系　統"), Frame1[0]);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(4, 28, 124, 16);
    for (int k = 0; k < 5; ++k) {
        auto* l = new DigitList(Frame1[0]);
        l->setObjectName(indexed("List2", k));
        l->setGeometry(4 + k * 25, 48, 24, 24);
        connect(l, &DigitList::Click, this, [this, k] { List2_Click(k); });
        List2[k] = l;
    }
    Label7 = new QLabel(QStringLiteral("区間"), Frame1[0]);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(4, 78, 40, 16);
    Label7->hide();
    Label7->setEnabled(false);
    for (int k = 0; k < 3; ++k) {
        auto* l = new DigitList(Frame1[0]);
        l->setObjectName(indexed("List3", k));
        l->setGeometry(48 + k * 25, 76, 24, 24);
        l->hide();
        l->setEnabled(false);
        connect(l, &DigitList::Click, this, [this, k] { List3_Click(k); });
        List3[k] = l;
    }
    Command1[0] = new PanelButton(QStringLiteral("リセット"), Frame1[0]);
    Command1[0]->setObjectName(indexed("Command1", 0));
    Command1[0]->setGeometry(4, 112, 124, 30);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
}

void frmCtl::buildDrivingControls() {
    buildSteppingButtons();
    buildSliders();

    Command4 = new PanelButton(QStringLiteral("設定..."), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setGeometry(217, 48, 64, 24);
    Command8 = new PanelButton(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), this);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setGeometry(285, 48, 64, 24);
    connect(Command4, &QPushButton::clicked, this, &frmCtl::Command4_Click);
    connect(Command8, &QPushButton::clicked, this, &frmCtl::Command8_Click);
    // Keys go to the panel itself, which drives the same handlers as the buttons: no control takes
    // the focus, the digit lists neither (keys typed for the keypad never land in a hidden list).
    setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);

    Check4 = new PanelButton(QStringLiteral(">>"), this);
    Check4->setObjectName(QStringLiteral("Check4"));
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    Check4->setGeometry(twips::rect(4935, 45, 330, 300));
    connect(Check4, &QPushButton::toggled, this, &frmCtl::Check4_Click);
    buildTicketPreview();

    buildBacklightSwitch();
    buildTapeGroup();
}

// "データ戻し", "データ送り" and the display clear "表示消去".
void frmCtl::buildSteppingButtons() {
    static const char* const steps[2] = {"データ戻し", "データ送り"};
    for (int k = 0; k < 2; ++k) {
        Command2[k] = new PanelButton(QString::fromUtf8(steps[k]), this);
        Command2[k]->setObjectName(indexed("Command2", k));
        Command2[k]->setGeometry(139 + k * 96, 4, 92, 40);
        setColors(Command2[k], kYellow, kBlack);
        Command2[k]->setEnabled(false);
        connect(Command2[k], &QPushButton::clicked, this, [this, k] { Command2_Click(k); });
    }
    Check1 = new PanelButton(QStringLiteral("表示消去"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setCheckable(true);
    Check1->setGeometry(139, 48, 74, 24);
    Check1->setEnabled(false);
    connect(Check1, &QPushButton::toggled, this, [this] { Check1_Click(); });
}

// The late-night switch and the scroller's two sliders with their values.
void frmCtl::buildSliders() {
    Frame6 = new QGroupBox(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setGeometry(229, 76, 120, 93);
    setColors(Frame6, kBlack, kWhite);
    Check2 = new QCheckBox(QStringLiteral("深夜料金"), Frame6);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(4, 2, 112, 18);
    static const char* const sliderCaptions[2] = {"ｽｸﾛｰﾙ速度", "ｽｸﾛｰﾙ間隔"};
    for (int k = 0; k < 2; ++k) {
        Label3[k] = new QLabel(QString::fromUtf8(sliderCaptions[k]), Frame6);
        Label3[k]->setObjectName(indexed("Label3", k));
        Label3[k]->setGeometry(4, 22 + k * 35, 70, 16);
        HScroll1[k] = new HScrollBar(Frame6);
        HScroll1[k]->setObjectName(indexed("HScroll1", k));
        HScroll1[k]->setGeometry(4, 38 + k * 35, 112, 16);
        HScroll1[k]->setLargeChange(100);
        Label1[k] = new QLabel(Frame6);
        Label1[k]->setObjectName(indexed("Label1", k));
        Label1[k]->setGeometry(76, 22 + k * 35, 40, 16);
        Label1[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Left end slow, right end fast: the values run from high on the left to low on the right.
    HScroll1[0]->setEnds(2000, 1);
    HScroll1[0]->setValue(1);
    HScroll1[1]->setEnds(3000, 0);
    HScroll1[1]->setValue(0);
    Label1[0]->setText(QStringLiteral("1"));
    Label1[1]->setText(QStringLiteral("0"));
    for (int k = 0; k < 2; ++k)
        connect(HScroll1[k], &HScrollBar::Change, this, [this, k] { HScroll1_Change(k); });
}

void frmCtl::buildBacklightSwitch() {
    // The backlight switch exists but is never shown; OFF stays selected.
    Frame2 = new CaptionedGroupBox(QStringLiteral("バックライト"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(229, 76, 120, 66);
    static const char* const states[3] = {"OFF", "ON1", "ON2"};
    for (int s = 0; s < 3; ++s) {
        Option4[s] = new QRadioButton(QString::fromUtf8(states[s]), Frame2);
        Option4[s]->setObjectName(indexed("Option4", s));
        Option4[s]->setGeometry(6, 16 + s * 16, 80, 16);
        connect(Option4[s], &QRadioButton::clicked, this, [this, s] { Option4_Click(s); });
    }
    Option4[0]->setChecked(true);
    Frame2->setEnabled(false);
    Frame2->hide();
}

void frmCtl::buildTapeGroup() {
    grpK_Tape = new CaptionedGroupBox(QStringLiteral("音合使用不可"), this);
    grpK_Tape->setObjectName(QStringLiteral("grpK_Tape"));
    grpK_Tape->setGeometry(twips::rect(2085, 1260, 1290, 1275));
    grpK_Tape->setFont(fonts::make(fonts::kPGothic, 9));
    setColors(grpK_Tape, QColor(150, 150, 150), kYellow);
    // The caption keeps its yellow while the group is disabled: it tells why the tape is off.
    QPalette p = grpK_Tape->palette();
    p.setColor(QPalette::Disabled, QPalette::WindowText, kYellow);
    grpK_Tape->setPalette(p);
    grpK_Tape->setEnabled(false);

    struct Design {
        QPushButton** button;
        const char* name;
        const char* caption;
        int left, top, width, height;
        bool green;
    };
    const Design designs[] = {
        {&cmdTapeBack, "cmdTapeBack", "戻し", 75, 225, 585, 690, true},
        {&cmdTapeNext, "cmdTapeNext", "送り", 660, 225, 570, 690, true},
        {&cmdTapeStop, "cmdTapeStop", "■", 75, 930, 585, 300, false},
        {&cmdTapeSet, "cmdTapeSet", "調整", 660, 930, 570, 300, false},
    };
    for (const Design& d : designs) {
        auto* b = new PanelButton(QString::fromUtf8(d.caption), grpK_Tape);
        b->setObjectName(QLatin1String(d.name));
        b->setGeometry(twips::rect(d.left, d.top, d.width, d.height));
        b->setFont(fonts::make(fonts::kPGothic, 9));
        setColors(b, d.green ? QColor(0, 192, 0) : kKeyGrey, kBlack);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(false);
        *d.button = b;
    }
    connect(cmdTapeNext, &QPushButton::clicked, this, &frmCtl::cmdTapeNext_Click);
    connect(cmdTapeBack, &QPushButton::clicked, this, &frmCtl::cmdTapeBack_Click);
    connect(cmdTapeStop, &QPushButton::clicked, this, &frmCtl::cmdTapeStop_Click);
    connect(cmdTapeSet, &QPushButton::clicked, this, &frmCtl::cmdTapeSet_Click);
}

void frmCtl::cmdTapeNext_Click() {
    mdlK_Tape::TapeNext();
    if (mdlK_Tape::StepFlag(mdlK_Tape::TapePosition()) == 1)
        Command2_Click(1);
}

void frmCtl::cmdTapeBack_Click() {
    mdlK_Tape::TapeBack();
    if (mdlK_Tape::StepFlag(mdlK_Tape::TapePosition()) == 1)
        Command2_Click(0);
}

void frmCtl::cmdTapeStop_Click() {
    // A failure of the component has no message of its own.
    if (platform::SpeechEngine* engine = mdlK_Tape::SpeechEngine())
        engine->Stop();
}

void frmCtl::cmdTapeSet_Click() {
    if (platform::SpeechEngine* engine = mdlK_Tape::SpeechEngine())
        engine->ShowSettings(this, QStringLiteral("音声の調節"));
}

void frmCtl::Form_Load() {
    // 1. The board's taskbar caption carries the model number.
    forms::Form1().setWindowTitle(QStringLiteral("トルミナケーション - 型番:") +
                                  platform::ExecutableBaseName());
    // 2. Rounded keypad keys; each shape belongs to its key from now on. The keys are of one size,
    // so the shape is worked out once.
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 2, kKeyWidth - 4, 23), 1, 1);
    const QRegion rounded(path.toFillPolygon().toPolygon());
    for (int k = 0; k < 12; ++k) {
        KeyRegions[k] = rounded;
        CommandButton1[k]->setMask(KeyRegions[k]);
    }
    // At the very first start the keypad is in front.
    Frame1[1]->raise();
    // 3.
    mdlK_Tape::InitSpeech();
    // While the board records itself, the panel shows it.
    connect(&forms::Form1().recorder(), &board::BoardRecorder::markChanged, this, &frmCtl::showRecordingMark);
}

void frmCtl::closeEvent(QCloseEvent* e) {
    e->ignore();
    QueryUnload();
}

void frmCtl::QueryUnload() {
    if (MsgBox(QStringLiteral("トルミナを終了しますか？"), vb::vbQuestion | vb::vbYesNo,
               QStringLiteral("トルミナの終了確認"), this) != vb::vbYes)
        return;
    forms::Form1().ChimeiCtl->SetChimei(QString());
    forms::Form1().DeleteRgn();
    KeyRegions = {};
    mdlSndAPI::StopAllSounds();
    // A recording is closed as a playable file before the process ends without destructors.
    forms::Form1().recorder().stop();
    // The settings first: nothing the speech does on its way out can cost them.
    mdlIniIo::WriteIniInfo();
    mdlK_Tape::ReleaseSpeech();
    platform::events().endProcess(0);
}

void frmCtl::CommandButton1_Click(int k) {
    mdlSndAPI::PlaySoundFile(forms::frmOption().txtSelectSound[1]->text(), QStringLiteral("S1"), false, 0);
    if (k >= 0 && k <= 9) {
        if (Label2[0]->text().size() >= 5)
            return;
        Label2[0]->setText(Label2[0]->text() + QString::number(k));
    } else if (k == 10) {
        Label2[0]->clear();
    } else if (k == 11) {
        Label2[2]->clear();
    }
}

void frmCtl::List2_Click(int) {
    mdlSndAPI::PlaySoundFile(forms::frmOption().txtSelectSound[1]->text(), QStringLiteral("S1"), false, 0);
}

void frmCtl::List3_Click(int) {
    mdlSndAPI::PlaySoundFile(forms::frmOption().txtSelectSound[0]->text(), QStringLiteral("S1"), false, 0);
}

void frmCtl::Frame1_DblClick(int k) {
    if (k < 0 || k > 1)
        return;
    BackPanelIndex = static_cast<int16_t>(k);
    Frame1[k]->lower();
}

bool frmCtl::LoadRouteFile() {
    forms::RouteState& st = forms::routeState();
    const route::LoadOutcome outcome =
        route::LoadRouteFile(forms::frmOption().Text2[0]->text(), st.RouteNumberText, st.StartSection,
                             forms::RouteTable(), st.StopCount, st.CurrentStopIndex);
    if (outcome == route::LoadOutcome::Loaded)
        return true;
    MsgBox(route::RefusalMessage(outcome), vb::vbOKOnly, QString(), this);
    return false;
}

QString frmCtl::routeSettingErrorMessage(int number, const QString& description) {
    if (number == vb::FileNotFound)
        return QStringLiteral("指定した系統のデータがありません...");
    return description;
}

bool frmCtl::Command1_Click(int k) {
    forms::RouteState& st = forms::routeState();
    forms::OptionWindow& o = forms::frmOption();
    const QString announcementFolder = route::WithTrailingSeparator(o.Text2[1]->text());
    mdlSndAPI::PlaySoundFile(o.txtSelectSound[0]->text(), QStringLiteral("S1"), false, 0);

    QString section;
    if (k == 1) {
        st.RouteNumberText = Label2[0]->text();
        section = Label2[2]->text();
    } else {
        auto joined = [](const auto& lists) {
            QString s;
            for (const DigitList* l : lists)
                s += l->selectedText();
            return s;
        };
        st.RouteNumberText = joined(List2);
        section = joined(List3);
    }
    st.StartSection = panel::StartSection(section);

    // From here on every error ends route setting with one message.
    try {
        mdlK_Tape::LoadTape(announcementFolder, route::RouteBaseName(st.RouteNumberText));
        if (!LoadRouteFile())
            return false;
        forms::BoardWindow& board = forms::Form1();
        board.ChimeiCtl->SetChimei(QStringLiteral("系統選別中"));
        board.lampTest();
        // The lamp test holds the whole board for three seconds.
        DoEvents();
        Sleep(3000);
        for (int i = 1; i <= 40; ++i)
            board.Degit[i]->setValue(0);
        Command2[0]->setEnabled(true);
        Command2[1]->setEnabled(true);
        Check1->setEnabled(true);
        TicketDateText = panel::TicketDate(opt::IsSelected(o.Option4[0]) || opt::IsSelected(o.Option4[1]),
                                           platform::clock().now().date(), o.Label10->text());
        DispData(st.CurrentStopIndex + 1);
        return true;
    } catch (const vb::Error& e) {
        MsgBox(routeSettingErrorMessage(e.number(), e.description()), vb::vbOKOnly, QString(), this);
        return false;
    }
}

void frmCtl::Command2_Click(int k) {
    forms::RouteState& st = forms::routeState();
    if (k == 0) {
        if (st.CurrentStopIndex == 0)
            return;
        --st.CurrentStopIndex;
    } else {
        if (st.CurrentStopIndex >= st.StopCount - 1)
            return;
        ++st.CurrentStopIndex;
    }
    const int r = st.CurrentStopIndex + 1;
    forms::OptionWindow& o = forms::frmOption();
    if (const std::optional<int> sound = panel::SteppingSound(
            opt::IsSelected(o.Option2[0]), opt::ListIndex(o.Combo1), forms::RouteTable()(r))) {
        const QString file = o.txtSelectSound[static_cast<size_t>(*sound)]->text();
        if (!file.isEmpty())
            mdlSndAPI::PlaySoundFile(file, QStringLiteral("S2"), opt::IsSelected(o.Option6[0]), 0);
    }
    DispData(r);
}

void frmCtl::DispData(int n) {
    forms::RouteState& st = forms::routeState();
    forms::BoardWindow& board = forms::Form1();
    st.Show41To60Next = false;
    st.PagedStopRow = static_cast<int16_t>(n);
    // Cells below the start section are left as they are.
    board.ShowStopPage(n, board::Page::Tickets1To40, st.StartSection);
    RefreshTicketPreview(n);
    DoEvents();
    // A tick run by DoEvents can only have shown row n, and the name is taken fresh here.
    board.ChimeiCtl->SetChimei(forms::RouteTable()(n).Name);
    board.Timer2.setEnabled(board.Is41To60Data(n));
    DoEvents();
}

void frmCtl::Check1_Click() {
    forms::BoardWindow& board = forms::Form1();
    if (Check1->isChecked()) {
        board.ChimeiCtl->SetChimei(QString());
        board.blankFace();
        board.Timer2.setEnabled(false);
        board.Timer1.setEnabled(false);
        board.TimeDegit[0]->setValue(QString());
        board.TimeDegit[1]->setValue(QString());
        for (QWidget* w : {static_cast<QWidget*>(Frame1[0]), static_cast<QWidget*>(Frame1[1]),
                           static_cast<QWidget*>(Command2[0]), static_cast<QWidget*>(Command2[1]),
                           static_cast<QWidget*>(grpK_Tape), static_cast<QWidget*>(Frame6)})
            w->setEnabled(false);
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(Frame1[0]), static_cast<QWidget*>(Frame1[1]),
                       static_cast<QWidget*>(Command2[0]), static_cast<QWidget*>(Command2[1]),
                       static_cast<QWidget*>(Frame6)})
        w->setEnabled(true);
    if (board.TimeDegit[0]->isVisible())
        board.Timer1.setEnabled(true);
    grpK_Tape->setEnabled(mdlK_Tape::SpeechAvailable());
    DispData(forms::routeState().CurrentStopIndex + 1);
}

void frmCtl::HScroll1_Change(int k) {
    Label1[k]->setText(QString::number(HScroll1[k]->Value()));
    ChimeiCtl_BT* strip = forms::Form1().ChimeiCtl;
    strip->setSpeed(static_cast<qint16>(HScroll1[0]->Value()));
    strip->setScrollStartWait(HScroll1[1]->Value());
}

void frmCtl::Command4_Click() {
    forms::BoardWindow& board = forms::Form1();
    board.setEnabled(false);
    setEnabled(false);
    // Kept above the panel and out of the taskbar; not a child, or disabling the panel would
    // disable the dialog too.
    forms::OptionWindow& options = forms::frmOption();
    options.winId();
    if (options.windowHandle() && windowHandle())
        options.windowHandle()->setTransientParent(windowHandle());
    platform::dialogs().execModal(&options);
    board.setEnabled(true);
    setEnabled(true);
    board.ChimeiCtl->SetChimei(QString());
    board.ChimeiCtl->SetChimei(forms::RouteTable()(forms::routeState().CurrentStopIndex + 1).Name);
}

QString frmCtl::versionText() {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("型番：") + platform::ExecutableBaseName() + crlf + QStringLiteral("バージョン：") +
           QStringLiteral("%1.%2.%3")
               .arg(FAREBOARD_VERSION_MAJOR)
               .arg(FAREBOARD_VERSION_MINOR)
               .arg(FAREBOARD_VERSION_PATCH) +
           crlf + crlf + QStringLiteral("ワンマンバス運賃表示器シミュレーター") + crlf +
           QStringLiteral("運賃データ・放送データ・サウンドはお手持ちのものをお使いください。") + crlf;
}

void frmCtl::Command8_Click() {
    forms::BoardWindow& board = forms::Form1();
    board.setEnabled(false);
    reslib::Call_dlg110(this, 1, versionText());
    board.setEnabled(true);
}

void frmCtl::keyPressEvent(QKeyEvent* e) {
    // The board's size and full screen answer the panel's keyboard as well as the board's.
    if (forms::Form1().viewKey(e)) {
        e->accept();
        return;
    }
    const int key = e->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        CommandButton1[key - Qt::Key_0]->click();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The panel in front is the one not last sent behind.
        Command1[BackPanelIndex == 0 ? 1 : 0]->click();
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        CommandButton1[10]->click();
    } else if (key == Qt::Key_Left) {
        Command2[0]->click();
    } else if (key == Qt::Key_Right) {
        Command2[1]->click();
    } else {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void frmCtl::Option4_Click(int s) {
    backlight::Apply(s);
}

int frmCtl::backlightIndex() const {
    if (opt::IsSelected(Option4[0]))
        return 0;
    return opt::IsSelected(Option4[1]) ? 1 : 2;
}

void frmCtl::GetCtrlDataInfo(settings::SettingsRecord& r) {
    r.PanelLeft = twips::fromPx(frameGeometry().left());
    r.PanelTop = twips::fromPx(frameGeometry().top());
    r.ScrollSpeed = HScroll1[0]->Value();
    r.ScrollWait = HScroll1[1]->Value();
    r.BackPanelIndex = BackPanelIndex;
    r.PreviewOpen = static_cast<int16_t>(opt::CheckValue(Check4));
    r.LateNightFare = static_cast<int16_t>(opt::CheckValue(Check2));
}

void frmCtl::SetCtrlDataInfo(const settings::SettingsRecord& r) {
    const QPoint saved(twips::toPx(r.PanelLeft), twips::toPx(r.PanelTop));
    // The saved place wins over the start-up corner, unless no attached screen shows any of it.
    if (platform::ReachableOnScreens(QRect(saved, frameGeometry().size()))) {
        cornerScreen_ = QRect();
        move(saved);
    }
    // A value a slider cannot take ends the restore (380).
    HScroll1[0]->setValue(r.ScrollSpeed);
    HScroll1[1]->setValue(r.ScrollWait);
    // Both buttons take what the dialog's check boxes take, before the panel index is used.
    const int16_t back = r.BackPanelIndex;
    opt::RestoreCheckValue(Check4, r.PreviewOpen);
    opt::RestoreCheckValue(Check2, r.LateNightFare);
    // There are two route-entry panels; a bad index leaves the one behind as it was.
    if (back < 0 || back > 1)
        vb::raise(vb::ControlArrayElementMissing);
    Frame1_DblClick(back);
}

void frmCtl::placeAtBottomRight(const QRect& screen) {
    cornerScreen_ = screen;
    moveToCorner(screen);
    if (frameGeometry().size() != size())
        cornerScreen_ = QRect(); // the frame was known already
}

void frmCtl::moveToCorner(const QRect& screen) {
    const QSize outer = frameGeometry().size();
    move(screen.left() + screen.width() - outer.width(), screen.top() + screen.height() - outer.height());
}

void frmCtl::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (!cornerScreen_.isNull() && frameGeometry().size() != size()) {
        const QRect screen = cornerScreen_;
        cornerScreen_ = QRect();
        moveToCorner(screen);
    }
}
