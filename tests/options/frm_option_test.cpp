// The options dialog: pages, enabling rules, lists, pickers and the layout of every page.
#include "controls/digit/k_degit.h"
#include "options/color_button.h"
#include "options/frm_option.h"
#include "panel/frm_ctl.h"
#include "platform/colors.h"
#include "platform/file_browser.h"
#include "platform/message_box.h"
#include "support/file_dialog_answers.h"
#include "support/session_fixture.h"
#include "support/test_doubles.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

std::string name(const QObject* o) {
    return o->objectName().toStdString();
}

// The one page frame not hidden, or -1.
template <size_t N> int front(const std::array<QGroupBox*, N>& frames) {
    int shown = -1;
    for (size_t i = 0; i < N; ++i)
        if (!frames[i]->isHidden()) {
            if (shown != -1)
                return -2;
            shown = static_cast<int>(i);
        }
    return shown;
}

// A dialog of its own, with the platform's dialogs answered by the test.
class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setDialogs(&dialogs);
        platform::setClock(&clock);
        dlg = std::make_unique<frmOption>();
    }
    void TearDown() override {
        dlg.reset();
        platform::setClock(nullptr);
        platform::setDialogs(nullptr);
    }

    // Answers the next dialog with f, failing when it is not a T named objectName.
    template <typename T> void answer(const char* objectName, std::function<int(T*)> f) {
        dialogs.onModal = [=, this](QDialog* d) {
            ++shown;
            EXPECT_EQ(d->objectName(), QString::fromLatin1(objectName));
            EXPECT_EQ(d->parentWidget(), dlg.get()) << "owned by the options dialog";
            T* t = qobject_cast<T*>(d);
            EXPECT_NE(t, nullptr);
            return t ? f(t) : int(QDialog::Rejected);
        };
    }

    QString makeFile(const QString& name) { return makeEmptyFile(dir, name); }

    RecordingDialogs dialogs;
    FixedClock clock;
    QTemporaryDir dir;
    std::unique_ptr<frmOption> dlg;
    int shown = 0;
};

// ---- pages ----

TEST_F(OptionsDialog, PageButtonsBringTheirPageToTheFrontButThePanelPageCannotBeChosen) {
    EXPECT_EQ(front(dlg->Frame1), 0);
    EXPECT_TRUE(dlg->Option1[0]->isChecked());
    dlg->show();
    for (int i : {2, 3, 4, 5, 0}) {
        SCOPED_TRACE(i);
        QTest::mouseClick(dlg->Option1[i], Qt::LeftButton);
        EXPECT_EQ(front(dlg->Frame1), i);
        EXPECT_TRUE(dlg->Option1[i]->isChecked());
    }
    QPushButton* panelPage = dlg->Option1[1];
    EXPECT_EQ(panelPage->text(), QStringLiteral("パネルと整理券番号表示"));
    EXPECT_FALSE(panelPage->isEnabled());
    QTest::mouseClick(panelPage, Qt::LeftButton);
    panelPage->click();
    EXPECT_EQ(front(dlg->Frame1), 0);
    EXPECT_FALSE(panelPage->isChecked());
}

TEST_F(OptionsDialog, SoundSubPagesStartWithSteppingInFrontAndSwitch) {
    EXPECT_EQ(front(dlg->Frame2), 1);
    EXPECT_TRUE(dlg->Option5[1]->isChecked());
    dlg->show();
    dlg->Option1[4]->click();
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        QTest::mouseClick(dlg->Option5[i], Qt::LeftButton);
        EXPECT_EQ(front(dlg->Frame2), i);
        EXPECT_TRUE(dlg->Option5[i]->isChecked());
        EXPECT_FALSE(dlg->Option5[1 - i]->isChecked());
    }
}

// ---- lists ----

TEST_F(OptionsDialog, TicketNumberStylesAreListedInOrderWithTheDefaultFirst) {
    const std::pair<int, const char*> entries[] = {
        {0, "1,2,3... 40 （既定の表示）"}, {1, "0,1,2... 39"},           {2, "「なし」、1,2... 39"},
        {3, "「なし」、2,3... 40"},        {8, "「券無し」、1,2... 39"}, {11, "(無地)、2,3... 40"},
    };
    ASSERT_EQ(dlg->Combo2->count(), 12);
    EXPECT_EQ(dlg->Combo2->currentIndex(), 0);
    for (const auto& [position, text] : entries)
        EXPECT_EQ(dlg->Combo2->itemText(position), QString::fromUtf8(text)) << position;
}

