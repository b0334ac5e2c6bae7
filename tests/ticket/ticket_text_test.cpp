#include "ticket/preview_rules.h"
#include "ticket/ticket_text.h"

#include <gtest/gtest.h>

namespace {

ticket::TicketArguments args() {
    ticket::TicketArguments a;
    a.stopName = QStringLiteral("市民病院前");
    a.dateText = QStringLiteral("01-04-2008");
    a.timeText = QStringLiteral("07:05:09");
    a.route = 12;
    a.ticketNumber = 7;
    a.row = 27;
    a.companyIndex = 1;
    return a;
}

TEST(Template, ExpandsPlaceholdersAndNumberFormats) {
    const QStringList companies = {QStringLiteral("みなと交通"), QStringLiteral("山の手バス")};
    struct Case {
        const char* text;
        ticket::TicketArguments a;
        const char* shows;
    };
    ticket::TicketArguments fixedDate = args();
    fixedDate.dateText = QStringLiteral("2008/1/14");
    ticket::TicketArguments odd = args();
    odd.dateText = QStringLiteral("平成20年");
    odd.companyIndex = -1;
    odd.ticketNumber = -5;
    ticket::TicketArguments outOfRange = args();
    outOfRange.companyIndex = 9;
    for (const Case& c : {
             Case{"{stop}から乗車", args(), "市民病院前から乗車"},
             Case{"{route:03}{ticket:03}{row:4}", args(), "012007  27"},
             Case{"{year}年{month}月{day}日 {hour:02}:{minute:02}:{second:02}", args(),
                  "2008年1月4日 07:05:09"},
             Case{"{year}/{month:02}/{day:02}", fixedDate, "2008/01/14"},
             Case{"{date} {time}", args(), "01-04-2008 07:05:09"},
             Case{"[{year}]{date}", odd, "[]平成20年"},
             Case{"{company}#{company_index}", args(), "山の手バス#1"},
             Case{"{company}#{company_index:02}", odd, "みなと交通#-1"},
             Case{"{company}", outOfRange, "みなと交通"},
             Case{"{ticket:03}|{ticket:4}", odd, "-05|  -5"},
             Case{"{{{ticket}}}", args(), "{7}"},
             Case{"{ticket:1}", args(), "7"},
         }) {
        ticket::Template t;
        ASSERT_FALSE(ticket::ParseTemplate(QString::fromUtf8(c.text), t)) << c.text;
        EXPECT_EQ(ticket::Expand(t, c.a, companies), QString::fromUtf8(c.shows)) << c.text;
    }
    ticket::Template t;
    ASSERT_FALSE(ticket::ParseTemplate(QStringLiteral("{company}"), t));
    EXPECT_EQ(ticket::Expand(t, args(), {}), QString());
}

TEST(Template, RefusesWhatItCannotRead) {
    for (const char* bad : {"{", "}", "{stop", "{nope}", "{stop:2}", "{ticket:}", "{ticket:x}", "{ticket:0}",
                            "{ticket:33}", "{ticket:-3}", "{}"}) {
        ticket::Template t;
        EXPECT_TRUE(ticket::ParseTemplate(QString::fromUtf8(bad), t).has_value()) << bad;
    }
}

TEST(DateRule, EachOptionAcrossMidnight) {
    const QDateTime before(QDate(2008, 1, 14), QTime(23, 59, 59));
    const QDateTime after(QDate(2008, 1, 15), QTime(0, 0, 1));
    const QString setAt = ticket::CurrentDateText(before);
    EXPECT_EQ(setAt, QStringLiteral("01-14-2008"));
    struct Case {
        ticket::DateOption option;
        QDateTime now;
        const char* date;
    };
    for (const Case& c : {Case{ticket::DateOption::EachPrint, before, "01-14-2008"},
                          Case{ticket::DateOption::EachPrint, after, "01-15-2008"},
                          Case{ticket::DateOption::AtRouteSet, after, "01-14-2008"},
                          Case{ticket::DateOption::Fixed, after, "2008/02/29"}}) {
        EXPECT_EQ(ticket::PreviewDate(c.option, setAt, QStringLiteral("2008/02/29"), c.now),
                  QString::fromUtf8(c.date));
    }
    EXPECT_EQ(ticket::CurrentTimeText(after), QStringLiteral("00:00:01"));
    EXPECT_EQ(ticket::CurrentTimeText(QDateTime(QDate(2008, 1, 15), QTime(13, 4, 5))),
              QStringLiteral("13:04:05"));
}

TEST(RouteNumberValue, ReadsTheRouteTextAsANumber) {
    struct Case {
        const char* text;
        int32_t value;
    };
    for (const Case& c :
         {Case{"00012", 12}, Case{"12", 12}, Case{"", 0}, Case{"  7", 7}, Case{"12a3", 12}, Case{"abc", 0},
          Case{"-3", -3}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"99999999999", INT32_MAX}, Case{"+", 0}}) {
        EXPECT_EQ(ticket::RouteNumberValue(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(PreviewArguments, TheNineValuesOfAStop) {
    ticket::PreviewInputs in;
    in.stopName = QStringLiteral("本町");
    in.ticketNumber = 3;
    in.row = 4;
    in.routeNumberText = QStringLiteral("00012");
    in.companyListIndex = -1;
    in.dateOption = ticket::DateOption::AtRouteSet;
    in.routeSetDate = QStringLiteral("01-14-2008");
    in.now = QDateTime(QDate(2008, 1, 15), QTime(8, 30, 0));
    ticket::TicketArguments want;
    want.stopName = QStringLiteral("本町");
    want.dateText = QStringLiteral("01-14-2008");
    want.timeText = QStringLiteral("08:30:00");
    want.route = 12;
    want.ticketNumber = 3;
    want.row = 4;
    want.companyIndex = -1;
    EXPECT_EQ(ticket::PreviewArguments(in), want);
    in.companyListIndex = 2;
    in.routeNumberText = QStringLiteral("12");
    want.companyIndex = 2;
    EXPECT_EQ(ticket::PreviewArguments(in), want);
}

} // namespace
