// The options dialog's first two pages: the data folders, and the ticket-number labels with the
// panel pictures.
#include "options/color_button.h"
#include "options/frm_option.h"
#include "options/option_page_parts.h"
#include "platform/colors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace opt;

namespace {

// The label colours and numbering, greyed while the board does not number its labels.
QFrame* ticketLabelFrame(frmOption& o, QWidget* page) {
    o.Frame3 = named(new QFrame(page), QStringLiteral("Frame3"));
    o.Frame3->setFrameShape(QFrame::StyledPanel);
    auto* f = new QGridLayout(o.Frame3);
    frameMargins(f);
    o.Label15 = named(
        wrapped(QStringLiteral(
                    "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
                o.Frame3),
        QStringLiteral("Label15"));
    f->addWidget(o.Label15, 0, 0, 1, 2);
    o.Label4[1] = named(new QLabel(QStringLiteral("整理券番号のバックライトカラー(文字色)"), o.Frame3),
                        indexed("Label4", 1));
    f->addWidget(o.Label4[1], 1, 0);
    auto* colours = tight(new QHBoxLayout);
    static const char* const states[3] = {"OFF：", "ON1：", "ON2："};
    for (int i = 0; i < 3; ++i) {
        o.Command5[i] = colorButton(o.Frame3, indexed("Command5", i), colors::RGB(205, 209, 134));
        o.Label4[2 + i] =
            named(labelFor(QString::fromUtf8(states[i]), o.Command5[i], o.Frame3), indexed("Label4", 2 + i));
        colours->addWidget(o.Label4[2 + i]);
        colours->addWidget(o.Command5[i]);
        colours->addSpacing(4);
        QObject::connect(o.Command5[i], &QPushButton::clicked, &o, [&o, i] { o.Command5_Click(i); });
    }
    colours->addStretch(1);
    f->addLayout(colours, 1, 1);
    o.Combo2 = named(new QComboBox(o.Frame3), QStringLiteral("Combo2"));
    o.Label4[5] =
        named(labelFor(QStringLiteral("整理券番号表示設定"), o.Combo2, o.Frame3), indexed("Label4", 5));
    f->addWidget(o.Label4[5], 2, 0);
    f->addWidget(o.Combo2, 2, 1, Qt::AlignLeft);
    o.Check2 = check(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), o.Frame3, QStringLiteral("Check2"));
    f->addWidget(o.Check2, 3, 0, 1, 2);
    return o.Frame3;
}

// The built-in or user picture for each backlight state, shown only while chosen one by one.
QHBoxLayout* pictureFrames(frmOption& o) {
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
        QGroupBox* frame =
            named(new QGroupBox(QString::fromUtf8(pf.caption), o.Frame4), indexed("Frame6", i));
        o.Frame6[i] = frame;
        auto* g = new QGridLayout(frame);
        frameMargins(g);
        o.Option3[pf.builtIn] = radio(QStringLiteral("内蔵"), frame, indexed("Option3", pf.builtIn));
        o.Option3[pf.user] = radio(QStringLiteral("ユーザーパネル"), frame, indexed("Option3", pf.user));
        o.Option3[pf.builtIn]->setChecked(true);
        group(frame, {o.Option3[pf.builtIn], o.Option3[pf.user]});
        o.txtSelectPanel[i] = named(new QLineEdit(frame), indexed("txtSelectPanel", i));
        o.Command6[i] = dots(frame, indexed("Command6", i));
        g->addWidget(o.Option3[pf.builtIn], 0, 0, 1, 2);
        g->addWidget(o.Option3[pf.user], 1, 0, 1, 2);
        g->addWidget(o.txtSelectPanel[i], 2, 0);
        g->addWidget(o.Command6[i], 2, 1);
        keepRoomWhenHidden(frame);
        frames->addWidget(frame);
        QObject::connect(o.Command6[i], &QPushButton::clicked, &o, [&o, i] { o.Command6_Click(i); });
    }
    // Per-state pictures only matter while they are chosen one by one.
    QObject::connect(o.Option3[0], &QRadioButton::toggled, &o, [&o](bool automatic) {
        for (QGroupBox* f : o.Frame6)
            showAndEnable(f, !automatic);
    });
    for (QGroupBox* f : o.Frame6)
        showAndEnable(f, false);
    return frames;
}

// The yellow bar marks the first line of the note; it sits behind the text in the same cell.
QWidget* pictureNote(frmOption& o) {
    auto* note = new QWidget(o.Frame4);
    auto* n = tight(new QGridLayout(note));
    o.Label12 = named(new QLabel(note), QStringLiteral("Label12"));
    o.Label12->setAutoFillBackground(true);
    QPalette yellow = o.Label12->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    o.Label12->setPalette(yellow);
    o.Label12->setFixedHeight(o.Label12->fontMetrics().lineSpacing());
    o.Label5[1] = named(wrapped(QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                                               "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                                               "逆に小さいパネルの場合は左上から表示され、"
                                               "余白部分はグレーになりますのでご注意ください。"),
                                note),
                        indexed("Label5", 1));
    o.Label5[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    n->addWidget(o.Label12, 0, 0, Qt::AlignTop);
    n->addWidget(o.Label5[1], 0, 0);
    return note;
}

QGroupBox* panelPictureFrame(frmOption& o, QWidget* page) {
    o.Frame4 = named(new QGroupBox(QStringLiteral("本体パネル"), page), QStringLiteral("Frame4"));
    auto* p = new QVBoxLayout(o.Frame4);
    frameMargins(p);
    auto* how = tight(new QHBoxLayout);
    o.Option3[0] =
        radio(QStringLiteral("内蔵しているパネルを自動で割り当てる"), o.Frame4, indexed("Option3", 0));
    o.Option3[1] = radio(QStringLiteral("個別に設定する"), o.Frame4, indexed("Option3", 1));
    o.Option3[0]->setChecked(true);
    group(o.Frame4, {o.Option3[0], o.Option3[1]});
    how->addWidget(o.Option3[0]);
    how->addWidget(o.Option3[1]);
    how->addStretch(1);
    p->addLayout(how);
    p->addLayout(pictureFrames(o));
    p->addWidget(pictureNote(o));
    return o.Frame4;
}

} // namespace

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
    l->addWidget(ticketLabelFrame(*this, page));
    connect(Check1, &QCheckBox::toggled, Frame3, &QWidget::setEnabled);
    l->addWidget(panelPictureFrame(*this, page));
    l->addStretch(1);
    return page;
}