TEST_F(OptionsDialog, FontRuleListHasNoSelectionUntilOneIsPicked) {
    const QStringList rules = {QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                               QStringLiteral("漢字はゴシック、それ以外は明朝"),
                               QStringLiteral("漢字は明朝、それ以外はゴシック"),
                               QStringLiteral("英数字はゴシック、それ以外は明朝")};
    ASSERT_EQ(dlg->Combo3->count(), rules.size());
    for (int i = 0; i < rules.size(); ++i)
        EXPECT_EQ(dlg->Combo3->itemText(i), rules[i]) << i;
    EXPECT_EQ(dlg->Combo3->currentIndex(), -1);
    EXPECT_TRUE(dlg->Combo3->currentText().isEmpty());
}

// ---- enabling rules ----

struct EnablingRule {
    const char* name;
    std::function<QAbstractButton*(frmOption&)> on;  // selecting or ticking it switches them on
    std::function<QAbstractButton*(frmOption&)> off; // and this switches them off
    std::function<std::vector<QWidget*>(frmOption&)> dependents;
    bool showsToo; // also shown and hidden, not only enabled
};

const EnablingRule kRules[] = {
    {"Check1", [](frmOption& o) { return o.Check1; }, [](frmOption& o) { return o.Check1; },
     [](frmOption& o) { return std::vector<QWidget*>{o.Frame3}; }, false},
    {"Check3(0)", [](frmOption& o) { return o.Check3[0]; }, [](frmOption& o) { return o.Check3[0]; },
     [](frmOption& o) {
         return std::vector<QWidget*>{o.Combo4[0], o.Check3[4]};
     },
     false},
    {"Check3(1)", [](frmOption& o) { return o.Check3[1]; }, [](frmOption& o) { return o.Check3[1]; },
     [](frmOption& o) { return std::vector<QWidget*>{o.Combo4[1]}; }, false},
    {"Check3(2)", [](frmOption& o) { return o.Check3[2]; }, [](frmOption& o) { return o.Check3[2]; },
     [](frmOption& o) { return std::vector<QWidget*>{o.Combo4[2]}; }, false},
    {"Check3(3)", [](frmOption& o) { return o.Check3[3]; }, [](frmOption& o) { return o.Check3[3]; },
     [](frmOption& o) {
         return std::vector<QWidget*>{o.Combo4[3], o.Combo4[4]};
     },
     false},
    {"Option3", [](frmOption& o) { return o.Option3[1]; }, [](frmOption& o) { return o.Option3[0]; },
     [](frmOption& o) {
         return std::vector<QWidget*>{o.Frame6[0], o.Frame6[1], o.Frame6[2]};
     },
     true},
    {"chkUseSeiriPrev", [](frmOption& o) { return o.chkUseSeiriPrev; },
     [](frmOption& o) { return o.chkUseSeiriPrev; },
     [](frmOption& o) {
         return std::vector<QWidget*>{o.Frame10, o.Frame7};
     },
     true},
};

void expectSwitched(const EnablingRule& r, frmOption& o, bool on) {
    for (QWidget* w : r.dependents(o)) {
        EXPECT_EQ(w->isEnabled(), on) << name(w);
        if (r.showsToo) {
            EXPECT_EQ(w->isHidden(), !on) << name(w);
        }
    }
}

TEST_F(OptionsDialog, EachSwitchEnablesItsControlsWhenClicked) {
    dlg->show();
    for (const EnablingRule& r : kRules) {
        SCOPED_TRACE(r.name);
        QAbstractButton* on = r.on(*dlg);
        QAbstractButton* off = r.off(*dlg);
        // Bring its page to the front so that the click lands on a visible control.
        for (int p = 0; p < 6; ++p)
            if (dlg->Frame1[p]->isAncestorOf(on))
                dlg->Option1_Click(p);
        const bool startsOn = on->isChecked();
        expectSwitched(r, *dlg, startsOn);
        if (!startsOn) {
            QTest::mouseClick(on, Qt::LeftButton);
            expectSwitched(r, *dlg, true);
        }
        QTest::mouseClick(off, Qt::LeftButton);
        expectSwitched(r, *dlg, false);
        QTest::mouseClick(on, Qt::LeftButton);
        expectSwitched(r, *dlg, true);
    }
}

