#include "route/fare_file.h"

#include "platform/vb_error.h"
#include "route/data_io.h"
#include "support/fare_file_builder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using route::LoadOutcome;

TEST(FareFilePath, FolderAndRouteNumberMakeThePath) {
    struct Case {
        const char* folder;
        const char* route;
        const char* path;
    };
    for (const Case& c :
         {Case{"/data/fares", "12", "/data/fares/12.hy3"}, Case{"/data/fares/", "12", "/data/fares/12.hy3"},
          Case{"dir\\", "12", "dir/12.hy3"}, Case{"/data/fares\\", "12", "/data/fares/12.hy3"},
          Case{"", "00012", "12.hy3"}, Case{"", "", "0.hy3"}, Case{"/f", "007a", "/f/7.hy3"},
          Case{"/f", " 5", "/f/5.hy3"}}) {
        EXPECT_EQ(route::FareFilePath(QString::fromUtf8(c.folder), QString::fromUtf8(c.route)),
                  QString::fromUtf8(c.path))
            << c.folder << " " << c.route;
    }
}

TEST(FareFileCodec, SerialisedRecordsParseBack) {
    std::vector<route::StopRecord> records(3);
    records[0].Name = QStringLiteral("市民病院前・総合運動公園入口");
    records[0].TicketNumber = 1;
    records[0].Fares(1) = 170;
    records[0].Fares(150) = -1;
    records[1].Name = QString(); // an empty name: the next record follows its 302 bytes of numbers
    records[1].TicketNumber = -32768;
    records[1].Fares(41) = 32767;
    records[2].Name = QStringLiteral("JR駅前");
    records[2].TicketNumber = 3;
    const QByteArray bytes = route::SerializeFareFile(records);
    EXPECT_EQ(bytes.size(), 2 + 3 * route::kRecordFixedBytes + cp932::byteLength(records[0].Name) +
                                cp932::byteLength(records[2].Name));
    EXPECT_EQ(route::ParseFareFile(bytes), records);
    // The writer under test agrees byte for byte with the hand-made layout.
    std::vector<FareRow> rows = {stopRow(records[0].Name, 1, {{1, 170}, {150, -1}}),
                                 stopRow(QString(), -32768, {{41, 32767}}), stopRow(records[2].Name, 3)};
    EXPECT_EQ(bytes, FareFileBuilder::file(rows));
}

// Loading through the real file: every refusal and failure leaves table and position as they were.
class LoadRouteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        table = std::make_unique<route::RouteTable>();
        writeFile(dir.filePath(QStringLiteral("1.hy3")), FareFileBuilder::file(simpleRoute(4)));
        ASSERT_EQ(load(QStringLiteral("1"), 1), LoadOutcome::Loaded);
        stopCount = 4;
        index = 2; // somewhere along the previous route
        before = *table;
    }
    LoadOutcome load(const QString& routeNumber, int16_t start) {
        return route::LoadRouteFile(dir.path(), routeNumber, start, *table, stopCount, index);
    }
    int failureOf(const QByteArray& bytes, int16_t start = 1) {
        writeFile(dir.filePath(QStringLiteral("9.hy3")), bytes);
        try {
            load(QStringLiteral("9"), start);
        } catch (const vb::Error& e) {
            return e.number();
        }
        return 0;
    }
    void expectPreviousRouteKept() {
        EXPECT_EQ(stopCount, 4);
        EXPECT_EQ(index, 2);
        EXPECT_TRUE(*table == before);
    }

    QTemporaryDir dir;
    std::unique_ptr<route::RouteTable> table;
    route::RouteTable before;
    int16_t stopCount = 0;
    int16_t index = 0;
};

