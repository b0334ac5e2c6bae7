#include "board/form1.h"

#include "board/board_layout.h"
#include "board/builtin_panel.h"
#include "board/fare_rules.h"
#include "board/lamp_shape.h"
#include "board/lcd_face.h"
#include "board/lcd_layout.h"
#include "board/page_options.h"
#include "board/strip_screen.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "controls/digit/k_degit.h"
#include "forms/forms.h"
#include "forms/option_window.h"
#include "forms/panel_window.h"
#include "forms/route_state.h"
#include "options/mdl604_000.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/font_list.h"
#include "platform/fonts.h"
#include "platform/object_names.h"
#include "platform/program_name.h"
#include "platform/screens.h"
#include "platform/twips.h"
#include "route/fare_file.h"
#include "route/stop_names_file.h"
#include "settings/mdl_ini_io.h"
#include "settings/settings_location.h"
#include "settings/settings_record.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <cerrno>
#include <cstdio>

namespace {

static_assert(board::kLampDark == colors::RGB(164, 0, 4) && board::kLampBright == colors::RGB(255, 0, 0));

using platform::indexed;

} // namespace

Form1::Form1(QWidget* parent) : BoardWindow(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(twips::size(10665, 3405));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    createFace();
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer1.setInterval(1000);
    connect(&Timer1, &platform::BoardTimer::Timer, this, &Form1::Timer1_Timer);
    connect(&Timer2, &platform::BoardTimer::Timer, this, &Form1::Timer2_Timer);
    layoutControls();
    lcd_ = new LcdFace(this);
    lcd_->hide();
    // A new text on the stop-name line is also how a new look reaches the board (options applied).
    connect(ChimeiCtl, &ChimeiCtl_BT::chimeiChanged, this, &Form1::refreshLcdColours);
}

Form1::~Form1() = default;

void Form1::layoutControls() {
    layoutCells();
    layoutLamps();
    layoutStrip();
    layoutTicketLabels();
    layoutPictureHolders();
}

// The forty fare cells with the hidden spare, and the (hidden) clock.
void Form1::layoutCells() {
    for (int i = 0; i <= 40; ++i) {
        Degit[i] = new K_Degit(face());
        Degit[i]->setObjectName(indexed("Degit", i));
        connect(Degit[i], &K_Degit::DblClick, this, [this, i] { Degit_DblClick(i); });
        if (i == 0) {
            Degit[i]->setGeometry(board::layout::Pixels(board::layout::kSpareCell));
            Degit[i]->hide();
        } else {
            Degit[i]->setGeometry(board::layout::Pixels(board::layout::Cell(i)));
        }
    }
    static const int clockLefts[2] = {5445, 5850};
    for (int i = 0; i < 2; ++i) {
        TimeDegit[i] = new K_Degit(face());
        TimeDegit[i]->setObjectName(indexed("TimeDegit", i));
        TimeDegit[i]->setKeta(2);
        TimeDegit[i]->setGeometry(twips::rect(clockLefts[i], -105, 390, 300));
        TimeDegit[i]->hide();
    }
}

void Form1::layoutLamps() {
    for (int i = 0; i <= 20; ++i) {
        shpNumLamp[i] = new LampShape(face());
        shpNumLamp[i]->setObjectName(indexed("shpNumLamp", i));
        if (i == 0) {
            shpNumLamp[i]->setGeometry(board::layout::Pixels(board::layout::kSpareLamp));
            shpNumLamp[i]->setBackColor(colors::RGB(255, 255, 0));
            shpNumLamp[i]->hide();
        } else {
            shpNumLamp[i]->setGeometry(board::layout::Pixels(board::layout::Lamp(i)));
            shpNumLamp[i]->setBackColor(i == 1 ? board::kLampDark : colors::RGB(128, 0, 0));
        }
    }
}

void Form1::layoutStrip() {
    ChimeiCtl = new ChimeiCtl_BT(face());
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    ChimeiCtl->setGeometry(board::layout::Pixels(board::layout::kStrip));
    // The board's strip is flat, with warm dots.
    ChimeiCtl_BT::StoredProperties strip;
    strip.ForeColor = colors::RGB(255, 192, 128);
    strip.Appearance = 0;
    ChimeiCtl->ReadProperties(strip);
}

void Form1::layoutTicketLabels() {
    // The ticket-number labels lie beyond the right edge on this board: the panel picture prints
    // the numbers instead. The forty numbers share one palette object, set up once.
    QPalette numberPalette = face()->palette();
    numberPalette.setColor(QPalette::WindowText, colors::toQColor(colors::RGB(205, 209, 134)));
    for (int i = 0; i <= 40; ++i) {
        auto* l = new QLabel(face());
        l->setObjectName(indexed("lblSeiriNum", i));
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->hide();
        if (i == 0) {
            l->setFont(fonts::make(fonts::kPGothic, 11.25, true));
            l->setStyleSheet(QStringLiteral("color: white;"));
        } else {
            l->setFont(fonts::make(fonts::kNum5, 12, true));
            l->setPalette(numberPalette);
            l->setGeometry(board::layout::Pixels(board::layout::Label(i)));
        }
        lblSeiriNum[i] = l;
    }
}