TEST_F(OptionsDialog, EachSwitchEnablesItsControlsWhenSetByCode) {
    // The settings restore sets the controls without any click.
    for (const EnablingRule& r : kRules) {
        SCOPED_TRACE(r.name);
        r.on(*dlg)->setChecked(true);
        expectSwitched(r, *dlg, true);
        if (r.on(*dlg) == r.off(*dlg))
            r.off(*dlg)->setChecked(false);
        else
            r.off(*dlg)->setChecked(true);
        expectSwitched(r, *dlg, false);
    }
}

TEST_F(OptionsDialog, DisablingKeepsTheValuesOfTheDisabledControls) {
    dlg->Check3[0]->setChecked(true);
    dlg->Combo4[0]->setCurrentIndex(4);
    dlg->Check3[4]->setChecked(true);
    dlg->Check3[0]->setChecked(false);
    EXPECT_FALSE(dlg->Combo4[0]->isEnabled());
    EXPECT_FALSE(dlg->Check3[4]->isEnabled());
    EXPECT_EQ(dlg->Combo4[0]->currentIndex(), 4);
    EXPECT_TRUE(dlg->Check3[4]->isChecked());

    // The picture choices inside the hidden frames stay as they were.
    dlg->Option3[1]->setChecked(true);
    dlg->Option3[6]->setChecked(true);
    dlg->Option3[2]->setChecked(true);
    dlg->txtSelectPanel[1]->setText(QStringLiteral("/panels/on1.bmp"));
    dlg->Option3[0]->setChecked(true);
    EXPECT_TRUE(dlg->Option3[6]->isChecked());
    EXPECT_FALSE(dlg->Option3[7]->isChecked());
    EXPECT_TRUE(dlg->Option3[2]->isChecked());
    EXPECT_TRUE(dlg->Option3[4]->isChecked());
    EXPECT_EQ(dlg->txtSelectPanel[1]->text(), QStringLiteral("/panels/on1.bmp"));
    dlg->Option3[1]->setChecked(true);
    EXPECT_TRUE(dlg->Option3[6]->isChecked());
}

TEST_F(OptionsDialog, ChoiceGroupsAreSeparate) {
    // Each pair is a group of its own: choosing in one leaves the others' choices alone.
    dlg->Option2[1]->setChecked(true);
    EXPECT_TRUE(dlg->Option2[2]->isChecked());
    dlg->Option2[3]->setChecked(true);
    EXPECT_TRUE(dlg->Option2[1]->isChecked());
    dlg->Option6[0]->setChecked(true);
    EXPECT_TRUE(dlg->Option7[0]->isChecked());
    dlg->Option7[1]->setChecked(true);
    EXPECT_TRUE(dlg->Option6[0]->isChecked());
    dlg->Option3[1]->setChecked(true);
    dlg->Option3[6]->setChecked(true);
    EXPECT_TRUE(dlg->Option3[1]->isChecked());
    EXPECT_TRUE(dlg->Option3[3]->isChecked());
    EXPECT_TRUE(dlg->Option3[4]->isChecked());
    dlg->Option4[2]->setChecked(true);
    EXPECT_FALSE(dlg->Option4[0]->isChecked());
    EXPECT_FALSE(dlg->Option4[1]->isChecked());
}

TEST_F(OptionsDialog, IntervalLabelFollowsTheScrollBarToBothEnds) {
    const std::pair<QAbstractSlider::SliderAction, const char*> ends[] = {
        {QAbstractSlider::SliderToMinimum, "3000"},
        {QAbstractSlider::SliderToMaximum, "30000"},
    };
    EXPECT_EQ(dlg->Label17->text(), QStringLiteral("10000"));
    for (const auto& [action, text] : ends) {
        SCOPED_TRACE(text);
        dlg->HScroll1->triggerAction(action);
        EXPECT_EQ(dlg->Label17->text(), QString::fromLatin1(text));
    }
    dlg->HScroll1->setValue(12345);
    EXPECT_EQ(dlg->Label17->text(), QStringLiteral("12345"));
}

// ---- pickers ----

struct FilePicker {
    const char* name;
    std::vector<int> indices;
    std::function<QPushButton*(frmOption&, int)> button;
    std::function<QLineEdit*(frmOption&, int)> field;
    const char* title;
    QStringList filters;
    const char* extension;
};

