#include "options/frm_option.h"

#include "controls/digit/k_degit.h"
#include "options/color_button.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "reslib/reslib.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <type_traits>

std::function<bool(const QUrl&)> frmOption::OpenInFileBrowser = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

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

// A check or option button whose caption wraps onto further lines when its row is too narrow, so
// that a long caption stays whole and on the control itself.
template <typename Base> class WrappingButton : public Base {
public:
    WrappingButton(const QString& text, QWidget* parent) : Base(text, parent) {
        QSizePolicy p = this->sizePolicy();
        // Free to grow vertically, or the layout would hold it to one line.
        p.setHorizontalPolicy(QSizePolicy::Preferred);
        p.setVerticalPolicy(QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        this->setSizePolicy(p);
    }

    QSize sizeHint() const override {
        return QSize(textLeft() + this->fontMetrics().horizontalAdvance(this->text()) + 4, oneLine());
    }
    QSize minimumSizeHint() const override {
        const int narrowest = textLeft() + 6 * this->fontMetrics().height();
        return QSize(std::min(sizeHint().width(), narrowest), oneLine());
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        const int room = std::max(1, w - textLeft());
        const QRect r = this->fontMetrics().boundingRect(QRect(0, 0, room, 1 << 16),
                                                         Qt::AlignLeft | Qt::TextWordWrap, this->text());
        return std::max(oneLine(), r.height() + oneLine() - this->fontMetrics().height());
    }

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        // Centred in whatever height the row gives it, like the plain buttons.
        const int top = std::max(0, (this->height() - heightForWidth(this->width())) / 2);
        const int lineTop = top + (oneLine() - this->fontMetrics().height()) / 2;
        const int side = indicator().height();
        QStyleOptionButton box = opt;
        box.rect = QRect(0, top + (oneLine() - side) / 2, indicator().width(), side);
        p.drawPrimitive(kRadio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, box);
        const QRect textRect(textLeft(), lineTop, this->width() - textLeft(), this->height() - lineTop);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        this->style()->drawItemText(&p, textRect, flags, opt.palette, this->isEnabled(), this->text(),
                                    QPalette::WindowText);
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect =
                this->fontMetrics().boundingRect(textRect, flags, this->text()).adjusted(-1, 0, 1, 1);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    static constexpr bool kRadio = std::is_same_v<Base, QRadioButton>;

    QSize indicator() const {
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        const QStyle* s = this->style();
        return kRadio ? QSize(s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this),
                              s->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &opt, this))
                      : QSize(s->pixelMetric(QStyle::PM_IndicatorWidth, &opt, this),
                              s->pixelMetric(QStyle::PM_IndicatorHeight, &opt, this));
    }
    int textLeft() const {
        const QStyle::PixelMetric spacing =
            kRadio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing;
        return indicator().width() + this->style()->pixelMetric(spacing, nullptr, this);
    }
    int oneLine() const { return std::max(indicator().height(), this->fontMetrics().height()) + 2; }
};

QRadioButton* radio(const QString& text, QWidget* parent, const QString& name) {
    return named<QRadioButton>(new WrappingButton<QRadioButton>(text, parent), name);
}
QCheckBox* check(const QString& text, QWidget* parent, const QString& name) {
    return named<QCheckBox>(new WrappingButton<QCheckBox>(text, parent), name);
}

// A push button whose caption wraps: the page buttons keep their two-line captions, with the
// full-width blanks that place the break, as their text.
class WrappingPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        const QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
        // A run of full-width blanks marks where the caption breaks; each line is centred on its own.
        static const QRegularExpression blanks(QStringLiteral("\u3000+"));
        const QString shown = text().trimmed().replace(blanks, QStringLiteral("\n"));
        style()->drawItemText(&p, r, Qt::AlignCenter | Qt::TextWordWrap, opt.palette, isEnabled(), shown,
                              QPalette::ButtonText);
    }
};

QPushButton* dots(QWidget* parent, const QString& name) {
    auto* b = named(new QPushButton(QStringLiteral("..."), parent), name);
    b->setFixedWidth(28);
    return b;
}

