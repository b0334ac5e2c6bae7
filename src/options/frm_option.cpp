#include "options/frm_option.h"

#include "options/color_button.h"
#include "options/option_flags.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

template <typename T> T* named(T* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
QString indexed(const char* family, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(family)).arg(i);
}

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

frmOption::frmOption(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // Fixed dialog frame, no minimise, maximise or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twips::size(9570, 5610));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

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
    auto* pageGroup = new QButtonGroup(this);
    pageGroup->setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        Option1[i] = named(new QPushButton(this), indexed("Option1", i));
        Option1[i]->setCheckable(true);
        Option1[i]->setGeometry(twips::rect(90, pageTops[i], 1250, 833));
        // Two-line captions: the full-width blank marks where the text breaks.
        QString caption = QString::fromUtf8(pageButtons[i]).trimmed();
        caption.replace(QStringLiteral("　　　"), QStringLiteral("\n"))
            .replace(QStringLiteral("　"), QStringLiteral("\n"));
        Option1[i]->setText(caption);
        pageGroup->addButton(Option1[i], i);
        Frame1[i] = named(new QGroupBox(QString::fromUtf8(pageTitles[i]), this), indexed("Frame1", i));
        Frame1[i]->setGeometry(twips::rect(1455, 75, 8000, 5000));
    }
    // The panel page cannot be chosen on this board; its controls still count.
    Option1[1]->setEnabled(false);
    connect(pageGroup, &QButtonGroup::idClicked, this, &frmOption::Option1_Click);

    auto put = [](QGroupBox* frame, QWidget* content) {
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(8, 4, 8, 4);
        l->addWidget(content);
    };
    put(Frame1[0], buildFolderPage());
    put(Frame1[1], buildPanelPage());
    put(Frame1[2], buildDigitPage());
    put(Frame1[3], buildStopNamePage());
    put(Frame1[4], buildSoundPage());
    put(Frame1[5], buildTicketPage());

    Command4 = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Command4"));
    Command4->setGeometry(twips::rect(7995, 5145, 1380, 375));
    connect(Command4, &QPushButton::clicked, this, &frmOption::Command4_Click);

    Form_Load();
}

QWidget* frmOption::buildFolderPage() {
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    static const char* const labels[2] = {"運賃データ(*.hy3)のあるフォルダー：",
                                          "放送用データ(*****Tp.csv)のあるフォルダー："};
    static const char* const opens[2] = {"上記運賃データの場所をエクスプローラで開く",
                                         "上記放送用データの場所をエクスプローラで開く"};
    for (int i = 0; i < 2; ++i) {
        Label3[i] = named(new QLabel(QString::fromUtf8(labels[i]), page), indexed("Label3", i));
        Text2[i] = named(new QLineEdit(page), indexed("Text2", i));
        Command3[i] = named(new QPushButton(QStringLiteral("..."), page), indexed("Command3", i));
        Command3[i]->setFixedWidth(32);
        Command10[i] = named(new QPushButton(QString::fromUtf8(opens[i]), page), indexed("Command10", i));
        const int row = i * 3;
        l->addWidget(Label3[i], row, 0, 1, 2);
        l->addWidget(Text2[i], row + 1, 0);
        l->addWidget(Command3[i], row + 1, 1);
        l->addWidget(Command10[i], row + 2, 0, 1, 2, Qt::AlignLeft);
    }
    l->setRowStretch(6, 1);
    return page;
}

QWidget* frmOption::buildPanelPage() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    Check1 =
        named(new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), page), QStringLiteral("Check1"));
    Check1->setChecked(true);
    l->addWidget(Check1);
    Frame3 = named(new QFrame(page), QStringLiteral("Frame3"));
    auto* f = new QGridLayout(Frame3);
    Label15 = named(
        wrapped(QStringLiteral(
                    "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
                Frame3),
        QStringLiteral("Label15"));
    f->addWidget(Label15, 0, 0, 1, 6);
    Label4[1] = named(new QLabel(QStringLiteral("整理券番号のバックライトカラー(文字色)"), Frame3),
                      indexed("Label4", 1));
    f->addWidget(Label4[1], 1, 0, 1, 6);
    static const char* const states[3] = {"OFF：", "ON1：", "ON2："};
    for (int i = 0; i < 3; ++i) {
        Label4[2 + i] = named(new QLabel(QString::fromUtf8(states[i]), Frame3), indexed("Label4", 2 + i));
        Command5[i] = named(new ColorButton(Frame3), indexed("Command5", i));
        Command5[i]->setFixedSize(40, 22);
        f->addWidget(Label4[2 + i], 2, 2 * i);
        f->addWidget(Command5[i], 2, 2 * i + 1);
    }
    Label4[5] = named(new QLabel(QStringLiteral("整理券番号表示設定"), Frame3), indexed("Label4", 5));
    Combo2 = named(new QComboBox(Frame3), QStringLiteral("Combo2"));
    f->addWidget(Label4[5], 3, 0, 1, 2);
    f->addWidget(Combo2, 3, 2, 1, 4);
    Check2 = named(new QCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), Frame3),
                   QStringLiteral("Check2"));
    f->addWidget(Check2, 4, 0, 1, 6);
    l->addWidget(Frame3);
    connect(Check1, &QCheckBox::toggled, Frame3, &QWidget::setEnabled);
    l->addStretch(1);
    return page;
}