const FilePicker kFilePickers[] = {
    {"sound",
     {0, 1, 3, 4, 5, 6, 7, 8, 9, 10},
     [](frmOption& o, int i) { return o.cmdSelectSound[i]; },
     [](frmOption& o, int i) { return o.txtSelectSound[i]; },
     "サウンドの選択",
     {QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("MIDIサウンド(*.mid)")},
     "wav"},
    {"panel picture",
     {0, 1, 2},
     [](frmOption& o, int i) { return o.Command6[i]; },
     [](frmOption& o, int i) { return o.txtSelectPanel[i]; },
     "パネル画像の選択",
     {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("GIF画像(*.gif)"),
      QStringLiteral("JPEG画像(*.jpg)")},
     "bmp"},
};

TEST_F(OptionsDialog, FilePickersWriteTheChosenPathIntoTheirOwnFieldAndCancelChangesNothing) {
    dlg->Option3[1]->setChecked(true); // the picture buttons work only while their frames do
    for (const FilePicker& p : kFilePickers) {
        for (int i : p.indices) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(i));
            const QString file = makeFile(QStringLiteral("file%1.%2").arg(i).arg(QLatin1String(p.extension)));
            QLineEdit* field = p.field(*dlg, i);
            field->setText(QStringLiteral("before"));
            answer<QFileDialog>("Zx3FileDlg", [&](QFileDialog* f) {
                EXPECT_EQ(f->windowTitle(), QString::fromUtf8(p.title));
                EXPECT_EQ(f->nameFilters(), p.filters);
                f->selectFile(file);
                return int(QDialog::Rejected);
            });
            p.button(*dlg, i)->click();
            EXPECT_EQ(field->text(), QStringLiteral("before"));

            answer<QFileDialog>("Zx3FileDlg", [&](QFileDialog* f) {
                f->selectFile(file);
                return pressAccept(f);
            });
            p.button(*dlg, i)->click();
            EXPECT_EQ(field->text(), file);
        }
    }
    EXPECT_EQ(shown, 26);
}

