// The options dialog itself: its frame, the page switch, the pickers and OK. Each page is built in
// a file of its own (frm_option_<page>.cpp); the settings binding, the applying of the options and
// the plug-in choice are frm_option_info.cpp, frm_option_set_prop.cpp and frm_option_plugin.cpp.
#include "options/frm_option.h"

#include "controls/digit/k_degit.h"
#include "options/color_button.h"
#include "options/option_page_parts.h"
#include "options/wrapping_button.h"
#include "platform/clock.h"
#include "platform/file_browser.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/twips.h"
#include "reslib/reslib.h"

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace opt;

namespace {

void setGreyPage(QWidget& dialog) {
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    // Disabled captions stay readable on the grey page, in dark grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    dialog.setPalette(pal);
    dialog.setAutoFillBackground(true);
}

// The six page buttons down the left, each with its page's frame.
void makePageButtons(frmOption& o) {
    static const char* const pageButtons[6] = {"運賃データと　放送用データ",
                                               "パネルと整理券番号表示",
                                               "デジタル部品と情報用数字",
                                               "停名の設定",
                                               "サウンド",
                                               "　　整理券　　　プレビュー"};
    static const char* const pageTitles[6] = {
        "運賃データと放送用データ",
        "パネルと整理券番号表示",
        "デジタル部品と情報用数字",
        "停名の設定",
        "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）",
        "整理券プレビュー"};
    static const int pageTops[6] = {45, 900, 1740, 2580, 3420, 4260};
    auto* pageGroup = new QButtonGroup(&o);
    pageGroup->setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        o.Option1[i] =
            named(newWrappingPushButton(QString::fromUtf8(pageButtons[i]), &o), indexed("Option1", i));
        o.Option1[i]->setCheckable(true);
        o.Option1[i]->setAutoDefault(false);
        o.Option1[i]->setGeometry(twips::rect(90, pageTops[i], 1250, 833));
        pageGroup->addButton(o.Option1[i], i);
        o.Frame1[i] = named(new QGroupBox(QString::fromUtf8(pageTitles[i]), &o), indexed("Frame1", i));
        o.Frame1[i]->setGeometry(twips::rect(1455, 75, 8000, 5000));
    }
    // The panel page cannot be chosen on this board; its controls still count.
    o.Option1[1]->setEnabled(false);
    QObject::connect(pageGroup, &QButtonGroup::idClicked, &o, &frmOption::Option1_Click);
}

void putPage(QGroupBox* frame, QWidget* content) {
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(8, 2, 8, 6);
    l->addWidget(content);
}

} // namespace

frmOption::frmOption(QWidget* parent) : OptionWindow(parent) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // Fixed dialog frame, no minimise, maximise or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twips::size(9570, 5610));
    setFont(fonts::make(fonts::kPGothic, 9));
    setGreyPage(*this);

    makePageButtons(*this);
    putPage(Frame1[0], buildFolderPage());
    putPage(Frame1[1], buildPanelPage());
    putPage(Frame1[2], buildDigitPage());
    putPage(Frame1[3], buildStopNamePage());
    putPage(Frame1[4], buildSoundPage());
    putPage(Frame1[5], buildTicketPage());

    Command4 = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Command4"));
    Command4->setGeometry(twips::rect(7995, 5145, 1380, 375));
    Command4->setDefault(true);
    connect(Command4, &QPushButton::clicked, this, &frmOption::Command4_Click);

    // Enter anywhere means OK, never one of the picker buttons that happened to have focus last.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b != Command4)
            b->setAutoDefault(false);

    Form_Load();
    holdPolishUntilShown();
}

namespace {

// The dialog's own layouts, without those inside lists and text boxes, which place their parts
// themselves.
QList<QLayout*> pageLayouts(const QDialog& dialog) {
    QList<QLayout*> own;
    for (QLayout* l : dialog.findChildren<QLayout*>()) {
        bool inScrollArea = false;
        for (const QWidget* w = l->parentWidget(); w && w != &dialog && !inScrollArea; w = w->parentWidget())
            inScrollArea = qobject_cast<const QAbstractScrollArea*>(w) != nullptr;
        if (!inScrollArea)
            own.append(l);
    }
    return own;
}

} // namespace