QWidget* frmOption::buildDigitPage() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);

    auto* colours = new QGroupBox(
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), page);
    colours->setObjectName(QStringLiteral("Frame5(0)"));
    auto* c = new QHBoxLayout(colours);
    static const char* const colourLabels[3] = {"背景色：", "未発光時の文字色：", "発光時の文字色："};
    static const uint32_t colourDefaults[3] = {colors::RGB(128, 128, 128), colors::RGB(150, 150, 150),
                                               colors::RGB(248, 210, 114)};
    for (int i = 0; i < 3; ++i) {
        c->addWidget(new QLabel(QString::fromUtf8(colourLabels[i]), colours));
        Command8[i] = named(new ColorButton(colours), indexed("Command8", i));
        Command8[i]->setFixedSize(40, 22);
        Command8[i]->setBackColor(colourDefaults[i]);
        c->addWidget(Command8[i]);
    }
    c->addStretch(1);
    l->addWidget(colours);

    auto* paging = named(new QGroupBox(QStringLiteral("運賃切替の設定"), page), QStringLiteral("Frame11"));
    auto* p = new QGridLayout(paging);
    Label16 = named(new QLabel(QStringLiteral("1～40コマ←→41～60コマの表示切替間隔："), paging),
                    QStringLiteral("Label16"));
    Label17 = named(new QLabel(QStringLiteral("10000"), paging), QStringLiteral("Label17"));
    Label17->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label17->setFrameShape(QFrame::Box);
    Label17->setMinimumWidth(48);
    Label17->setAutoFillBackground(true);
    QPalette white = Label17->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label17->setPalette(white);
    HScroll1 = named(new QScrollBar(Qt::Horizontal, paging), QStringLiteral("HScroll1"));
    HScroll1->setRange(3000, 30000);
    HScroll1->setValue(10000);
    Label18 = named(new QLabel(QStringLiteral("最低：3000、最高30000"), paging), QStringLiteral("Label18"));
    p->addWidget(Label16, 0, 0);
    p->addWidget(Label17, 0, 1);
    p->addWidget(new QLabel(QStringLiteral("ミリ秒（1000ミリ秒＝１秒）"), paging), 0, 2);
    p->addWidget(HScroll1, 1, 0, 1, 2);
    p->addWidget(Label18, 1, 2);
    connect(HScroll1, &QScrollBar::valueChanged, Label17,
            [this](int v) { Label17->setText(QString::number(v)); });
    l->addWidget(paging);

    auto* info = new QGroupBox(QStringLiteral("情報用数字の設定"), page);
    info->setObjectName(QStringLiteral("Frame5(1)"));
    auto* g = new QGridLayout(info);
    for (int i = 0; i < 5; ++i) {
        Combo4[i] = named(new QComboBox(info), indexed("Combo4", i));
        Combo4[i]->setEnabled(false);
    }
    static const char* const infoCaptions[4] = {"停留所の順番（区間・個数）を、", "整理券番号を、",
                                                "系統番号を、", "データの"};
    for (int i = 0; i < 4; ++i)
        Check3[i] = named(new QCheckBox(QString::fromUtf8(infoCaptions[i]), info), indexed("Check3", i));
    Check3[4] = named(new QCheckBox(QStringLiteral("0から数える"), info), indexed("Check3", 4));
    Check3[4]->setEnabled(false);
    const QString cellSuffix = QStringLiteral("コマ目に表示する。");
    for (int i = 0; i < 3; ++i) {
        g->addWidget(Check3[i], i, 0);
        g->addWidget(Combo4[i], i, 1);
        g->addWidget(new QLabel(cellSuffix, info), i, 2);
    }
    g->addWidget(Check3[4], 0, 3);
    g->addWidget(Check3[3], 3, 0);
    auto* column = new QHBoxLayout;
    column->addWidget(Combo4[4]);
    column->addWidget(new QLabel(QStringLiteral("列目の値を、"), info));
    column->addWidget(Combo4[3]);
    g->addLayout(column, 3, 1);
    g->addWidget(new QLabel(cellSuffix, info), 3, 2);
    // Each switch enables its own lists; a disabled list keeps its position, which still counts.
    connect(Check3[0], &QCheckBox::toggled, this, [this](bool on) {
        Combo4[0]->setEnabled(on);
        Check3[4]->setEnabled(on);
    });
    connect(Check3[1], &QCheckBox::toggled, Combo4[1], &QWidget::setEnabled);
    connect(Check3[2], &QCheckBox::toggled, Combo4[2], &QWidget::setEnabled);
    connect(Check3[3], &QCheckBox::toggled, this, [this](bool on) {
        Combo4[3]->setEnabled(on);
        Combo4[4]->setEnabled(on);
    });
    l->addWidget(info);
    Label7 = named(
        wrapped(QStringLiteral(
                    "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
                    "また、これら情報用数字は運賃の表示よりも優先されます。"),
                page),
        QStringLiteral("Label7"));
    l->addWidget(Label7);
    l->addStretch(1);
    return page;
}