TEST_F(OptionsDialog, FolderPickerWritesTheChosenFolderAndCancelChangesNothing) {
    const QString folder = dir.filePath(QStringLiteral("運賃"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        dlg->Text2[i]->setText(QStringLiteral("before"));
        for (const bool choose : {false, true}) {
            answer<QFileDialog>("Zx3FolderDlg", [&](QFileDialog* f) {
                EXPECT_EQ(f->windowTitle(), QStringLiteral("フォルダーを選択してください"));
                f->setDirectory(folder);
                return choose ? pressAccept(f) : int(QDialog::Rejected);
            });
            dlg->Command3[i]->click();
            EXPECT_EQ(dlg->Text2[i]->text(), choose ? folder : QStringLiteral("before"));
            EXPECT_EQ(dlg->Text2[1 - i]->text(), i == 1 ? folder : QString());
        }
    }
}

struct DatePick {
    bool choose;
    QDate date;
    const char* shown;
};

TEST_F(OptionsDialog, DatePickerWritesTheChosenDateWithTwoDigitMonthAndDay) {
    EXPECT_EQ(dlg->Label10->text(), QStringLiteral("2026/12/20")) << "today at load";
    const DatePick picks[] = {
        {true, QDate(2008, 1, 14), "2008/01/14"},
        {true, QDate(2024, 2, 3), "2024/02/03"},
        {false, QDate(1999, 9, 9), "2024/02/03"},
        {true, QDate(2030, 12, 31), "2030/12/31"},
    };
    dlg->chkUseSeiriPrev->setChecked(true);
    for (const DatePick& p : picks) {
        SCOPED_TRACE(p.shown);
        answer<QDialog>("dlg111", [&](QDialog* d) {
            d->findChild<QCalendarWidget*>(QStringLiteral("Calendar"))->setSelectedDate(p.date);
            return p.choose ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        dlg->Command7->click();
        EXPECT_EQ(dlg->Label10->text(), QString::fromLatin1(p.shown));
    }
}

std::vector<ColorButton*> colourButtons(frmOption& o) {
    return {o.Command5[0], o.Command5[1], o.Command5[2], o.Command8[0],
            o.Command8[1], o.Command8[2], o.Command9[0], o.Command9[1]};
}

TEST_F(OptionsDialog, ColourPickerSetsTheButtonOnlyWhenChosenAndKeepsTheCustomColoursEitherWay) {
    EXPECT_EQ(dlg->CustomColors, (std::array<uint32_t, 17>{})) << "all 0 at first start";
    dlg->Check1->setChecked(true);
    int slot = 0;
    for (ColorButton* b : colourButtons(*dlg)) {
        SCOPED_TRACE(name(b));
        const uint32_t before = b->BackColor();
        for (const bool choose : {false, true}) {
            const QColor custom(10 + slot, 20, 30);
            answer<QColorDialog>("Zx3ChooseColor", [&](QColorDialog* d) {
                EXPECT_EQ(colors::fromQColor(d->currentColor()), before) << "opens on the button's colour";
                QColorDialog::setCustomColor(slot, custom);
                d->setCurrentColor(QColor(1, 2, 3 + slot));
                return choose ? int(QDialog::Accepted) : int(QDialog::Rejected);
            });
            b->click();
            EXPECT_EQ(b->BackColor(), choose ? colors::RGB(1, 2, 3 + slot) : before);
            EXPECT_EQ(dlg->CustomColors[static_cast<size_t>(slot)], colors::fromQColor(custom));
            ++slot;
        }
    }
    EXPECT_EQ(shown, 16);
}

struct PreviewColour {
    int button;
    std::function<quint32(const K_Degit&)> read;
};

TEST_F(OptionsDialog, PreviewCellFollowsTheDigitColoursAtOnce) {
    EXPECT_EQ(dlg->K_Degit1->Value(), QVariant(QStringLiteral("123")));
    EXPECT_FALSE(dlg->K_Degit1->UserSet());
    EXPECT_EQ(dlg->K_Degit1->DegitSize(), 0);
    const PreviewColour colours[] = {
        {0, [](const K_Degit& k) { return k.BackColor(); }},
        {1, [](const K_Degit& k) { return k.BaseForeColor(); }},
        {2, [](const K_Degit& k) { return k.DegitForeColor(); }},
    };
    for (const PreviewColour& c : colours) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(c.read(*dlg->K_Degit1), dlg->Command8[c.button]->BackColor()) << "at start";
        // Picked.
        answer<QColorDialog>("Zx3ChooseColor", [&](QColorDialog* d) {
            d->setCurrentColor(QColor(200, 10, c.button));
            return int(QDialog::Accepted);
        });
        dlg->Command8[c.button]->click();
        EXPECT_EQ(c.read(*dlg->K_Degit1), colors::RGB(200, 10, c.button));
        // Restored from the settings, without the picker.
        dlg->Command8[c.button]->setBackColor(colors::RGB(5, 6, c.button));
        EXPECT_EQ(c.read(*dlg->K_Degit1), colors::RGB(5, 6, c.button));
    }
}

// ---- opening a folder in the file browser ----

class OptionsFileBrowser : public OptionsDialog, public platform::FileBrowser {
protected:
    void SetUp() override {
        OptionsDialog::SetUp();
        platform::setFileBrowser(this);
    }
    void TearDown() override {
        platform::setFileBrowser(nullptr);
        OptionsDialog::TearDown();
    }
    bool open(const QUrl& folder) override {
        opened.push_back(folder);
        return false; // a failure is ignored
    }
    std::vector<QUrl> opened;
};

TEST_F(OptionsFileBrowser, OnlyAnExistingFolderIsOpened) {
    const QString folder = dir.filePath(QStringLiteral("放送 データ"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = makeFile(QStringLiteral("12.hy3"));
    const std::pair<QString, bool> texts[] = {
        {folder, true},
        {file, false},
        {dir.filePath(QStringLiteral("nowhere")), false},
        {QString(), false},
        {folder + QStringLiteral("; ls"), false},
    };
    for (int i : {0, 1}) {
        for (const auto& [text, opens] : texts) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(i).arg(text).toStdString());
            opened.clear();
            dlg->Text2[i]->setText(text);
            dlg->Text2[1 - i]->setText(folder);
            dlg->Command10[i]->click();
            ASSERT_EQ(opened.size(), opens ? 1u : 0u);
            if (opens) {
                EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder));
            }
        }
    }
    EXPECT_EQ(shown, 0) << "nothing is reported";
}

// ---- layout ----

