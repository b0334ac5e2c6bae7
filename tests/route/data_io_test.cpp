#include "route/data_io.h"

#include "platform/vb_error.h"

#include <gtest/gtest.h>

namespace {

int errorOf(route::RouteTable& t, int row, int field, const QVariant& v) {
    try {
        DataIo::StoreField(t, row, field, v);
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

TEST(DataIo, StoreFieldWritesNameTicketAndFares) {
    auto t = std::make_unique<route::RouteTable>();
    DataIo::StoreField(*t, 1, 1, QStringLiteral("本町"));
    DataIo::StoreField(*t, 1, 2, 7);
    DataIo::StoreField(*t, 1, 3, 170);
    DataIo::StoreField(*t, 301, 152, -1);
    DataIo::StoreField(*t, 2, 4, QStringLiteral(" 250 "));
    EXPECT_EQ((*t)(1).Name, QStringLiteral("本町"));
    EXPECT_EQ((*t)(1).TicketNumber, 7);
    EXPECT_EQ((*t)(1).Fares(1), 170);
    EXPECT_EQ((*t)(301).Fares(150), -1);
    EXPECT_EQ((*t)(2).Fares(2), 250);
}

TEST(DataIo, StoreFieldRejectsWhatDoesNotFit) {
    auto t = std::make_unique<route::RouteTable>();
    struct Case {
        int row, field;
        QVariant value;
        int error;
    };
    const Case cases[] = {
        {0, 1, QStringLiteral("x"), vb::SubscriptOutOfRange},
        {302, 3, 1, vb::SubscriptOutOfRange},
        {1, 0, 1, vb::SubscriptOutOfRange},
        {1, 153, 1, vb::SubscriptOutOfRange},
        {1, 3, 32768, vb::Overflow},
        {1, 2, -32769, vb::Overflow},
        {1, 3, QStringLiteral("abc"), vb::TypeMismatch},
        {1, 3, 32767, 0},
        {1, 3, -32768, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(*t, c.row, c.field, c.value), c.error) << c.row << "/" << c.field;
}

TEST(DataIo, ClearRouteTableEmptiesEveryRow) {
    auto t = std::make_unique<route::RouteTable>();
    for (int r : {1, 150, 301}) {
        (*t)(r).Name = QStringLiteral("x");
        (*t)(r).TicketNumber = 3;
        (*t)(r).Fares(r % 150 + 1) = 9;
    }
    DataIo::ClearRouteTable(*t);
    EXPECT_TRUE(*t == route::RouteTable{});
}

} // namespace