// Qt styles every new widget at the first pass of the event loop, shown or not. For this dialog,
// hidden from start-up and perhaps never opened, that is some four hundred widgets styled (and
// Japanese captions measured) for nothing: the request waits, and showing the dialog styles the
// whole of it before it is laid out, exactly as it would have been. Its layouts wait as well: a
// frame shown while the dialog is hidden (the restored settings show the preview's frames) would
// lay out its whole page at once, measuring every caption, only for the showing to do it again.
// So do the text fields: a field lays its text out for display at every change, and the restored
// settings set sixteen paths; until the first showing they display nothing, and keep their texts.
void frmOption::holdPolishUntilShown() {
    polishHeld_ = true;
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    layoutsHeld_ = true;
    for (QLayout* l : pageLayouts(*this))
        l->setEnabled(false);
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (field->echoMode() != QLineEdit::Normal)
            continue;
        textsHeld_.append({field, field->inputMethodHints()});
        field->setEchoMode(QLineEdit::NoEcho);
    }
}

void frmOption::setVisible(bool visible) {
    if (visible && !textsHeld_.isEmpty()) {
        // The hints the hidden mode brought go with it; those the field had come back.
        for (const HeldText& held : std::as_const(textsHeld_)) {
            held.field->setEchoMode(QLineEdit::Normal);
            held.field->setInputMethodHints(held.hints);
        }
        textsHeld_.clear();
    }
    if (visible && layoutsHeld_) {
        // Laid out as the showing goes on, as a dialog shown at once is.
        layoutsHeld_ = false;
        for (QLayout* l : pageLayouts(*this))
            l->setEnabled(true);
    }
    QDialog::setVisible(visible);
}

bool frmOption::eventFilter(QObject* watched, QEvent* e) {
    if (polishHeld_ && e->type() == QEvent::PolishRequest)
        return true;
    return QDialog::eventFilter(watched, e);
}

bool frmOption::event(QEvent* e) {
    if (e->type() == QEvent::Polish && polishHeld_) {
        polishHeld_ = false;
        removeEventFilter(this);
        for (QWidget* w : findChildren<QWidget*>())
            w->removeEventFilter(this);
    }
    return QDialog::event(e);
}

void frmOption::Form_Load() {
    K_Degit1->setDegitSize(0);
    // Whole lists at once: the combo box's model then announces one insertion, not one per number.
    auto numbers = [](int last) {
        QStringList texts;
        texts.reserve(last);
        for (int n = 1; n <= last; ++n)
            texts.append(QString::number(n));
        return texts;
    };
    const QStringList upTo40 = numbers(40);
    for (int i = 0; i < 4; ++i) {
        Combo4[i]->addItems(upTo40);
        Combo4[i]->setCurrentIndex(0);
    }
    const QStringList upTo150 = numbers(150);
    for (QComboBox* list : {Combo1, Combo4[4]}) {
        list->addItems(upTo150);
        list->setCurrentIndex(0);
    }
    AddComboItem();
    Label10->setText(platform::clock().now().date().toString(QStringLiteral("yyyy/MM/dd")));
    Option1_Click(0);
    Option5_Click(1);
}

void frmOption::AddComboItem() {
    struct Style {
        const char* text;
        int last;
    };
    static const Style styles[12] = {
        {"1,2,3...", 40},           {"0,1,2...", 39},           {"「なし」、1,2...", 39},
        {"「なし」、2,3...", 40},   {"「無券」、1,2...", 39},   {"「無券」、2,3...", 40},
        {"「券なし」、1,2...", 39}, {"「券なし」、2,3...", 40}, {"「券無し」、1,2...", 39},
        {"「券無し」、2,3...", 40}, {"(無地)、1,2...", 39},     {"(無地)、2,3...", 40}};
    QStringList texts;
    for (int i = 0; i < 12; ++i) {
        QString text = QString::fromUtf8(styles[i].text) + QLatin1Char(' ') + QString::number(styles[i].last);
        if (i == 0)
            text += QStringLiteral(" （既定の表示）");
        texts.append(text);
    }
    Combo2->addItems(texts);
    Combo2->setCurrentIndex(0);
}

