// The page "整理券プレビュー" and the control panel's ticket preview, through the real windows.
#include "forms/route_state.h"
#include "options/frm_option.h"
#include "panel/frm_ctl.h"
#include "reslib/plugin_host.h"
#include "ticket/plugin_cache.h"
#include "settings/mdl_ini_io.h"
#include "settings/settings_record.h"
#include "support/file_dialog_answers.h"
#include "support/session_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

const QString kBarcode = QStringLiteral(FAREBOARD_DEMO_DIR "/plugins/barcode.4SP");
const QString kClassic = QStringLiteral(FAREBOARD_DEMO_DIR "/plugins/classic.4SP");

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList items(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

class PluginPage : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        startProgram();
        // The plug-in's frame is usable while the preview is ticked.
        options().chkUseSeiriPrev->setChecked(true);
    }
    // Presses "..." and answers the file dialog with file, or cancels it when file is empty.
    void choose(const QString& file) {
        dialogs.onModal = [=](QDialog* d) {
            auto* f = qobject_cast<QFileDialog*>(d);
            EXPECT_NE(f, nullptr);
            if (!f)
                return int(QDialog::Rejected);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("プラグインの選択"));
            EXPECT_EQ(f->nameFilters(), QStringList{QStringLiteral("整理券プラグイン(*.4SP)")});
            if (file.isEmpty())
                return int(QDialog::Rejected);
            f->selectFile(file);
            return pressAccept(f);
        };
        options().Command1->click();
        dialogs.onModal = nullptr;
    }
};

TEST_F(PluginPage, ChoosingAPluginListsItsPropertiesNotesAndCompanies) {
    choose(kBarcode);
    frmOption& o = options();
    EXPECT_EQ(o.txtSeiriPlgDir->text(), kBarcode);
    ASSERT_EQ(o.List1->count(), 10);
    EXPECT_EQ(o.List1->item(5)->text(), QStringLiteral("バーコード本数 ---> 2"));
    EXPECT_EQ(o.List1->item(8)->text(), QStringLiteral("停留所認識範囲 ---> 1 ～ 301"));
    EXPECT_TRUE(
        o.txtPlginComment->toPlainText().startsWith(QStringLiteral("バーコード付きの整理券です。\n")));
    EXPECT_EQ(panel().picSeirikenPrev->size(), QSize(224, 112));
    const QStringList three = {QStringLiteral("みなと交通"), QStringLiteral("山の手バス"),
                               QStringLiteral("森の里観光バス")};
    EXPECT_EQ(items(panel().Combo1), three);

    // The same again replaces the company list instead of adding to it.
    panel().Combo1->setCurrentIndex(2);
    choose(kBarcode);
    EXPECT_EQ(items(panel().Combo1), three);

    // No company switch: six lines and an empty company list.
    choose(kClassic);
    EXPECT_EQ(o.txtSeiriPlgDir->text(), kClassic);
    ASSERT_EQ(items(o.List1).size(), 6);
    EXPECT_EQ(o.List1->item(5)->text(), QStringLiteral("社名切り替え:---> 不可"));
    EXPECT_EQ(panel().Combo1->count(), 0);
    EXPECT_EQ(panel().picSeirikenPrev->size(), QSize(220, 93));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PluginPage, TheNotesShowAsTheBoxWouldShowThemFilledItself) {
    choose(kBarcode);
    frmOption& o = options();
    o.show();
    QCoreApplication::processEvents();
    const QImage filled = o.txtPlginComment->grab().toImage();
    const int scroll = o.txtPlginComment->verticalScrollBar()->maximum();
    o.txtPlginComment->setPlainText(o.txtPlginComment->toPlainText());
    QCoreApplication::processEvents();
    EXPECT_EQ(o.txtPlginComment->grab().toImage(), filled);
    EXPECT_EQ(o.txtPlginComment->verticalScrollBar()->maximum(), scroll);
    EXPECT_GT(scroll, 0) << "the notes fit the box: the test shows less";
    o.hide();
}

