// The options dialog's sound page: the route-setting and reset sounds, and two sub-pages that share
// one place, for stepping and for the lead-in of a spoken announcement.
#include "options/frm_option.h"
#include "options/option_page_parts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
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

// One sub-page: how to play, then one sound always or one of three chosen by a value.
struct SoundSubPage {
    QGroupBox* frame;
    QGroupBox* mode;
    std::array<QRadioButton*, 2>* modes;
    const char* modeFamily;
    const char* syncCaption;
    const char* asyncCaption;
    int always;      // the Option2 button of the one sound
    int byValue;     // the Option2 button of the three
    int alwaysSound; // the txtSelectSound field of the one sound
    const char* byValueCaption;
    int firstCase;   // the txtSelectSound field for the value 1; 2 and 3 follow
    QLayout* source; // what says where the value comes from
};

QHBoxLayout* soundField(frmOption& o, int i, QWidget* parent) {
    o.txtSelectSound[i] = named(new QLineEdit(parent), indexed("txtSelectSound", i));
    o.cmdSelectSound[i] = dots(parent, indexed("cmdSelectSound", i));
    QObject::connect(o.cmdSelectSound[i], &QPushButton::clicked, &o, [&o, i] { o.cmdSelectSound_Click(i); });
    auto* h = tight(new QHBoxLayout);
    h->addWidget(o.txtSelectSound[i]);
    h->addWidget(o.cmdSelectSound[i]);
    return h;
}

// Room for the column choice of the stepping sounds, kept on both sub-pages so that the fields
// stay in place when switching. Measured when the dialog is first made ready to show: measuring
// the Japanese captions loads their glyphs, which the dialog, hidden from start-up, need not pay
// for until it is opened.
class SourceColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Polish) {
            const QFontMetrics metrics = fontMetrics();
            setFixedWidth(20 + metrics.horizontalAdvance(QStringLiteral("運賃データの")) + 56 +
                          metrics.horizontalAdvance(QStringLiteral("列目のデータが、")) + 16);
        }
        return QWidget::event(e);
    }
};

// The three sounds chosen by a value, right of what says where the value comes from.
QHBoxLayout* caseRows(frmOption& o, const SoundSubPage& s) {
    static const char* const cases[3] = {"「1」の場合", "「2」の場合", "「3」の場合"};
    auto* sourceBox = new SourceColumn(s.frame);
    sourceBox->setLayout(s.source);
    auto* g = tight(new QGridLayout);
    g->setVerticalSpacing(2);
    for (int k = 0; k < 3; ++k) {
        auto* field = soundField(o, s.firstCase + k, s.frame);
        g->addWidget(labelFor(QString::fromUtf8(cases[k]), o.txtSelectSound[s.firstCase + k], s.frame), k, 0,
                     Qt::AlignRight);
        g->addLayout(field, k, 1);
    }
    auto* h = tight(new QHBoxLayout);
    h->addWidget(sourceBox, 0, Qt::AlignTop);
    h->addLayout(g, 1);
    return h;
}

// The long caption sits in a box layout, where it can take the second line it needs.
void buildSubPage(frmOption& o, const SoundSubPage& s) {
    auto* v = new QVBoxLayout(s.frame);
    frameMargins(v);
    v->setSpacing(2);
    auto* m = new QVBoxLayout(s.mode);
    frameMargins(m);
    m->setSpacing(0);
    std::array<QRadioButton*, 2>& modes = *s.modes;
    modes[0] = radio(QString::fromUtf8(s.syncCaption), s.mode, indexed(s.modeFamily, 0));
    modes[1] = radio(QString::fromUtf8(s.asyncCaption), s.mode, indexed(s.modeFamily, 1));
    group(s.mode, {modes[0], modes[1]});
    m->addWidget(modes[0]);
    m->addWidget(modes[1]);
    v->addWidget(s.mode);
    o.Option2[s.always] =
        radio(QStringLiteral("常に右記のサウンドを鳴らす"), s.frame, indexed("Option2", s.always));
    o.Option2[s.always]->setChecked(true);
    auto* row = tight(new QHBoxLayout);
    row->addWidget(o.Option2[s.always]);
    row->addLayout(soundField(o, s.alwaysSound, s.frame), 1);
    v->addLayout(row);
    o.Option2[s.byValue] = radio(QString::fromUtf8(s.byValueCaption), s.frame, indexed("Option2", s.byValue));
    group(s.frame, {o.Option2[s.always], o.Option2[s.byValue]});
    v->addWidget(o.Option2[s.byValue]);
    v->addLayout(caseRows(o, s));
    v->addStretch(1);
}

// Sub-page 1: stepping forward or back, the sound by a column of the fare file.
void steppingSubPage(frmOption& o, QWidget* page) {
    o.Frame2[1] = named(new QGroupBox(QStringLiteral("送り・戻し時のサウンド"), page), indexed("Frame2", 1));
    o.Frame8 = named(new QGroupBox(QStringLiteral("再生方法"), o.Frame2[1]), QStringLiteral("Frame8"));
    o.Combo1 = numberList(o.Frame2[1], QStringLiteral("Combo1"));
    auto* col = tight(new QHBoxLayout);
    col->addSpacing(20);
    o.Label1[2] =
        named(labelFor(QStringLiteral("運賃データの"), o.Combo1, o.Frame2[1]), indexed("Label1", 2));
    col->addWidget(o.Label1[2]);
    col->addWidget(o.Combo1);
    col->addWidget(new QLabel(QStringLiteral("列目のデータが、"), o.Frame2[1]));
    col->addStretch(1);
    buildSubPage(o, {o.Frame2[1], o.Frame8, &o.Option6, "Option6",
                     "同期再生(サウンドが完全に再生された後で運賃切り替え)",
                     "非同期再生(サウンドを再生しながら運賃切り替え)", 0, 1, 7,
                     "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
                     "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）",
                     8, col});
    o.Option6[1]->setChecked(true);
}

// Sub-page 0: the lead-in of a spoken announcement, with groups of its own.
void leadInSubPage(frmOption& o, QWidget* page) {
    o.Frame2[0] = named(new QGroupBox(QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は"
                                                     "以下の設定は意味を持ちません。"),
                                      page),
                        indexed("Frame2", 0));
    o.Frame9 = named(new QGroupBox(QStringLiteral("再生方法"), o.Frame2[0]), QStringLiteral("Frame9"));
    auto* indent = tight(new QHBoxLayout);
    buildSubPage(o, {o.Frame2[0], o.Frame9, &o.Option7, "Option7",
                     "同期再生(サウンドが完全に再生された後で放送開始)",
                     "非同期再生(サウンドを再生しながら放送開始)", 2, 3, 3,
                     "放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
                     "（フラグの内容が1～3以外の場合はサウンドは鳴りません）",
                     4, indent});
    o.Option7[0]->setChecked(true);
}

} // namespace

QWidget* frmOption::buildSoundPage() {
    auto* page = new QWidget(Frame1[4]);
    auto* l = tight(new QGridLayout(page));
    l->setVerticalSpacing(2);
    static const char* const topLabels[2] = {"系統設定時のサウンド：", "リセット時のサウンド："};
    for (int i = 0; i < 2; ++i) {
        auto* field = soundField(*this, i, page);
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

    steppingSubPage(*this, page);
    leadInSubPage(*this, page);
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