// Every caption of every page, sub-page and frame can be read whole: nothing is squeezed below the
// room its text needs, sticks out of its parent or lies over a neighbour.
TEST_F(OptionsDialog, EveryCaptionFitsAndNothingOverlaps) {
    dlg->Option3[1]->setChecked(true);
    dlg->chkUseSeiriPrev->setChecked(true);
    dlg->show();
    auto checkShown = [&](const char* where) {
        QCoreApplication::processEvents();
        for (QWidget* w : dlg->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->isWindow() || !w->parentWidget())
                continue;
            SCOPED_TRACE(std::string(where) + " " + name(w) + " " + w->metaObject()->className());
            const QFontMetrics fm = w->fontMetrics();
            if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->wordWrap())
                    EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
                else
                    EXPECT_GE(l->width(), fm.horizontalAdvance(l->text())) << l->text().toStdString();
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                EXPECT_GE(w->height(), w->heightForWidth(w->width()));
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                EXPECT_GE(g->width(), fm.horizontalAdvance(g->title()) + 8) << g->title().toStdString();
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < c->count(); ++i)
                    EXPECT_GE(c->width(), fm.horizontalAdvance(c->itemText(i)) + 24) << i;
            }
            // The page buttons break their captions over two lines; the picture shows them.
            const bool pageButton =
                std::find(dlg->Option1.begin(), dlg->Option1.end(), w) != dlg->Option1.end();
            if (auto* b = qobject_cast<QPushButton*>(w); b && !pageButton) {
                EXPECT_GE(b->width(), fm.horizontalAdvance(b->text()) + 6) << b->text().toStdString();
            }
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << "inside its parent";
            for (QObject* o : w->parentWidget()->children()) {
                auto* sibling = qobject_cast<QWidget*>(o);
                if (!sibling || sibling == w || !sibling->isVisible() || sibling->isWindow())
                    continue;
                // The yellow bar lies behind the first line of its note on purpose.
                if ((w == dlg->Label12 && sibling == dlg->Label5[1]) ||
                    (w == dlg->Label5[1] && sibling == dlg->Label12))
                    continue;
                EXPECT_FALSE(w->geometry().intersects(sibling->geometry())) << "over " << name(sibling);
            }
        }
    };
    for (int page = 0; page < 6; ++page) {
        dlg->Option1_Click(page);
        if (page == 4) {
            dlg->Option5_Click(0);
            checkShown("page 4, lead-in sounds");
            dlg->Option5_Click(1);
        }
        checkShown(("page " + std::to_string(page)).c_str());
    }
}

// The program keeps the dialog hidden while its event loop runs, and the dialog is styled and laid
// out only when first shown: opened then, every control is styled and every page laid out as in a
// dialog shown at once, frames shown while it was hidden (as restored settings show the preview's)
// included, the texts set while it was hidden shown as texts set in view, and the case fields of the
// sound sub-pages stand in one place whichever is in front.
TEST_F(OptionsDialog, OpenedAfterWaitingHiddenEveryPageIsLaidOutAndStyledAsWhenShownAtOnce) {
    const auto fillTextFields = [](frmOption& o) {
        int k = 0;
        for (QLineEdit* field : o.findChildren<QLineEdit*>())
            field->setText(QStringLiteral("C:\\バス\\音声ファイル%1.wav").arg(++k));
    };
    frmOption waited;
    waited.chkUseSeiriPrev->setChecked(true);
    fillTextFields(waited);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    dlg->show();
    dlg->chkUseSeiriPrev->setChecked(true);
    fillTextFields(*dlg);
    waited.show();
    const QList<QWidget*> atOnce = dlg->findChildren<QWidget*>();
    const QList<QWidget*> later = waited.findChildren<QWidget*>();
    ASSERT_EQ(atOnce.size(), later.size());
    auto inDialog = [](const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); };
    for (int page : {0, 1, 2, 3, 4, 5}) {
        for (int sub : {0, 1}) {
            dlg->Option1_Click(page);
            waited.Option1_Click(page);
            dlg->Option5_Click(sub);
            waited.Option5_Click(sub);
            QCoreApplication::processEvents();
            for (qsizetype i = 0; i < atOnce.size(); ++i) {
                SCOPED_TRACE("page " + std::to_string(page) + "." + std::to_string(sub) + " " +
                             name(atOnce[i]) + " " + atOnce[i]->metaObject()->className());
                EXPECT_EQ(later[i]->isVisible(), atOnce[i]->isVisible());
                // Where a hidden part (a list's unused scroll bar) last stood is never seen; it is
                // placed when it is shown.
                if (atOnce[i]->isVisible()) {
                    EXPECT_EQ(inDialog(later[i]), inDialog(atOnce[i]));
                }
                // Styled, as a dialog shown at once is.
                EXPECT_TRUE(later[i]->testAttribute(Qt::WA_WState_Polished));
                if (const auto* field = qobject_cast<const QLineEdit*>(later[i])) {
                    const auto* inView = qobject_cast<const QLineEdit*>(atOnce[i]);
                    EXPECT_EQ(field->displayText(), inView->displayText());
                    EXPECT_EQ(field->echoMode(), inView->echoMode());
                    EXPECT_EQ(field->inputMethodHints(), inView->inputMethodHints());
                }
            }
            EXPECT_EQ(waited.grab().toImage(), dlg->grab().toImage())
                << "page " << page << "." << sub << ": every pixel the same";
        }
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QWidget* leadIn = waited.txtSelectSound[4 + k];
        const QWidget* stepping = waited.txtSelectSound[8 + k];
        waited.Option5_Click(0);
        const QRect leadInPlace = inDialog(leadIn);
        waited.Option5_Click(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(inDialog(stepping).left(), leadInPlace.left());
        EXPECT_EQ(inDialog(stepping).width(), leadInPlace.width());
    }
}

