// The options dialog's ticket-preview page: the plug-in and the date printed on the tickets, both
// shown only while the preview is used.
#include "options/frm_option.h"
#include "options/option_page_parts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace opt;

namespace {

QGroupBox* pluginFrame(frmOption& o, QWidget* page) {
    o.Frame10 = named(new QGroupBox(QStringLiteral("整理券プラグイン設定"), page), QStringLiteral("Frame10"));
    QGroupBox* frame = o.Frame10;
    auto* p = new QGridLayout(frame);
    frameMargins(p);
    p->setVerticalSpacing(2);
    o.txtSeiriPlgDir = named(new QLineEdit(frame), QStringLiteral("txtSeiriPlgDir"));
    o.Label2 = named(wrapped(QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、"
                                            "何も入れないでください）："),
                             frame),
                     QStringLiteral("Label2"));
    o.Label2->setBuddy(o.txtSeiriPlgDir);
    o.Command1 = dots(frame, QStringLiteral("Command1"));
    // The cross that clears the choice.
    o.Command11 = named(new QPushButton(QStringLiteral("×"), frame), QStringLiteral("Command11"));
    o.Command11->setFixedWidth(28);
    QObject::connect(o.Command1, &QPushButton::clicked, &o, &frmOption::Command1_Click);
    QObject::connect(o.Command11, &QPushButton::clicked, &o, &frmOption::Command11_Click);
    auto* path = tight(new QHBoxLayout);
    path->addWidget(o.txtSeiriPlgDir);
    path->addWidget(o.Command1);
    path->addWidget(o.Command11);
    p->addWidget(o.Label2, 0, 0, 1, 2);
    p->addLayout(path, 1, 0, 1, 2);
    o.List1 = named(new QListWidget(frame), QStringLiteral("List1"));
    o.Label11 = named(labelFor(QStringLiteral("上記プラグインのプロパティ："), o.List1, frame),
                      QStringLiteral("Label11"));
    o.txtPlginComment = named(new QPlainTextEdit(frame), QStringLiteral("txtPlginComment"));
    o.txtPlginComment->setReadOnly(true);
    o.txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = o.txtPlginComment->palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    o.txtPlginComment->setPalette(grey);
    o.Label13 = named(labelFor(QStringLiteral("上記プラグインの特記事項："), o.txtPlginComment, frame),
                      QStringLiteral("Label13"));
    for (QWidget* box : {static_cast<QWidget*>(o.List1), static_cast<QWidget*>(o.txtPlginComment)})
        box->setFixedHeight(64);
    p->addWidget(o.Label11, 2, 0);
    p->addWidget(o.Label13, 2, 1);
    p->addWidget(o.List1, 3, 0);
    p->addWidget(o.txtPlginComment, 3, 1);
    return frame;
}

QGroupBox* dateFrame(frmOption& o, QWidget* page) {
    o.Frame7 = named(
        new QGroupBox(
            QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), page),
        QStringLiteral("Frame7"));
    QGroupBox* frame = o.Frame7;
    auto* d = new QGridLayout(frame);
    frameMargins(d);
    d->setVerticalSpacing(1);
    o.Option4[0] = radio(QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"),
                         frame, indexed("Option4", 0));
    o.Option4[1] = radio(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), frame,
                         indexed("Option4", 1));
    o.Option4[2] = radio(QStringLiteral("右記の日付に固定"), frame, indexed("Option4", 2));
    o.Option4[0]->setChecked(true);
    group(frame, {o.Option4[0], o.Option4[1], o.Option4[2]});
    o.Label14 = named(wrapped(QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても"
                                             "次回系統設定するまで整理券の日付変更を行いません。"),
                              frame),
                      QStringLiteral("Label14"));
    o.Label14->setContentsMargins(20, 0, 0, 0);
    o.Label10 = named(new QLabel(frame), QStringLiteral("Label10"));
    o.Label10->setFrameShape(QFrame::Box);
    o.Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    o.Label10->setFixedWidth(84);
    o.Command7 = named(new QPushButton(QStringLiteral("日付選択..."), frame), QStringLiteral("Command7"));
    QObject::connect(o.Command7, &QPushButton::clicked, &o, &frmOption::Command7_Click);
    d->addWidget(o.Option4[0], 0, 0, 1, 4);
    d->addWidget(o.Option4[1], 1, 0, 1, 4);
    d->addWidget(o.Label14, 2, 0, 1, 4);
    d->addWidget(o.Option4[2], 3, 0);
    d->addWidget(o.Label10, 3, 1);
    d->addWidget(o.Command7, 3, 2);
    d->setColumnStretch(3, 1);
    return frame;
}

} // namespace

QWidget* frmOption::buildTicketPage() {
    auto* page = new QWidget(Frame1[5]);
    auto* l = tight(new QVBoxLayout(page));
    chkUseSeiriPrev =
        check(QStringLiteral("整理券プレビュー機能を使用する"), page, QStringLiteral("chkUseSeiriPrev"));
    l->addWidget(chkUseSeiriPrev);
    l->addWidget(pluginFrame(*this, page));
    l->addWidget(dateFrame(*this, page));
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
