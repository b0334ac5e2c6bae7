#include "platform/vb_error.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(VbError, CarriesNumberAndItsOwnDescription) {
    const std::set<int> numbers = {5,  6,  7,  9,  13, 52, 53, 54, 55, 57,  58,
                                   61, 62, 63, 64, 68, 70, 71, 75, 76, 380, 481};
    std::set<QString> seen;
    for (int n : numbers) {
        const vb::Error e(n);
        EXPECT_EQ(e.number(), n);
        EXPECT_FALSE(e.description().isEmpty()) << n;
        EXPECT_TRUE(seen.insert(e.description()).second) << "two numbers share a description: " << n;
    }
    EXPECT_FALSE(vb::Error(12345).description().isEmpty());
    EXPECT_THROW(vb::raise(53), vb::Error);
}

TEST(VbError, MessageShowsCodeThenDescriptionOnTheNextLine) {
    EXPECT_EQ(vb::Error(62, QStringLiteral("説明")).message(), QStringLiteral("エラー Code:62\r\n内容:説明"));
}

TEST(VbError, MapsFailedOpensOntoFileErrorNumbers) {
    struct Case {
        int err;
        bool parentExists;
        int number;
    };
    for (const Case& c :
         {Case{ENOENT, true, 53}, Case{ENOENT, false, 76}, Case{ENOTDIR, false, 76}, Case{EACCES, true, 75},
          Case{EISDIR, true, 75}, Case{EIO, true, 57}, Case{ENXIO, true, 68}, Case{ENOSPC, true, 61}}) {
        EXPECT_EQ(vb::fileErrorFromErrno(c.err, c.parentExists), c.number) << c.err;
    }
}

} // namespace