void Form1::layoutPictureHolders() {
    static const int holderTops[3] = {4110, 4200, 4650};
    for (int i = 0; i < 3; ++i) {
        imgRes[i] = new QLabel(face());
        imgRes[i]->setObjectName(indexed("imgRes", i));
        imgRes[i]->move(0, twips::toPx(holderTops[i]));
        imgRes[i]->hide();
    }
    imgRes[0]->setPixmap(QPixmap::fromImage(board::BuiltinPanelPicture()));
}

void Form1::Form_Load() {
    // 1. Fare cells in the board's face, blank.
    for (int i = 1; i <= 40; ++i) {
        Degit[i]->setDegitStyle(2);
        Degit[i]->ResetDegit(false);
    }
    // The fonts the first paint draws with, the cells' faces and the ticket numbers' (which the
    // settings may show) besides: fontconfig's answers about them are worked out on the font-list
    // reader meanwhile.
    QList<QFont> drawnBesides{lblSeiriNum[1]->font()};
    for (int i = 1; i <= 40; ++i)
        drawnBesides.append(Degit[i]->FaceAskedFor());
    platform::AnswerFontsAhead({this, &forms::frmCtl()}, drawnBesides);
    // 2. Built-in defaults; the first touch of an option loads the options dialog.
    mdl604_000::SetDefaults();
    // 3. The options dialog stays hidden.
    forms::frmOption();
    // 4. The control panel, modeless; its own load runs now.
    forms::frmCtl().Form_Load();
    forms::frmCtl().show();
    // 5. A one-time raise, not an always-on-top setting.
    forms::frmCtl().raise();
    // 6, 7. Board at the top-left corner, panel at the bottom-right corner of the screen.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    move(s.topLeft());
    forms::frmCtl().placeAtBottomRight(s);
    // 8. Rounded corners (at the size the user chose last); the shape belongs to the window from
    // now on.
    const board::BoardSettings view =
        board::ReadBoardSettings(settings::BoardViewFile(platform::ExecutableBaseName()));
    zoom_ = view.zoom;
    faceKind_ = view.face;
    lcd_->setLanguageSeconds(view.languageSeconds);
    applyView();
    // 9.
    update();
    // 10.
    mdlIniIo::ReadIniInfo();
}

QRegion Form1::roundedShape(const QRect& client, int factor) {
    // A rounded rectangle from (0, 0) to (right, bottom) with a 7 x 7 pixel corner ellipse.
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, client.width(), client.height()), 3.5 * factor, 3.5 * factor);
    return QRegion(path.toFillPolygon().toPolygon());
}

void Form1::DeleteRgn() {
    // The shape was handed to the window at start-up and goes away with it; the board keeps no
    // region of its own to delete.
}

void Form1::GetFormInfo(settings::SettingsRecord& r) {
    // Full screen, the board keeps the place it will go back to.
    const QPoint at = fullScreen_ ? normalPos_ : frameGeometry().topLeft();
    r.BoardLeft = twips::fromPx(at.x());
    r.BoardTop = twips::fromPx(at.y());
}

void Form1::SetFormInfo(const settings::SettingsRecord& r) {
    const QPoint saved(twips::toPx(r.BoardLeft), twips::toPx(r.BoardTop));
    // A place on a screen unplugged since the last run would leave the board out of reach: it then
    // stays where start-up put it.
    if (platform::ReachableOnScreens(QRect(saved, frameGeometry().size())))
        move(saved);
}

void Form1::setPicture(const QImage& picture) {
    // Kept in a format the face takes in one copy (the same pixels); any other would be converted
    // span by span at every paint.
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        picture_ = picture;
        break;
    default:
        picture_ = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                     : QImage::Format_RGB32);
    }
    face()->update();
}

void Form1::Degit_DblClick(int index) {
    K_Degit* cell = Degit[static_cast<size_t>(index)];
    if (!cell->UserSet())
        return;
    forms::PanelWindow& panel = forms::frmCtl();
    panel.setEnabled(false);
    if (cell->ShowSetDlg() == 1) {
        const qint16 zeroMode = cell->ZeroMode(), shift = cell->Shift(), fillZero = cell->FillZero();
        for (int i = 1; i <= 40; ++i) {
            const QVariant value = Degit[i]->Value();
            Degit[i]->setShift(shift);
            Degit[i]->setFillZero(fillZero);
            Degit[i]->setZeroMode(zeroMode);
            Degit[i]->setValue(value);
        }
    }
    panel.setEnabled(true);
}