TEST_F(PluginPage, CancelKeepsEverythingAndABadFileKeepsAllButTheCompanies) {
    choose(kBarcode);
    frmOption& o = options();
    const QStringList list = items(o.List1);
    const QString notes = o.txtPlginComment->toPlainText();

    choose(QString());
    EXPECT_EQ(o.txtSeiriPlgDir->text(), kBarcode);
    EXPECT_EQ(items(o.List1), list);
    EXPECT_EQ(o.txtPlginComment->toPlainText(), notes);
    EXPECT_EQ(panel().Combo1->count(), 3);
    EXPECT_TRUE(dialogs.messages.empty());

    QFile bad(dir.filePath(QStringLiteral("bad.4SP")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("format = 1\n[ticket]\nwidth = 5000\nheight = 10\n");
    bad.close();
    choose(bad.fileName());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].prompt,
              QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("プラグインロードエラー"));
    EXPECT_EQ(dialogs.messages[0].style & 0x70, int(vb::vbCritical));
    EXPECT_EQ(o.txtSeiriPlgDir->text(), kBarcode);
    EXPECT_EQ(items(o.List1), list);
    EXPECT_EQ(o.txtPlginComment->toPlainText(), notes);
    EXPECT_EQ(panel().Combo1->count(), 0);
    EXPECT_EQ(panel().picSeirikenPrev->size(), QSize(224, 112));
}

TEST_F(PluginPage, NotesAndCompaniesCrossTheLibraryInCodePage932) {
    QFile file(dir.filePath(QStringLiteral("euro.4SP")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("format = 1\nnotes = \"運賃は€で\"\ncompanies = [\"€バス\", \"山の手バス\"]\n"
               "[ticket]\nwidth = 50\nheight = 20\n[[item]]\nkind = \"rect\"\nbox = [0, 0, 5, 5]\n");
    file.close();
    choose(file.fileName());
    EXPECT_EQ(options().txtPlginComment->toPlainText(), QStringLiteral("運賃は?で"));
    EXPECT_EQ(items(panel().Combo1), QStringList({QStringLiteral("?バス"), QStringLiteral("山の手バス")}));
    EXPECT_EQ(panel().Combo1->currentIndex(), 0);
}

TEST_F(PluginPage, TheCrossClearsThePageButNotThePanel) {
    choose(kBarcode);
    options().Command11->click();
    EXPECT_TRUE(options().txtSeiriPlgDir->text().isEmpty());
    EXPECT_EQ(options().List1->count(), 0);
    EXPECT_TRUE(options().txtPlginComment->toPlainText().isEmpty());
    EXPECT_EQ(panel().Combo1->count(), 3);
    EXPECT_EQ(panel().picSeirikenPrev->size(), QSize(224, 112));
}

TEST_F(PluginPage, UntickedPreviewHidesBothFramesButKeepsAndSavesTheirValues) {
    frmOption& o = options();
    EXPECT_FALSE(o.Frame10->isHidden());
    EXPECT_FALSE(o.Frame7->isHidden());
    choose(kBarcode);
    o.Option4[2]->setChecked(true);
    o.chkUseSeiriPrev->setChecked(false);
    for (QGroupBox* f : {o.Frame10, o.Frame7}) {
        EXPECT_TRUE(f->isHidden());
        EXPECT_FALSE(f->isEnabled());
    }
    settings::SettingsRecord r;
    o.GetOptionInfo(r);
    EXPECT_EQ(r.UseSeiriPrev, 0);
    EXPECT_EQ(r.PluginPath, kBarcode);
    EXPECT_EQ(r.DateFixed, -1);
    EXPECT_EQ(r.FixedDate, o.Label10->text());
}

TEST_F(PluginPage, ASavedPathIsCheckedAgainAtRestoreAndAnUnusableOneIsSilent) {
    frmOption& o = options();
    settings::SettingsRecord r;
    r.PluginPath = kBarcode;
    o.SetOptionInfo(r);
    EXPECT_EQ(o.List1->count(), 10);
    EXPECT_EQ(panel().Combo1->count(), 3);

    o.List1->clear();
    r.PluginPath = dir.filePath(QStringLiteral("gone.4SP"));
    o.SetOptionInfo(r);
    EXPECT_EQ(o.List1->count(), 0);
    EXPECT_EQ(panel().picSeirikenPrev->size(), QSize(224, 112));
    EXPECT_TRUE(dialogs.messages.empty());
}

struct DrawCall {
    QString path, stop, date, time;
    int32_t route;
    int16_t ticket, row, company;
    QSize size;
};

class RecordingDrawer final : public reslib::SeirikenDrawer {
public:
    void DrawSeiriken(const QString& path, QImage* dc, const QString& stopName, const QString& dateText,
                      const QString& timeText, int32_t route, int16_t ticketNumber, int16_t row,
                      int16_t companyIndex) override {
        calls.push_back(
            {path, stopName, dateText, timeText, route, ticketNumber, row, companyIndex, dc->size()});
        dc->setPixel(0, 0, qRgb(0, 0, 0));
    }
    std::vector<DrawCall> calls;
};

class Preview : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        startProgram();
        reslib::setSeirikenDrawer(&drawer);
        forms::RouteState& st = forms::routeState();
        st.StartSection = 1;
        st.StopCount = 2;
        st.RouteNumberText = QStringLiteral("00012");
        forms::RouteTable()(2).Name = QStringLiteral("市民病院前");
        forms::RouteTable()(2).TicketNumber = 7;
        options().chkUseSeiriPrev->setChecked(true);
        options().txtSeiriPlgDir->setText(QStringLiteral("/where/ever.4SP"));
    }
    void TearDown() override {
        reslib::setSeirikenDrawer(nullptr);
        SessionTest::TearDown();
    }
    RecordingDrawer drawer;
};

