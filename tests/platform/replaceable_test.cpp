#include "platform/replaceable.h"

#include <gtest/gtest.h>

namespace {

struct Source {
    virtual ~Source() = default;
    virtual int value() const = 0;
};
struct BuiltInSource final : Source {
    BuiltInSource() { ++made; }
    int value() const override { return 1; }
    static inline int made = 0;
};
struct Double final : Source {
    int value() const override { return 2; }
};

TEST(Replaceable, ADoubleStandsInUntilNullptrPutsTheBuiltInOneBack) {
    platform::Replaceable<Source, BuiltInSource> current;
    Double twin;
    current.replace(&twin);
    EXPECT_EQ(current.get().value(), 2);
    EXPECT_EQ(BuiltInSource::made, 0) << "the built-in one is made only when it is used";
    current.replace(nullptr);
    EXPECT_EQ(current.get().value(), 1);
    EXPECT_EQ(&current.get(), &current.get()) << "one built-in instance";
    EXPECT_EQ(BuiltInSource::made, 1);
}

} // namespace