// ---- in the running program ----

class OptionsInProgram : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        startProgram();
    }
};

TEST_F(OptionsInProgram, OnlyOkClosesAndThePageInFrontStaysForTheNextOpening) {
    int opened = 0;
    dialogs.onModal = [&](QDialog* d) {
        ++opened;
        EXPECT_EQ(d, &options());
        d->show();
        if (opened == 1) {
            options().Option1[3]->click();
            QTest::keyClick(d, Qt::Key_Escape);
            EXPECT_TRUE(d->isVisible()) << "Escape does not close it";
        } else {
            EXPECT_EQ(front(options().Frame1), 3);
            EXPECT_TRUE(options().Option1[3]->isChecked());
        }
        options().Command4->click();
        EXPECT_FALSE(d->isVisible()) << "OK hides it";
        return int(QDialog::Accepted);
    };
    panel().Command4->click();
    panel().Command4->click();
    EXPECT_EQ(opened, 2);
}

// The settings file keeps texts in code page 932: a text it cannot hold is named once at OK, with
// every such text in one message, and nothing is said when all of them can be kept.
TEST_F(OptionsInProgram, OkNamesTheTextsTheSettingsFileCannotKeep) {
    struct Case {
        const char* what;
        std::function<void(::frmOption&)> edit;
        std::vector<const char*> named;
    };
    const Case cases[] = {
        {"all kept",
         [](::frmOption& o) {
             o.Text2[0]->setText(QStringLiteral("/data/運賃～①"));
             o.txtSelectSound[9]->setText(QStringLiteral("/s/二.wav"));
         },
         {}},
        {"two lost",
         [](::frmOption& o) {
             o.Text2[0]->setText(QStringLiteral("/tmp/é"));
             o.txtSelectSound[9]->setText(QStringLiteral("/s/二.wav"));
             o.txtSelectPanel[1]->setText(QStringLiteral("/p/😀.bmp"));
         },
         {"運賃データのフォルダー：/tmp/é", "ON1の画像：/p/😀.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit(options());
        dialogs.messages.clear();
        dialogs.onModal = [&](QDialog* d) {
            d->show();
            options().Command4->click();
            return int(QDialog::Accepted);
        };
        panel().Command4->click();
        if (c.named.empty()) {
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const QStringList lines = dialogs.messages[0].prompt.split(QStringLiteral("\r\n"));
        QStringList named;
        for (const char* n : c.named)
            named << QString::fromUtf8(n);
        EXPECT_EQ(lines.mid(lines.size() - named.size()), named) << dialogs.messages[0].prompt.toStdString();
        EXPECT_EQ(dialogs.messages[0].style, vb::vbExclamation | vb::vbOKOnly);
        EXPECT_FALSE(options().isVisible()) << "OK still closes the dialog";
        EXPECT_EQ(options().Text2[0]->text(), QStringLiteral("/tmp/é")) << "the text stays as typed";
    }
}

} // namespace