ColorButton* colorButton(QWidget* parent, const QString& name, uint32_t color) {
    auto* b = named(new ColorButton(parent), name);
    b->setFixedSize(40, 22);
    b->setBackColor(color);
    return b;
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

QComboBox* numberList(QWidget* parent, const QString& name) {
    auto* c = named(new QComboBox(parent), name);
    c->setFixedWidth(56);
    c->setMaxVisibleItems(15);
    return c;
}

void group(QObject* owner, std::initializer_list<QAbstractButton*> buttons) {
    auto* g = new QButtonGroup(owner);
    g->setExclusive(true);
    for (QAbstractButton* b : buttons)
        g->addButton(b);
}

// Frames that appear and disappear keep their room, so the rest of the page does not move.
void keepRoomWhenHidden(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

void showAndEnable(QWidget* w, bool on) {
    w->setEnabled(on);
    w->setVisible(on);
}

// A file-picker filter: label, pattern, ..., each ended by a NUL, the list by one more.
QString filterList(std::initializer_list<const char*> fields) {
    QString s;
    for (const char* f : fields)
        s += QString::fromUtf8(f) + QChar(0);
    return s + QChar(0);
}

template <typename L> L* tight(L* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return layout;
}

void frameMargins(QLayout* l) {
    l->setContentsMargins(6, 2, 6, 4);
    l->setSpacing(3);
}

} // namespace

frmOption::frmOption(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // Fixed dialog frame, no minimise, maximise or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twips::size(9570, 5610));
    setFont(fonts::make(fonts::kPGothic, 9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    // Disabled captions stay readable on the grey page, in the classic dark grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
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
        Option1[i] = named<QPushButton>(new WrappingPushButton(QString::fromUtf8(pageButtons[i]), this),
                                        indexed("Option1", i));
        Option1[i]->setCheckable(true);
        Option1[i]->setAutoDefault(false);
        Option1[i]->setGeometry(twips::rect(90, pageTops[i], 1250, 833));
        pageGroup->addButton(Option1[i], i);
        Frame1[i] = named(new QGroupBox(QString::fromUtf8(pageTitles[i]), this), indexed("Frame1", i));
        Frame1[i]->setGeometry(twips::rect(1455, 75, 8000, 5000));
    }
    // The panel page cannot be chosen on this board; its controls still count.
    Option1[1]->setEnabled(false);
    connect(pageGroup, &QButtonGroup::idClicked, this, &frmOption::Option1_Click);

    auto put = [](QGroupBox* frame, QWidget* content) {
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(8, 2, 8, 6);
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
    Command4->setDefault(true);
    connect(Command4, &QPushButton::clicked, this, &frmOption::Command4_Click);

    // Enter anywhere means OK, never one of the picker buttons that happened to have focus last.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b != Command4)
            b->setAutoDefault(false);

    Form_Load();
}

QWidget* frmOption::buildFolderPage() {
    // Made inside its frame, so that sizes measured while building use the dialog's font.
    auto* page = new QWidget(Frame1[0]);
    auto* l = tight(new QGridLayout(page));
    static const char* const labels[2] = {"運賃データ(*.hy3)のあるフォルダー：",
                                          "放送用データ(*****Tp.csv)のあるフォルダー："};
    static const char* const opens[2] = {"上記運賃データの場所をエクスプローラで開く",
                                         "上記放送用データの場所をエクスプローラで開く"};
    for (int i = 0; i < 2; ++i) {
        Text2[i] = named(new QLineEdit(page), indexed("Text2", i));
        Label3[i] = named(labelFor(QString::fromUtf8(labels[i]), Text2[i], page), indexed("Label3", i));
        Command3[i] = dots(page, indexed("Command3", i));
        Command10[i] = named(new QPushButton(QString::fromUtf8(opens[i]), page), indexed("Command10", i));
        const int row = i * 4;
        l->addWidget(Label3[i], row, 0, 1, 2);
        l->addWidget(Text2[i], row + 1, 0);
        l->addWidget(Command3[i], row + 1, 1);
        l->addWidget(Command10[i], row + 2, 0, 1, 2, Qt::AlignLeft);
        l->setRowMinimumHeight(row + 3, 16);
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
    l->setRowStretch(7, 1);
    return page;
}

QWidget* frmOption::buildPanelPage() {
    auto* page = new QWidget(Frame1[1]);
    auto* l = tight(new QVBoxLayout(page));
    Check1 = check(QStringLiteral("整理券番号自動表示機能を使用"), page, QStringLiteral("Check1"));
    Check1->setChecked(true);
    l->addWidget(Check1);

    Frame3 = named(new QFrame(page), QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::StyledPanel);
    auto* f = new QGridLayout(Frame3);
    frameMargins(f);
    Label15 = named(
        wrapped(QStringLiteral(
                    "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
                Frame3),
        QStringLiteral("Label15"));
    f->addWidget(Label15, 0, 0, 1, 2);
    Label4[1] = named(new QLabel(QStringLiteral("整理券番号のバックライトカラー(文字色)"), Frame3),
                      indexed("Label4", 1));
    f->addWidget(Label4[1], 1, 0);
    auto* colours = tight(new QHBoxLayout);
    static const char* const states[3] = {"OFF：", "ON1：", "ON2："};
    for (int i = 0; i < 3; ++i) {
        Command5[i] = colorButton(Frame3, indexed("Command5", i), colors::RGB(205, 209, 134));
        Label4[2 + i] =
            named(labelFor(QString::fromUtf8(states[i]), Command5[i], Frame3), indexed("Label4", 2 + i));
        colours->addWidget(Label4[2 + i]);
        colours->addWidget(Command5[i]);
        colours->addSpacing(4);
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    }
    colours->addStretch(1);
    f->addLayout(colours, 1, 1);
    Combo2 = named(new QComboBox(Frame3), QStringLiteral("Combo2"));
    Label4[5] = named(labelFor(QStringLiteral("整理券番号表示設定"), Combo2, Frame3), indexed("Label4", 5));
    f->addWidget(Label4[5], 2, 0);
    f->addWidget(Combo2, 2, 1, Qt::AlignLeft);
    Check2 = check(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), Frame3, QStringLiteral("Check2"));
    f->addWidget(Check2, 3, 0, 1, 2);
    l->addWidget(Frame3);
    connect(Check1, &QCheckBox::toggled, Frame3, &QWidget::setEnabled);

    Frame4 = named(new QGroupBox(QStringLiteral("本体パネル"), page), QStringLiteral("Frame4"));
    auto* p = new QVBoxLayout(Frame4);
    frameMargins(p);
    auto* how = tight(new QHBoxLayout);
    Option3[0] = radio(QStringLiteral("内蔵しているパネルを自動で割り当てる"), Frame4, indexed("Option3", 0));
    Option3[1] = radio(QStringLiteral("個別に設定する"), Frame4, indexed("Option3", 1));
    Option3[0]->setChecked(true);
    group(Frame4, {Option3[0], Option3[1]});
    how->addWidget(Option3[0]);
    how->addWidget(Option3[1]);
    how->addStretch(1);
    p->addLayout(how);

    struct PictureFrame {
        const char* caption;
        int builtIn;
        int user;
    };
    static const PictureFrame pictures[3] = {
        {"バックライトOFF時の画像：", 7, 6}, {"ON1の画像：", 3, 2}, {"ON2の画像：", 4, 5}};
    auto* frames = tight(new QHBoxLayout);
    for (int i = 0; i < 3; ++i) {
        const PictureFrame& pf = pictures[i];
        Frame6[i] = named(new QGroupBox(QString::fromUtf8(pf.caption), Frame4), indexed("Frame6", i));
        auto* g = new QGridLayout(Frame6[i]);
        frameMargins(g);
        Option3[pf.builtIn] = radio(QStringLiteral("内蔵"), Frame6[i], indexed("Option3", pf.builtIn));
        Option3[pf.user] = radio(QStringLiteral("ユーザーパネル"), Frame6[i], indexed("Option3", pf.user));
        Option3[pf.builtIn]->setChecked(true);
        group(Frame6[i], {Option3[pf.builtIn], Option3[pf.user]});
        txtSelectPanel[i] = named(new QLineEdit(Frame6[i]), indexed("txtSelectPanel", i));
        Command6[i] = dots(Frame6[i], indexed("Command6", i));
        g->addWidget(Option3[pf.builtIn], 0, 0, 1, 2);
        g->addWidget(Option3[pf.user], 1, 0, 1, 2);
        g->addWidget(txtSelectPanel[i], 2, 0);
        g->addWidget(Command6[i], 2, 1);
        keepRoomWhenHidden(Frame6[i]);
        frames->addWidget(Frame6[i]);
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    }
    p->addLayout(frames);
    // Per-state pictures only matter while they are chosen one by one.
    connect(Option3[0], &QRadioButton::toggled, this, [this](bool automatic) {
        for (QGroupBox* f : Frame6)
            showAndEnable(f, !automatic);
    });
    for (QGroupBox* f : Frame6)
        showAndEnable(f, false);

    // The yellow bar marks the first line of the note; it sits behind the text in the same cell.
    auto* note = new QWidget(Frame4);
    auto* n = tight(new QGridLayout(note));
    Label12 = named(new QLabel(note), QStringLiteral("Label12"));
    Label12->setAutoFillBackground(true);
    QPalette yellow = Label12->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    Label12->setPalette(yellow);
    Label12->setFixedHeight(Label12->fontMetrics().lineSpacing());
    Label5[1] = named(wrapped(QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                                             "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                                             "逆に小さいパネルの場合は左上から表示され、"
                                             "余白部分はグレーになりますのでご注意ください。"),
                              note),
                      indexed("Label5", 1));
    Label5[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    n->addWidget(Label12, 0, 0, Qt::AlignTop);
    n->addWidget(Label5[1], 0, 0);
    p->addWidget(note);
    l->addWidget(Frame4);
    l->addStretch(1);
    return page;
}

QWidget* frmOption::buildDigitPage() {
    auto* page = new QWidget(Frame1[2]);
    auto* l = tight(new QVBoxLayout(page));

    Frame5[0] = named(
        new QGroupBox(
            QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), page),
        indexed("Frame5", 0));
    auto* v = new QVBoxLayout(Frame5[0]);
    frameMargins(v);
    auto* c = tight(new QHBoxLayout);
    v->addLayout(c);
    static const char* const colourLabels[3] = {"背景色：", "未発光時の文字色：", "発光時の文字色："};
    static const uint32_t colourDefaults[3] = {colors::RGB(128, 128, 128), colors::RGB(150, 150, 150),
                                               colors::RGB(248, 210, 114)};
    for (int i = 0; i < 3; ++i) {
        Command8[i] = colorButton(Frame5[0], indexed("Command8", i), colourDefaults[i]);
        c->addWidget(labelFor(QString::fromUtf8(colourLabels[i]), Command8[i], Frame5[0]));
        c->addWidget(Command8[i]);
        c->addSpacing(6);
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
        // Restored colours show in the preview too, not only picked ones.
        connect(Command8[i], &ColorButton::BackColorChanged, this, &frmOption::updatePreviewColors);
    }
    c->addStretch(1);
    K_Degit1 = named(new K_Degit(Frame5[0]), QStringLiteral("K_Degit1"));
    K_Degit1->setUserSet(false);
    K_Degit1->setDegitSize(0);
    K_Degit1->setValue(QStringLiteral("123"));
    K_Degit1->setFixedSize(K_Degit1->size());
    // The preview gets a row of its own: beside the three colours there is no room left.
    auto* preview = tight(new QHBoxLayout);
    preview->addWidget(labelFor(QStringLiteral("プレビュー"), K_Degit1, Frame5[0]));
    preview->addWidget(K_Degit1);
    preview->addStretch(1);
    v->addLayout(preview);
    updatePreviewColors();
    l->addWidget(Frame5[0]);

    Frame11 = named(new QGroupBox(QStringLiteral("運賃切替の設定"), page), QStringLiteral("Frame11"));
    auto* p = new QGridLayout(Frame11);
    frameMargins(p);
    Label16 = named(new QLabel(QStringLiteral("1～40コマ←→41～60コマの表示切替間隔："), Frame11),
                    QStringLiteral("Label16"));
    Label17 = named(new QLabel(QStringLiteral("10000"), Frame11), QStringLiteral("Label17"));
    Label17->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label17->setFrameShape(QFrame::Box);
    Label17->setFixedWidth(52);
    Label17->setAutoFillBackground(true);
    QPalette white = Label17->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label17->setPalette(white);
    HScroll1 = named(new QScrollBar(Qt::Horizontal, Frame11), QStringLiteral("HScroll1"));
    HScroll1->setRange(3000, 30000);
    HScroll1->setSingleStep(100);
    HScroll1->setPageStep(1000);
    HScroll1->setValue(10000);
    Label18 = named(new QLabel(QStringLiteral("最低：3000、最高30000"), Frame11), QStringLiteral("Label18"));
    auto* interval = tight(new QHBoxLayout);
    interval->addWidget(Label16);
    interval->addWidget(Label17);
    interval->addWidget(new QLabel(QStringLiteral("ミリ秒（1000ミリ秒＝１秒）"), Frame11));
    interval->addStretch(1);
    p->addLayout(interval, 0, 0, 1, 2);
    p->addWidget(HScroll1, 1, 0);
    p->addWidget(Label18, 1, 1);
    p->setColumnStretch(0, 1);
    connect(HScroll1, &QScrollBar::valueChanged, Label17,
            [this](int v) { Label17->setText(QString::number(v)); });
    l->addWidget(Frame11);

    Frame5[1] = named(new QGroupBox(QStringLiteral("情報用数字の設定"), page), indexed("Frame5", 1));
    auto* g = new QGridLayout(Frame5[1]);
    frameMargins(g);
    for (int i = 0; i < 5; ++i) {
        Combo4[i] = numberList(Frame5[1], indexed("Combo4", i));
        Combo4[i]->setEnabled(false);
    }
    static const char* const infoCaptions[4] = {"停留所の順番（区間・個数）を、", "整理券番号を、",
                                                "系統番号を、", "データの"};
    for (int i = 0; i < 4; ++i)
        Check3[i] = check(QString::fromUtf8(infoCaptions[i]), Frame5[1], indexed("Check3", i));
    Check3[4] = check(QStringLiteral("0から数える"), Frame5[1], indexed("Check3", 4));
    Check3[4]->setEnabled(false);
    const QString cellSuffix = QStringLiteral("コマ目に表示する。");
    // The cell lists line up in one column; the column list of the last row sits in its caption.
    for (int i = 0; i < 3; ++i)
        g->addWidget(Check3[i], i, 0);
    auto* column = tight(new QHBoxLayout);
    column->addWidget(Check3[3]);
    column->addWidget(Combo4[4]);
    column->addWidget(new QLabel(QStringLiteral("列目の値を、"), Frame5[1]));
    column->addStretch(1);
    g->addLayout(column, 3, 0);
    for (int row = 0; row < 4; ++row) {
        g->addWidget(Combo4[row == 3 ? 3 : row], row, 1);
        g->addWidget(new QLabel(cellSuffix, Frame5[1]), row, 2);
    }
    g->addWidget(Check3[4], 0, 3);
    g->setColumnStretch(3, 1);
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
    Label7 = named(
        wrapped(QStringLiteral(
                    "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
                    "また、これら情報用数字は運賃の表示よりも優先されます。"),
                Frame5[1]),
        QStringLiteral("Label7"));
    g->addWidget(Label7, 4, 0, 1, 4);
    l->addWidget(Frame5[1]);
    l->addStretch(1);
    return page;
}

QWidget* frmOption::buildStopNamePage() {
    auto* page = new QWidget(Frame1[3]);
    auto* g = tight(new QGridLayout(page));
    g->setVerticalSpacing(10);
    static const char* const colourLabels[2] = {"背景色：", "文字色："};
    static const uint32_t colourDefaults[2] = {colors::RGB(128, 128, 128), colors::RGB(255, 255, 0)};
    auto* colours = tight(new QHBoxLayout);
    for (int i = 0; i < 2; ++i) {
        Command9[i] = colorButton(page, indexed("Command9", i), colourDefaults[i]);
        colours->addWidget(labelFor(QString::fromUtf8(colourLabels[i]), Command9[i], page));
        colours->addWidget(Command9[i]);
        colours->addSpacing(16);
        connect(Command9[i], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
    }
    colours->addStretch(1);
    g->addLayout(colours, 0, 0, 1, 2);

    Combo3 = named(new QComboBox(page), QStringLiteral("Combo3"));
    Combo3->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                      QStringLiteral("漢字はゴシック、それ以外は明朝"),
                      QStringLiteral("漢字は明朝、それ以外はゴシック"),
                      QStringLiteral("英数字はゴシック、それ以外は明朝")});
    // No rule is chosen until the user picks one.
    Combo3->setCurrentIndex(-1);
    g->addWidget(labelFor(QStringLiteral("フォントオプション："), Combo3, page), 1, 0);
    g->addWidget(Combo3, 1, 1, Qt::AlignLeft);
    Check4 = check(QStringLiteral("太字（表示の不具合はサポート対象外）"), page, QStringLiteral("Check4"));
    g->addWidget(Check4, 2, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(3, 1);
    return page;
}

QWidget* frmOption::buildSoundPage() {
    auto* page = new QWidget(Frame1[4]);
    auto* l = tight(new QGridLayout(page));
    l->setVerticalSpacing(2);
    auto soundField = [&](int i, QWidget* parent) {
        txtSelectSound[i] = named(new QLineEdit(parent), indexed("txtSelectSound", i));
        cmdSelectSound[i] = dots(parent, indexed("cmdSelectSound", i));
        connect(cmdSelectSound[i], &QPushButton::clicked, this, [this, i] { cmdSelectSound_Click(i); });
        auto* h = tight(new QHBoxLayout);
        h->addWidget(txtSelectSound[i]);
        h->addWidget(cmdSelectSound[i]);
        return h;
    };
    static const char* const topLabels[2] = {"系統設定時のサウンド：", "リセット時のサウンド："};
    for (int i = 0; i < 2; ++i) {
        auto* field = soundField(i, page);
        l->addWidget(labelFor(QString::fromUtf8(topLabels[i]), txtSelectSound[i], page), i, 0);
        l->addLayout(field, i, 1);
    }

    // The sub-page switches stand beside the two fields above, one under the other.
    static const char* const subPages[2] = {"放送前のサウンド...", "送り・戻し時のサウンド..."};
    auto* subGroup = new QButtonGroup(page);
    for (int i : {1, 0}) {
        Option5[i] = named(new QPushButton(QString::fromUtf8(subPages[i]), page), indexed("Option5", i));
        Option5[i]->setCheckable(true);
        subGroup->addButton(Option5[i], i);
        l->addWidget(Option5[i], 1 - i, 2);
    }
    connect(subGroup, &QButtonGroup::idClicked, this, &frmOption::Option5_Click);

    static const char* const cases[3] = {"「1」の場合", "「2」の場合", "「3」の場合"};
    // Room for the column choice of the stepping sounds, kept on both sub-pages so that the fields
    // stay in place when switching.
    const QFontMetrics metrics = page->fontMetrics();
    const int sourceWidth = 20 + metrics.horizontalAdvance(QStringLiteral("運賃データの")) + 56 +
                            metrics.horizontalAdvance(QStringLiteral("列目のデータが、")) + 16;
    // The three sounds chosen by a value, right of what says where the value comes from.
    auto caseRows = [&](QWidget* parent, int firstSound, QLayout* source) {
        auto* sourceBox = new QWidget(parent);
        sourceBox->setFixedWidth(sourceWidth);
        sourceBox->setLayout(source);
        auto* g = tight(new QGridLayout);
        g->setVerticalSpacing(2);
        for (int k = 0; k < 3; ++k) {
            auto* field = soundField(firstSound + k, parent);
            g->addWidget(labelFor(QString::fromUtf8(cases[k]), txtSelectSound[firstSound + k], parent), k, 0,
                         Qt::AlignRight);
            g->addLayout(field, k, 1);
        }
        auto* h = tight(new QHBoxLayout);
        h->addWidget(sourceBox, 0, Qt::AlignTop);
        h->addLayout(g, 1);
        return h;
    };
    // One sub-page: how to play, one sound always or one of three by a value. The long caption sits
    // in a box layout, where it can take the second line it needs.
    auto subPage = [&](QGroupBox* frame, QGroupBox* mode, std::array<QRadioButton*, 2>& modes,
                       const char* modeFamily, const char* sync, const char* async, int always, int byValue,
                       int alwaysSound, const char* byValueCaption, int firstCase, QLayout* source) {
        auto* v = new QVBoxLayout(frame);
        frameMargins(v);
        v->setSpacing(2);
        auto* m = new QVBoxLayout(mode);
        frameMargins(m);
        m->setSpacing(0);
        modes[0] = radio(QString::fromUtf8(sync), mode, indexed(modeFamily, 0));
        modes[1] = radio(QString::fromUtf8(async), mode, indexed(modeFamily, 1));
        group(mode, {modes[0], modes[1]});
        m->addWidget(modes[0]);
        m->addWidget(modes[1]);
        v->addWidget(mode);
        Option2[always] =
            radio(QStringLiteral("常に右記のサウンドを鳴らす"), frame, indexed("Option2", always));
        Option2[always]->setChecked(true);
        auto* row = tight(new QHBoxLayout);
        row->addWidget(Option2[always]);
        row->addLayout(soundField(alwaysSound, frame), 1);
        v->addLayout(row);
        Option2[byValue] = radio(QString::fromUtf8(byValueCaption), frame, indexed("Option2", byValue));
        group(frame, {Option2[always], Option2[byValue]});
        v->addWidget(Option2[byValue]);
        v->addLayout(caseRows(frame, firstCase, source));
        v->addStretch(1);
    };

    // Sub-page 1: stepping forward or back.
    Frame2[1] = named(new QGroupBox(QStringLiteral("送り・戻し時のサウンド"), page), indexed("Frame2", 1));
    Frame8 = named(new QGroupBox(QStringLiteral("再生方法"), Frame2[1]), QStringLiteral("Frame8"));
    Combo1 = numberList(Frame2[1], QStringLiteral("Combo1"));
    auto* col = tight(new QHBoxLayout);
    col->addSpacing(20);
    Label1[2] = named(labelFor(QStringLiteral("運賃データの"), Combo1, Frame2[1]), indexed("Label1", 2));
    col->addWidget(Label1[2]);
    col->addWidget(Combo1);
    col->addWidget(new QLabel(QStringLiteral("列目のデータが、"), Frame2[1]));
    col->addStretch(1);
    subPage(Frame2[1], Frame8, Option6, "Option6", "同期再生(サウンドが完全に再生された後で運賃切り替え)",
            "非同期再生(サウンドを再生しながら運賃切り替え)", 0, 1, 7,
            "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
            "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）",
            8, col);
    Option6[1]->setChecked(true);

    // Sub-page 0: the lead-in of a spoken announcement, with groups of its own.
    Frame2[0] = named(new QGroupBox(QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は"
                                                   "以下の設定は意味を持ちません。"),
                                    page),
                      indexed("Frame2", 0));
    Frame9 = named(new QGroupBox(QStringLiteral("再生方法"), Frame2[0]), QStringLiteral("Frame9"));
    auto* indent = tight(new QHBoxLayout);
    subPage(Frame2[0], Frame9, Option7, "Option7", "同期再生(サウンドが完全に再生された後で放送開始)",
            "非同期再生(サウンドを再生しながら放送開始)", 2, 3, 3,
            "放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
            "（フラグの内容が1～3以外の場合はサウンドは鳴りません）",
            4, indent);
    Option7[0]->setChecked(true);

    // Both sub-pages share one place; the switch decides which is in front.
    l->addWidget(Frame2[1], 2, 0, 1, 3);
    l->addWidget(Frame2[0], 2, 0, 1, 3);
    Label1[7] = named(wrapped(QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することが"
                                             "ありますので、あらかじめご了承ください。"),
                              page),
                      indexed("Label1", 7));
    l->addWidget(Label1[7], 3, 0, 1, 3);
    l->setColumnStretch(1, 1);
    l->setRowStretch(2, 1);
    return page;
}

QWidget* frmOption::buildTicketPage() {
    auto* page = new QWidget(Frame1[5]);
    auto* l = tight(new QVBoxLayout(page));
    chkUseSeiriPrev =
        check(QStringLiteral("整理券プレビュー機能を使用する"), page, QStringLiteral("chkUseSeiriPrev"));
    l->addWidget(chkUseSeiriPrev);

    Frame10 = named(new QGroupBox(QStringLiteral("整理券プラグイン設定"), page), QStringLiteral("Frame10"));
    auto* p = new QGridLayout(Frame10);
    frameMargins(p);
    p->setVerticalSpacing(2);
    txtSeiriPlgDir = named(new QLineEdit(Frame10), QStringLiteral("txtSeiriPlgDir"));
    Label2 = named(wrapped(QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、"
                                          "何も入れないでください）："),
                           Frame10),
                   QStringLiteral("Label2"));
    Label2->setBuddy(txtSeiriPlgDir);
    Command1 = dots(Frame10, QStringLiteral("Command1"));
    // The cross that clears the choice.
    Command11 = named(new QPushButton(QStringLiteral("×"), Frame10), QStringLiteral("Command11"));
    Command11->setFixedWidth(28);
    connect(Command1, &QPushButton::clicked, this, &frmOption::Command1_Click);
    connect(Command11, &QPushButton::clicked, this, &frmOption::Command11_Click);
    auto* path = tight(new QHBoxLayout);
    path->addWidget(txtSeiriPlgDir);
    path->addWidget(Command1);
    path->addWidget(Command11);
    p->addWidget(Label2, 0, 0, 1, 2);
    p->addLayout(path, 1, 0, 1, 2);
    List1 = named(new QListWidget(Frame10), QStringLiteral("List1"));
    Label11 = named(labelFor(QStringLiteral("上記プラグインのプロパティ："), List1, Frame10),
                    QStringLiteral("Label11"));
    txtPlginComment = named(new QPlainTextEdit(Frame10), QStringLiteral("txtPlginComment"));
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = txtPlginComment->palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    txtPlginComment->setPalette(grey);
    Label13 = named(labelFor(QStringLiteral("上記プラグインの特記事項："), txtPlginComment, Frame10),
                    QStringLiteral("Label13"));
    for (QWidget* box : {static_cast<QWidget*>(List1), static_cast<QWidget*>(txtPlginComment)})
        box->setFixedHeight(64);
    p->addWidget(Label11, 2, 0);
    p->addWidget(Label13, 2, 1);
    p->addWidget(List1, 3, 0);
    p->addWidget(txtPlginComment, 3, 1);
    l->addWidget(Frame10);

    Frame7 = named(
        new QGroupBox(
            QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), page),
        QStringLiteral("Frame7"));
    auto* d = new QGridLayout(Frame7);
    frameMargins(d);
    d->setVerticalSpacing(1);
    Option4[0] = radio(QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"),
                       Frame7, indexed("Option4", 0));
    Option4[1] = radio(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), Frame7,
                       indexed("Option4", 1));
    Option4[2] = radio(QStringLiteral("右記の日付に固定"), Frame7, indexed("Option4", 2));
    Option4[0]->setChecked(true);
    group(Frame7, {Option4[0], Option4[1], Option4[2]});
    Label14 = named(wrapped(QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても"
                                           "次回系統設定するまで整理券の日付変更を行いません。"),
                            Frame7),
                    QStringLiteral("Label14"));
    Label14->setContentsMargins(20, 0, 0, 0);
    Label10 = named(new QLabel(Frame7), QStringLiteral("Label10"));
    Label10->setFrameShape(QFrame::Box);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label10->setFixedWidth(84);
    Command7 = named(new QPushButton(QStringLiteral("日付選択..."), Frame7), QStringLiteral("Command7"));
    connect(Command7, &QPushButton::clicked, this, &frmOption::Command7_Click);
    d->addWidget(Option4[0], 0, 0, 1, 4);
    d->addWidget(Option4[1], 1, 0, 1, 4);
    d->addWidget(Label14, 2, 0, 1, 4);
    d->addWidget(Option4[2], 3, 0);
    d->addWidget(Label10, 3, 1);
    d->addWidget(Command7, 3, 2);
    d->setColumnStretch(3, 1);
    l->addWidget(Frame7);
    l->addStretch(1);

    // The plug-in and date settings only apply while the preview is used; they keep their values.
    for (QGroupBox* f : {Frame10, Frame7}) {
        keepRoomWhenHidden(f);
        showAndEnable(f, false);
    }
    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, [this](bool on) {
        showAndEnable(Frame10, on);
        showAndEnable(Frame7, on);
    });
    return page;
}