TEST_F(LoadRouteFileTest, AWellFormedFileReplacesTheTableAndCommitsThePosition) {
    auto rows = simpleRoute(2);
    rows[1].fares[60] = -1;
    writeFile(dir.filePath(QStringLiteral("12.hy3")), FareFileBuilder::file(rows));
    ASSERT_EQ(load(QStringLiteral("00012"), 1), LoadOutcome::Loaded);
    EXPECT_EQ(stopCount, 2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ((*table)(1).Name, QStringLiteral("停留所1"));
    EXPECT_EQ((*table)(2).TicketNumber, 2);
    EXPECT_EQ((*table)(2).Fares(1), 110);
    EXPECT_EQ((*table)(2).Fares(60), -1);
    // Rows past the file are emptied, not left from the previous route.
    EXPECT_TRUE((*table)(3) == route::StopRecord{});
    EXPECT_TRUE((*table)(4) == route::StopRecord{});
}

TEST_F(LoadRouteFileTest, ReloadingOverAFullTableGivesTheFileAndLeavesCopiesOfOldNamesAlone) {
    // Names of every length, long ones past the reader's buffer, an empty one after a long one: the
    // load reuses the rows' text storage and grows its own buffer, and must still give the file.
    auto rows = simpleRoute(301);
    const QString kanji = QStringLiteral("駅前東口町");
    for (int k = 0; k < 301; ++k)
        rows[static_cast<size_t>(k)].name = QString(k % 7 == 3 ? 0 : 1 + (k * 37) % 200, kanji[k % 5]);
    writeFile(dir.filePath(QStringLiteral("30.hy3")), FareFileBuilder::file(rows));
    writeFile(dir.filePath(QStringLiteral("31.hy3")), FareFileBuilder::file(simpleRoute(301)));
    ASSERT_EQ(load(QStringLiteral("31"), 1), LoadOutcome::Loaded);
    const QString held = (*table)(5).Name; // shown elsewhere, as the board keeps the name it shows
    ASSERT_EQ(load(QStringLiteral("30"), 1), LoadOutcome::Loaded);
    EXPECT_EQ(held, QStringLiteral("停留所5"));
    const std::vector<route::StopRecord> expected = route::ParseFareFile(FareFileBuilder::file(rows));
    for (int r = 1; r <= 301; ++r) {
        ASSERT_TRUE((*table)(r) == expected[static_cast<size_t>(r - 1)]) << "row " << r;
        EXPECT_EQ((*table)(r).Name, rows[static_cast<size_t>(r - 1)].name) << "row " << r;
    }
}

TEST_F(LoadRouteFileTest, StartSectionSetsThePosition) {
    writeFile(dir.filePath(QStringLiteral("12.hy3")), FareFileBuilder::file(simpleRoute(10)));
    ASSERT_EQ(load(QStringLiteral("12"), 5), LoadOutcome::Loaded);
    EXPECT_EQ(index, 4);
}

TEST_F(LoadRouteFileTest, RefusalsLeaveThePreviousRoute) {
    struct Case {
        const char* what;
        QByteArray bytes;
        int16_t start;
        LoadOutcome outcome;
    };
    const Case cases[] = {
        {"count 0", FareFileBuilder().count(0).bytes(), 1, LoadOutcome::NoRecords},
        {"count 1 with a valid record", FareFileBuilder::file(simpleRoute(1)), 1,
         LoadOutcome::SectionBeyondCount},
        {"negative count", FareFileBuilder().count(-3).bytes(), 1, LoadOutcome::SectionBeyondCount},
        {"start section at the count", FareFileBuilder::file(simpleRoute(5)), 5,
         LoadOutcome::SectionBeyondCount},
    };
    for (const Case& c : cases) {
        writeFile(dir.filePath(QStringLiteral("9.hy3")), c.bytes);
        EXPECT_EQ(load(QStringLiteral("9"), c.start), c.outcome) << c.what;
        expectPreviousRouteKept();
    }
}

TEST_F(LoadRouteFileTest, BrokenFilesFailBeforeTheTableIsTouched) {
    struct Case {
        const char* what;
        QByteArray bytes;
        int error;
    };
    auto rows = simpleRoute(3);
    const Case cases[] = {
        {"truncated last record", FareFileBuilder::file(rows).chopped(1), vb::InputPastEndOfFile},
        {"count larger than the records", FareFileBuilder().count(5).record(rows[0]).record(rows[1]).bytes(),
         vb::InputPastEndOfFile},
        {"name running past the end",
         FareFileBuilder()
             .count(2)
             .record(rows[0])
             .raw(QByteArray("\x10\x00"
                             "AB",
                             4))
             .bytes(),
         vb::InputPastEndOfFile},
        {"only the count's first byte", QByteArray("\x02", 1), vb::InputPastEndOfFile},
        {"302 records", FareFileBuilder::file(simpleRoute(302)), vb::SubscriptOutOfRange},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf(c.bytes), c.error) << c.what;
        expectPreviousRouteKept();
    }
}

TEST_F(LoadRouteFileTest, ThreeHundredAndOneRecordsFillTheWholeTable) {
    writeFile(dir.filePath(QStringLiteral("300.hy3")), FareFileBuilder::file(simpleRoute(301)));
    ASSERT_EQ(load(QStringLiteral("300"), 1), LoadOutcome::Loaded);
    EXPECT_EQ(stopCount, 301);
    EXPECT_EQ((*table)(301).Name, QStringLiteral("停留所301"));
    EXPECT_EQ((*table)(301).Fares(150), 100 + 10 * (301 - 150));
}

TEST_F(LoadRouteFileTest, MissingFileAndFolderRaiseTheirNumbers) {
    EXPECT_THROW(
        {
            try {
                load(QStringLiteral("77"), 1);
            } catch (const vb::Error& e) {
                EXPECT_EQ(e.number(), vb::FileNotFound);
                throw;
            }
        },
        vb::Error);
    try {
        route::LoadRouteFile(dir.filePath(QStringLiteral("nowhere")), QStringLiteral("1"), 1, *table,
                             stopCount, index);
        ADD_FAILURE() << "a missing folder must fail";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::PathNotFound);
    }
    expectPreviousRouteKept();
}

// A FIFO named like a fare file would hold route setting, and every window, in the open.
TEST_F(LoadRouteFileTest, AFifoUnderTheRoutesNameFailsAtOnceAndKeepsTheRoute) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("12.hy3"))).constData(), 0600), 0);
    ::alarm(10); // a hang becomes a failed test
    try {
        load(QStringLiteral("12"), 1);
        ADD_FAILURE() << "a FIFO must not load";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::PathFileAccessError);
    }
    ::alarm(0);
    expectPreviousRouteKept();
}

TEST(ParseFareFile, ParsesFromMemoryWithTheSameChecks) {
    EXPECT_TRUE(route::ParseFareFile(FareFileBuilder().count(0).bytes()).empty());
    EXPECT_TRUE(route::ParseFareFile(FareFileBuilder().count(-1).bytes()).empty());
    EXPECT_EQ(route::ParseFareFile(FareFileBuilder::file(simpleRoute(301))).size(), 301u);
    EXPECT_THROW(route::ParseFareFile(FareFileBuilder::file(simpleRoute(302))), vb::Error);
    EXPECT_THROW(route::ParseFareFile(QByteArray()), vb::Error);
    // Bytes after the last record are not read.
    EXPECT_EQ(route::ParseFareFile(FareFileBuilder::file(simpleRoute(2)) + QByteArray("junk")).size(), 2u);
}

} // namespace