QWidget* frmOption::buildStopNamePage() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->addStretch(1);
    return page;
}

QWidget* frmOption::buildSoundPage() {
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    auto soundField = [&](int i, QWidget* parent) {
        txtSelectSound[i] = named(new QLineEdit(parent), indexed("txtSelectSound", i));
        cmdSelectSound[i] =
            named(new QPushButton(QStringLiteral("..."), parent), indexed("cmdSelectSound", i));
        cmdSelectSound[i]->setFixedWidth(32);
        auto* h = new QHBoxLayout;
        h->addWidget(txtSelectSound[i]);
        h->addWidget(cmdSelectSound[i]);
        return h;
    };
    l->addWidget(new QLabel(QStringLiteral("系統設定時のサウンド："), page), 0, 0);
    l->addLayout(soundField(0, page), 0, 1);
    l->addWidget(new QLabel(QStringLiteral("リセット時のサウンド："), page), 1, 0);
    l->addLayout(soundField(1, page), 1, 1);

    auto* stepping = new QGroupBox(QStringLiteral("送り・戻し時のサウンド"), page);
    stepping->setObjectName(QStringLiteral("Frame2(1)"));
    auto* s = new QGridLayout(stepping);
    auto* playMode = named(new QGroupBox(QStringLiteral("再生方法"), stepping), QStringLiteral("Frame8"));
    auto* pm = new QVBoxLayout(playMode);
    Option6[0] = named(
        new QRadioButton(QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"), playMode),
        indexed("Option6", 0));
    Option6[1] =
        named(new QRadioButton(QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"), playMode),
              indexed("Option6", 1));
    Option6[1]->setChecked(true);
    pm->addWidget(Option6[0]);
    pm->addWidget(Option6[1]);
    s->addWidget(playMode, 0, 0, 1, 2);
    auto* rule = new QWidget(stepping);
    auto* r = new QGridLayout(rule);
    r->setContentsMargins(0, 0, 0, 0);
    Option2[0] =
        named(new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), rule), indexed("Option2", 0));
    Option2[0]->setChecked(true);
    r->addWidget(Option2[0], 0, 0);
    r->addLayout(soundField(7, rule), 0, 1);
    Option2[1] = named(
        new QRadioButton(
            QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
                           "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"),
            rule),
        indexed("Option2", 1));
    r->addWidget(Option2[1], 1, 0, 1, 2);
    Combo1 = named(new QComboBox(rule), QStringLiteral("Combo1"));
    auto* col = new QHBoxLayout;
    col->addWidget(new QLabel(QStringLiteral("運賃データの"), rule));
    col->addWidget(Combo1);
    col->addWidget(new QLabel(QStringLiteral("列目のデータが、"), rule));
    col->addStretch(1);
    r->addLayout(col, 2, 0, 1, 2);
    static const char* const cases[3] = {"「1」の場合", "「2」の場合", "「3」の場合"};
    for (int i = 0; i < 3; ++i) {
        r->addWidget(new QLabel(QString::fromUtf8(cases[i]), rule), 3 + i, 0, Qt::AlignRight);
        r->addLayout(soundField(8 + i, rule), 3 + i, 1);
    }
    s->addWidget(rule, 1, 0, 1, 2);
    l->addWidget(stepping, 2, 0, 1, 2);

    // The lead-in sounds of the announcements: their own groups, apart from the stepping ones.
    auto* leadIn = new QWidget(page);
    leadIn->setObjectName(QStringLiteral("Frame2(0)"));
    leadIn->hide();
    auto* li = new QGridLayout(leadIn);
    Option7[0] =
        named(new QRadioButton(QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"), leadIn),
              indexed("Option7", 0));
    Option7[1] = named(new QRadioButton(QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"), leadIn),
                       indexed("Option7", 1));
    Option7[0]->setChecked(true);
    auto* g7 = new QButtonGroup(leadIn);
    g7->addButton(Option7[0]);
    g7->addButton(Option7[1]);
    Option2[2] =
        named(new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), leadIn), indexed("Option2", 2));
    Option2[3] =
        named(new QRadioButton(
                  QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
                                 "（フラグの内容が1～3以外の場合はサウンドは鳴りません）"),
                  leadIn),
              indexed("Option2", 3));
    Option2[2]->setChecked(true);
    auto* g2 = new QButtonGroup(leadIn);
    g2->addButton(Option2[2]);
    g2->addButton(Option2[3]);
    li->addWidget(Option7[0], 0, 0, 1, 2);
    li->addWidget(Option7[1], 1, 0, 1, 2);
    li->addWidget(Option2[2], 2, 0);
    li->addLayout(soundField(3, leadIn), 2, 1);
    li->addWidget(Option2[3], 3, 0, 1, 2);
    for (int i = 0; i < 3; ++i)
        li->addLayout(soundField(4 + i, leadIn), 4 + i, 1);
    l->addWidget(leadIn, 3, 0, 1, 2);
    l->setRowStretch(4, 1);
    return page;
}