namespace {

// Only frame `index` of the set is shown. A frame that already is as it should be is left alone:
// showing a frame lays out its whole page, which a dialog still hidden at start-up can leave until
// it is first shown.
template <typename Frames> void showOnly(const Frames& frames, int index) {
    for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
        const bool shown = i == index;
        if (frames[static_cast<size_t>(i)]->isHidden() != shown)
            continue;
        frames[static_cast<size_t>(i)]->setVisible(shown);
    }
}

} // namespace

void frmOption::Option1_Click(int index) {
    if (index < 0 || index >= static_cast<int>(Frame1.size()))
        return;
    Option1[index]->setChecked(true);
    // Only the page in front is shown, so focus never wanders into a page behind it.
    showOnly(Frame1, index);
    Frame1[index]->raise();
}

void frmOption::Option5_Click(int index) {
    if (index < 0 || index >= static_cast<int>(Frame2.size()))
        return;
    Option5[index]->setChecked(true);
    showOnly(Frame2, index);
    Frame2[index]->raise();
}

QString frmOption::GetPathString() {
    return reslib::Zx3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

void frmOption::Command3_Click(int index) {
    const QString folder = GetPathString();
    if (!folder.isEmpty())
        Text2[index]->setText(folder);
}

void frmOption::Command10_Click(int index) {
    // Only an existing folder is handed on, and only as a file URL: the text is never run.
    const QString text = Text2[index]->text();
    if (text.isEmpty())
        return;
    const QFileInfo folder(text);
    if (!folder.isDir())
        return;
    platform::fileBrowser().open(QUrl::fromLocalFile(folder.absoluteFilePath()));
}

void frmOption::GetBtnColor(ColorButton* button) {
    uint32_t color = button->BackColor();
    if (reslib::Zx3ChooseColor(this, color, CustomColors) != 0)
        button->setBackColor(color);
}

void frmOption::Command5_Click(int index) {
    GetBtnColor(Command5[index]);
}

void frmOption::Command8_Click(int index) {
    GetBtnColor(Command8[index]);
    updatePreviewColors();
}

void frmOption::Command9_Click(int index) {
    GetBtnColor(Command9[index]);
}

void frmOption::updatePreviewColors() {
    K_Degit1->setColors(Command8[0]->BackColor(), Command8[1]->BackColor(), Command8[2]->BackColor());
}

void frmOption::cmdSelectSound_Click(int index) {
    static const QString filter =
        filterList({"Waveサウンド(*.wav)", "*.wav", "MIDIサウンド(*.mid)", "*.mid"});
    const QString file = reslib::Zx3FileDlg(this, 0, filter, QString(), QStringLiteral("サウンドの選択"));
    if (!file.isEmpty())
        txtSelectSound[index]->setText(file);
}

void frmOption::Command6_Click(int index) {
    static const QString filter =
        filterList({"ビットマップ(*.bmp)", "*.bmp", "GIF画像(*.gif)", "*.gif", "JPEG画像(*.jpg)", "*.jpg"});
    const QString file = reslib::Zx3FileDlg(this, 0, filter, QString(), QStringLiteral("パネル画像の選択"));
    if (!file.isEmpty())
        txtSelectPanel[index]->setText(file);
}

void frmOption::Command7_Click() {
    std::array<uint8_t, 16> record{};
    if (reslib::Call_dlg111(this, record) == 0)
        return;
    auto word = [&](int at) { return record[at] | (record[at + 1] << 8); };
    Label10->setText(QStringLiteral("%1/%2/%3")
                         .arg(word(0))
                         .arg(word(2), 2, 10, QLatin1Char('0'))
                         .arg(word(6), 2, 10, QLatin1Char('0')));
}

void frmOption::Command4_Click() {
    SetProp();
    // The settings file keeps its format, so such a text would come back changed after a restart;
    // the user hears of it now rather than finding it broken later.
    const QStringList lost = textsTheFileCannotKeep();
    if (!lost.isEmpty())
        MsgBox(QStringLiteral(
                   "次の設定には設定ファイルに保存できない文字が含まれているため、次回の起動時には正しく"
                   "戻りません。保存できる文字だけの名前にしてください。\r\n\r\n") +
                   lost.join(QStringLiteral("\r\n")),
               vb::vbExclamation | vb::vbOKOnly, QString(), this);
    hide();
}
