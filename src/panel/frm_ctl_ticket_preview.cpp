// The control panel's ticket preview: the widening button, the ticket picture with its copy menu,
// the company list, and the preview step of showing a stop.
#include "forms/forms.h"
#include "forms/option_window.h"
#include "forms/route_state.h"
#include "options/option_flags.h"
#include "panel/frm_ctl.h"
#include "platform/clock.h"
#include "platform/twips.h"
#include "reslib/plugin_host.h"
#include "ticket/preview_rules.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

namespace {

// The panel's outer widths, narrow and wide; the client area is narrower by the window's frame.
constexpr int kNarrowOuterWidth = 5385;
constexpr int kWideOuterWidth = 9000;

// The width of the window manager's frame around the panel, left and right, as the window system
// knows it now (a widget's own frame geometry is brought up to date only when it moves or resizes).
int frameWidth(const QWidget* panel) {
    if (const QWindow* w = panel->windowHandle()) {
        const QMargins m = w->frameMargins();
        return m.left() + m.right();
    }
    return panel->frameGeometry().width() - panel->width();
}

// The panel's width is set for its outer edge, which includes the window manager's frame. Before the
// panel is framed the frame counts as nothing, so a width set then (a saved ">>" restored at start)
// is set again once the frame is known. That waits until the panel has stopped moving and resizing
// for a moment: a resize sent while the window manager is still placing the panel would carry a
// place the toolkit has not heard back yet, and put the panel there.
class OuterWidthKeeper final : public QObject {
public:
    explicit OuterWidthKeeper(frmCtl* panel) : QObject(panel), panel_(panel) {
        setObjectName(QStringLiteral("OuterWidthKeeper"));
        settled_.setSingleShot(true);
        settled_.setInterval(150);
        connect(&settled_, &QTimer::timeout, this, [this] {
            if (frameWidth(panel_) != frameUsed)
                panel_->Check4_Click();
        });
        panel->installEventFilter(this);
    }
    // Whether the width was set at all (the panel's first width is its own design), and for which
    // frame's width.
    bool set = false;
    int frameUsed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            if (watched == panel_ && set && frameWidth(panel_) != frameUsed)
                settled_.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    frmCtl* panel_;
    QTimer settled_;
};

} // namespace

TicketPicture::TicketPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TicketPicture::Cls() {
    if (Image.size() != size())
        Image = QImage(size(), QImage::Format_RGB32);
    Image.fill(Qt::white);
}

void TicketPicture::setPictureSize(int width, int height) {
    resize(width, height);
    // The ticket of the last preview step stays until the next one clears it; a new size keeps what
    // still fits, on white.
    if (Image.size() != size()) {
        QImage resized(size(), QImage::Format_RGB32);
        resized.fill(Qt::white);
        QPainter(&resized).drawImage(0, 0, Image);
        Image = resized;
    }
    update();
}

void TicketPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, Image);
}

void TicketPicture::mousePressEvent(QMouseEvent* e) {
    // Button values as the handlers know them: 1 left, 2 right, 4 middle.
    int button = 0;
    if (e->button() == Qt::LeftButton)
        button = 1;
    else if (e->button() == Qt::RightButton)
        button = 2;
    else if (e->button() == Qt::MiddleButton)
        button = 4;
    emit MouseDown(button, e->position().toPoint());
}

void frmCtl::buildTicketPreview() {
    Check4->setFocusPolicy(Qt::NoFocus);
    Label4 = new QLabel(QStringLiteral("整理券プレビュー"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->move(twips::point(5370, 135));
    Label4->setAttribute(Qt::WA_TranslucentBackground);
    QPalette white = Label4->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label4->setPalette(white);
    // Sized to its text when the panel is first shown, as a child never resized is; measured now, it
    // would wait for the system's font list, still being read while the panel is made.

    picSeirikenPrev = new TicketPicture(this);
    picSeirikenPrev->setObjectName(QStringLiteral("picSeirikenPrev"));
    picSeirikenPrev->setGeometry(twips::rect(5415, 390, 3300, 1395));
    picSeirikenPrev->Cls();
    connect(picSeirikenPrev, &TicketPicture::MouseDown, this, &frmCtl::picSeirikenPrev_MouseDown);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    const QRect combo = twips::rect(5430, 2160, 3000, 300);
    Combo1->move(combo.topLeft());
    Combo1->setFixedWidth(combo.width());
    // The keys stay with the panel's driving keys; the list is chosen with the mouse.
    Combo1->setFocusPolicy(Qt::NoFocus);

    MnuHide = new QMenu(QStringLiteral("MnuHide"), this);
    MnuHide->setObjectName(QStringLiteral("MnuHide"));
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
    MnuHideCopy->setObjectName(QStringLiteral("MnuHideCopy"));
    connect(MnuHideCopy, &QAction::triggered, this, &frmCtl::MnuHideCopy_Click);
    new OuterWidthKeeper(this);
}

void frmCtl::Check4_Click() {
    const bool wide = Check4->isChecked();
    // The frame's width is known once a window manager has framed the panel; until then the outer
    // width is the client's.
    const int frame = frameWidth(this);
    if (auto* keeper =
            findChild<OuterWidthKeeper*>(QStringLiteral("OuterWidthKeeper"), Qt::FindDirectChildrenOnly)) {
        keeper->set = true;
        keeper->frameUsed = frame;
    }
    setFixedWidth(twips::toPx(wide ? kWideOuterWidth : kNarrowOuterWidth) - frame);
    Check4->setText(wide ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(wide ? QStringLiteral("整理券プレビューを隠します")
                            : QStringLiteral("整理券プレビューを開きます"));
}

void frmCtl::setTicketPictureSize(int width, int height) {
    picSeirikenPrev->setPictureSize(width, height);
}

void frmCtl::picSeirikenPrev_MouseDown(int button, const QPoint& at) {
    if (button == 2)
        MnuHide->popup(picSeirikenPrev->mapToGlobal(at));
}

void frmCtl::MnuHideCopy_Click() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picSeirikenPrev->Image);
}

void frmCtl::RefreshTicketPreview(int n) {
    forms::OptionWindow& o = forms::frmOption();
    const route::StopRecord& stop = forms::RouteTable()(n);
    ticket::PreviewInputs in;
    in.stopName = stop.Name;
    in.ticketNumber = stop.TicketNumber;
    in.row = static_cast<int16_t>(n);
    in.routeNumberText = forms::routeState().RouteNumberText;
    in.companyListIndex = opt::ListIndex(Combo1);
    in.dateOption = opt::IsSelected(o.Option4[0])   ? ticket::DateOption::EachPrint
                    : opt::IsSelected(o.Option4[1]) ? ticket::DateOption::AtRouteSet
                                                    : ticket::DateOption::Fixed;
    in.routeSetDate = TicketDateText;
    in.fixedDate = o.Label10->text();
    in.now = platform::clock().now();
    const ticket::TicketArguments a = ticket::PreviewArguments(in);

    picSeirikenPrev->Cls();
    if (opt::IsTicked(o.chkUseSeiriPrev)) {
        reslib::seirikenDrawer().DrawSeiriken(o.txtSeiriPlgDir->text(), &picSeirikenPrev->Image, a.stopName,
                                              a.dateText, a.timeText, a.route, a.ticketNumber, a.row,
                                              a.companyIndex);
    }
    picSeirikenPrev->update();
}