QWidget* frmOption::buildTicketPage() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto* date = named(
        new QGroupBox(
            QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), page),
        QStringLiteral("Frame7"));
    auto* d = new QGridLayout(date);
    Option4[0] =
        named(new QRadioButton(
                  QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"), date),
              indexed("Option4", 0));
    Option4[1] =
        named(new QRadioButton(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), date),
              indexed("Option4", 1));
    Option4[2] = named(new QRadioButton(QStringLiteral("右記の日付に固定"), date), indexed("Option4", 2));
    Option4[0]->setChecked(true);
    Label10 = named(new QLabel(date), QStringLiteral("Label10"));
    Label10->setFrameShape(QFrame::Box);
    d->addWidget(Option4[0], 0, 0, 1, 2);
    d->addWidget(Option4[1], 1, 0, 1, 2);
    d->addWidget(Option4[2], 2, 0);
    d->addWidget(Label10, 2, 1);
    date->setEnabled(false);
    date->hide();
    l->addWidget(date);
    l->addStretch(1);
    return page;
}

void frmOption::Form_Load() {
    for (int i = 0; i < 4; ++i) {
        for (int n = 1; n <= 40; ++n)
            Combo4[i]->addItem(QString::number(n));
        Combo4[i]->setCurrentIndex(0);
    }
    for (QComboBox* list : {Combo1, Combo4[4]}) {
        for (int n = 1; n <= 150; ++n)
            list->addItem(QString::number(n));
        list->setCurrentIndex(0);
    }
    AddComboItem();
    Label10->setText(platform::clock().now().date().toString(QStringLiteral("yyyy/MM/dd")));
    Option1[0]->setChecked(true);
    Option1_Click(0);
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
    for (int i = 0; i < 12; ++i) {
        QString text = QString::fromUtf8(styles[i].text) + QLatin1Char(' ') + QString::number(styles[i].last);
        if (i == 0)
            text += QStringLiteral(" （既定の表示）");
        Combo2->addItem(text);
    }
    Combo2->setCurrentIndex(0);
}

void frmOption::Option1_Click(int index) {
    if (index < 0 || index >= 6)
        return;
    Frame1[index]->raise();
}

void frmOption::Command4_Click() {
    SetProp();
    hide();
}