TEST_F(Preview, EachStopHandsTheNineValuesOver) {
    clock.time = QDateTime(QDate(2008, 1, 14), QTime(13, 4, 5));
    panel().TicketDateText = QStringLiteral("01-01-2008");
    panel().DispData(2);
    ASSERT_EQ(drawer.calls.size(), 1u);
    const DrawCall& c = drawer.calls[0];
    EXPECT_EQ(c.path, QStringLiteral("/where/ever.4SP"));
    EXPECT_EQ(c.size, panel().picSeirikenPrev->size());
    EXPECT_EQ(c.stop, QStringLiteral("市民病院前"));
    EXPECT_EQ(c.date, QStringLiteral("01-14-2008"));
    EXPECT_EQ(c.time, QStringLiteral("13:04:05"));
    EXPECT_EQ(c.route, 12);
    EXPECT_EQ(c.ticket, 7);
    EXPECT_EQ(c.row, 2);
    EXPECT_EQ(c.company, -1);

    forms::routeState().RouteNumberText = QStringLiteral("12");
    panel().Combo1->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    panel().Combo1->setCurrentIndex(1);
    options().txtSeiriPlgDir->clear(); // unchecked, even when empty
    panel().DispData(2);
    ASSERT_EQ(drawer.calls.size(), 2u);
    EXPECT_EQ(drawer.calls[1].route, 12);
    EXPECT_EQ(drawer.calls[1].company, 1);
    EXPECT_TRUE(drawer.calls[1].path.isEmpty());
}

TEST_F(Preview, TheDateFollowsItsOptionAcrossMidnight) {
    const QDateTime before(QDate(2008, 1, 14), QTime(23, 59, 58));
    const QDateTime after(QDate(2008, 1, 15), QTime(0, 0, 2));
    struct Case {
        int option;
        const char* date;
    };
    for (const Case& c : {Case{0, "01-15-2008"}, Case{1, "01-14-2008"}, Case{2, "2009/03/03"}}) {
        SCOPED_TRACE(c.option);
        options().Option4[c.option]->setChecked(true);
        options().Label10->setText(QStringLiteral("2008/02/02"));
        clock.time = before;
        panel().TicketDateText = QStringLiteral("01-14-2008"); // as route setting fixed it
        // The fixed date changed after the route was set is the one passed.
        options().Label10->setText(QStringLiteral("2009/03/03"));
        clock.time = after;
        drawer.calls.clear();
        panel().DispData(2);
        ASSERT_EQ(drawer.calls.size(), 1u);
        EXPECT_EQ(drawer.calls[0].date, QString::fromUtf8(c.date));
        EXPECT_EQ(drawer.calls[0].time, QStringLiteral("00:00:02"));
    }
}