void frmOption::Form_Load() {
    K_Degit1->setDegitSize(0);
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
    for (int i = 0; i < 12; ++i) {
        QString text = QString::fromUtf8(styles[i].text) + QLatin1Char(' ') + QString::number(styles[i].last);
        if (i == 0)
            text += QStringLiteral(" （既定の表示）");
        Combo2->addItem(text);
    }
    Combo2->setCurrentIndex(0);
}

void frmOption::Option1_Click(int index) {
    if (index < 0 || index >= static_cast<int>(Frame1.size()))
        return;
    Option1[index]->setChecked(true);
    // Only the page in front is shown, so focus never wanders into a page behind it.
    for (int i = 0; i < static_cast<int>(Frame1.size()); ++i)
        Frame1[i]->setVisible(i == index);
    Frame1[index]->raise();
}

void frmOption::Option5_Click(int index) {
    if (index < 0 || index >= static_cast<int>(Frame2.size()))
        return;
    Option5[index]->setChecked(true);
    for (int i = 0; i < static_cast<int>(Frame2.size()); ++i)
        Frame2[i]->setVisible(i == index);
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
    if (text.isEmpty() || !OpenInFileBrowser)
        return;
    const QFileInfo folder(text);
    if (!folder.isDir())
        return;
    OpenInFileBrowser(QUrl::fromLocalFile(folder.absoluteFilePath()));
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
    K_Degit1->setBackColor(Command8[0]->BackColor());
    K_Degit1->setBaseForeColor(Command8[1]->BackColor());
    K_Degit1->setDegitForeColor(Command8[2]->BackColor());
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
    hide();
}