bool Form1::Is41To60Data(int n) const {
    return board::HasFares41To60(forms::RouteTable()(n));
}

void Form1::ShowStopPage(int n, board::Page page, int startSection) {
    const route::StopRecord& stop = forms::RouteTable()(n);
    const board::PageOptions options = board::CurrentPageOptions();
    const board::FarePage fares = board::FillPage(stop, page, startSection, options.lateNight);
    for (int i = 1; i <= 40; ++i) {
        if (i <= 20 && fares.lamps[static_cast<size_t>(i)])
            shpNumLamp[i]->setBackColor(*fares.lamps[static_cast<size_t>(i)]);
        if (fares.cells[static_cast<size_t>(i)])
            Degit[i]->setValue(*fares.cells[static_cast<size_t>(i)]);
    }
    for (const board::CellValue& digit :
         board::InformationDigits(options.digits, stop, n, forms::routeState().RouteNumberText))
        Degit[static_cast<size_t>(digit.cell)]->setValue(digit.value);
    // Behind the LED face the colour face only notes the page; it is drawn once it is chosen.
    lcdPending_ = PendingLcdStop{n, page, options.lateNight};
    if (faceKind_ == board::FaceKind::Lcd)
        showLcdStop();
}

void Form1::showLcdStop() {
    if (!lcdPending_)
        return;
    const auto [n, page, lateNight] = *lcdPending_;
    lcdPending_.reset();
    const forms::RouteState& st = forms::routeState();
    const route::StopRecord& stop = forms::RouteTable()(n);
    LcdFace::Stop s;
    s.name = stop.Name;
    s.destination = st.StopCount >= 1 ? forms::RouteTable()(st.StopCount).Name : QString();
    s.routeNumber = route::RouteBaseName(st.RouteNumberText);
    s.ticketNumber = stop.TicketNumber;
    s.page = page;
    s.twoPages = Is41To60Data(n);
    const board::lcd::PageTickets tickets = board::lcd::TicketsOnPage(stop, page);
    s.firstTicket = tickets.first;
    s.lateNight = lateNight;
    // The cells' zero rule, which a double-click gives all of them alike.
    const qint16 zeroMode = Degit[1]->ZeroMode();
    for (int t = tickets.first; t < tickets.first + tickets.count; ++t)
        s.fares.push_back(board::lcd::FareText(stop.Fares(t), lateNight, zeroMode));
    refreshLcdColours();
    lcd_->showStop(s);
}

void Form1::refreshLcdColours() {
    lcd_->setColours(
        {colors::toQColor(ChimeiCtl->ForeColor()), colors::toQColor(Degit[1]->DegitForeColor())});
}

void Form1::loadStopNames() {
    const forms::RouteState& st = forms::routeState();
    route::StopNamesRead read =
        route::ReadStopNames(route::StopNamesPath(forms::frmOption().Text2[0]->text(), st.RouteNumberText));
    if (!read.error.isEmpty())
        std::fprintf(stderr, "%s: stop names in Japanese only: %s\n", program_invocation_short_name,
                     qPrintable(read.error));
    lcd_->setStopNames(std::move(read.names));
}

void Form1::lampTest() {
    for (int i = 1; i <= 40; ++i)
        Degit[i]->ResetDegit(true);
    // The route was just read: its names in other languages come with it.
    loadStopNames();
    const forms::RouteState& st = forms::routeState();
    lcdPending_.reset();
    refreshLcdColours();
    lcd_->showTestPattern(ChimeiCtl->chimei(), route::RouteBaseName(st.RouteNumberText),
                          st.StopCount >= 1 ? forms::RouteTable()(st.StopCount).Name : QString());
}

void Form1::blankFace() {
    for (int i = 1; i <= 40; ++i)
        Degit[i]->ResetDegit(false);
    lcdPending_.reset();
    lcd_->blank();
}

void Form1::Timer2_Timer() {
    forms::RouteState& st = forms::routeState();
    // Every tick fills all forty cells, the sections below the start included.
    ShowStopPage(st.PagedStopRow, st.Show41To60Next ? board::Page::Tickets41To60 : board::Page::Tickets1To40,
                 1);
    st.Show41To60Next = !st.Show41To60Next;
}

void Form1::Timer1_Timer() {
    const QString t = platform::clock().now().time().toString(QStringLiteral("HH:mm:ss"));
    TimeDegit[0]->setValue(t.mid(0, 2).toInt());
    TimeDegit[1]->setValue(t.mid(3, 2).toInt());
}

void Form1::closeEvent(QCloseEvent* e) {
    // Closing the board from outside (taskbar, window manager) asks the panel's quit question.
    e->ignore();
    forms::frmCtl().QueryUnload();
}