TEST_F(Preview, PreviewOffClearsThePictureAndCallsNothing) {
    panel().DispData(2);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(panel().picSeirikenPrev->Image.pixel(0, 0), qRgb(0, 0, 0));
    options().chkUseSeiriPrev->setChecked(false);
    panel().DispData(2);
    EXPECT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(panel().picSeirikenPrev->Image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(Preview, CopyPutsTheLastTicketOnTheClipboardAndTheRightButtonOffersIt) {
    panel().picSeirikenPrev->setPictureSize(120, 50);
    QGuiApplication::clipboard()->clear();
    // A blank picture is copied too.
    panel().MnuHideCopy->trigger();
    QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(120, 50));
    EXPECT_EQ(copied.pixel(0, 0), qRgb(255, 255, 255));

    panel().DispData(2);
    panel().MnuHideCopy->trigger();
    copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(120, 50));
    EXPECT_EQ(copied.pixel(0, 0), qRgb(0, 0, 0));

    EXPECT_EQ(panel().MnuHideCopy->text(), QStringLiteral("コピー(&C)"));
    panel().picSeirikenPrev_MouseDown(1, QPoint(3, 3));
    EXPECT_FALSE(panel().MnuHide->isVisible());
    panel().picSeirikenPrev_MouseDown(2, QPoint(3, 3));
    EXPECT_TRUE(panel().MnuHide->isVisible());
    panel().MnuHide->hide();
}

TEST_F(Preview, ChoosingAPluginKeepsTheTicketDrawnUntilTheNextStop) {
    frmCtl& p = panel();
    p.DispData(2); // the recording drawer marks (0, 0)
    ASSERT_EQ(p.picSeirikenPrev->size(), QSize(220, 93));
    struct Case {
        const QString plugin;
        QSize size;
    };
    // The classic ticket has the picture's designed size, the barcode one another.
    for (const Case& c : {Case{kClassic, QSize(220, 93)}, Case{kBarcode, QSize(224, 112)}}) {
        ASSERT_NE(options().SetPlgin(c.plugin), 0);
        const QImage& image = p.picSeirikenPrev->Image;
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0)) << c.plugin.toStdString();
        EXPECT_EQ(image.pixel(c.size.width() - 1, c.size.height() - 1), qRgb(255, 255, 255));
        p.MnuHideCopy->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->image().pixel(0, 0), qRgb(0, 0, 0)) << c.plugin.toStdString();
    }
    // The next stop clears it as every stop does.
    options().chkUseSeiriPrev->setChecked(false);
    p.DispData(2);
    EXPECT_EQ(p.picSeirikenPrev->Image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(Preview, TheWideningButtonAndItsRestore) {
    frmCtl& p = panel();
    EXPECT_TRUE(p.Check4->isVisibleTo(&p));
    const int frame = p.frameGeometry().width() - p.width();
    p.Check4->click();
    EXPECT_EQ(p.frameGeometry().width(), 600); // 9000 twips
    EXPECT_EQ(p.width(), 600 - frame);
    EXPECT_EQ(p.Check4->text(), QStringLiteral("<<"));
    EXPECT_EQ(p.Check4->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    EXPECT_TRUE(p.picSeirikenPrev->geometry().right() < p.width());
    p.Check4->click();
    EXPECT_EQ(p.frameGeometry().width(), 359); // 5385 twips
    EXPECT_EQ(p.Check4->text(), QStringLiteral(">>"));
    EXPECT_EQ(p.Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));

    settings::SettingsRecord r;
    r.PreviewOpen = 1;
    p.SetCtrlDataInfo(r);
    EXPECT_EQ(p.frameGeometry().width(), 600);
}

TEST_F(Preview, TheRealPluginDrawsTheTicket) {
    reslib::setSeirikenDrawer(nullptr);
    options().SetPlgin(kBarcode);
    options().txtSeiriPlgDir->setText(kBarcode);
    panel().DispData(2);
    const QImage& image = panel().picSeirikenPrev->Image;
    ASSERT_EQ(image.size(), QSize(224, 112));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 1000);

    // Stop after stop, the plug-in chosen is not read again while its file stays as it is.
    const int loads = reslib::detail::pluginCache().loads();
    for (int stop = 0; stop < 5; ++stop)
        panel().DispData(2);
    EXPECT_EQ(reslib::detail::pluginCache().loads(), loads);
}

} // namespace
