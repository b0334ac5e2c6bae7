// The notices to assistive technology, dropped while nothing listens (the board's application
// object asks for that when it is made).
#include "platform/quiet_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QObject* watched = nullptr;
int askedForWatched = 0;

// Counts each time the toolkit makes an interface for the watched widget; makes none itself.
QAccessibleInterface* counting(const QString&, QObject* object) {
    if (object && object == watched)
        ++askedForWatched;
    return nullptr;
}

} // namespace

TEST(QuietAccessibility, CaptionsSetWhileNothingListensMakeNoInterfaceUntilOneIsAskedFor) {
    ASSERT_FALSE(QAccessible::isActive()) << "something listens: the test shows nothing";
    QAccessible::installFactory(counting);
    struct Case {
        const char* what;
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"a label's text", [] { auto* w = new QLabel; watched = w; w->setText(QStringLiteral("運賃表示")); return w; }},
        {"a check box's caption",
         [] { auto* w = new QCheckBox; watched = w; w->setText(QStringLiteral("深夜料金")); return w; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        askedForWatched = 0;
        const int before = platform::AccessibilityNoticesDropped();
        std::unique_ptr<QWidget> widget(c.make());
        EXPECT_GT(platform::AccessibilityNoticesDropped(), before);
        EXPECT_EQ(askedForWatched, 0) << "an interface was made for the notice";

        // A screen reader asking later gets the widget's interface with its caption.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget.get());
        ASSERT_NE(face, nullptr);
        EXPECT_GT(askedForWatched, 0);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
        watched = nullptr;
    }
    QAccessible::removeFactory(counting);
}
