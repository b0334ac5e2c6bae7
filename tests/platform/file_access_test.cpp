/*
 * Exercises the file layer against a real temporary directory: finding a file by name or pattern,
 * opening and reading it, and replacing it whole. Every test starts from a fresh fixture holding
 * 12.hy3 with "abc", a hidden file and a folder, then adds what it needs. Failures to open, read
 * or write surface as vb::Error, which errorOf turns into a number so that one EXPECT_EQ can cover
 * success, 0, or a particular error. The lookups that return a bool or a path report a miss by
 * that value.
 */
#include "platform/file_access.h"
#include "platform/vb_error.h"

#include "support/file_size_limit.h"
#include <QDir>
#include <QFile>
#include <string>

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only vb::Error is turned into a number; another exception type leaves here and fails the test. A
// 0 means f returned normally.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

class FileAccess : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps GoogleTest from running the test body, so no test works on an
    // invalid directory.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        put("12.hy3", "abc");
        put(".hidden.bmp", "x");
        QDir(dir.path()).mkdir(QStringLiteral("folder.bmp"));
    }
    // Creates or truncates the file, and the QFile destructor flushes and closes it before put
    // returns. A failing ASSERT returns from put alone, so a test body calling it carries on.
    void put(const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString at(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(FileAccess, FileExistsMatchesOrdinaryVisibleFilesOnly) {
    EXPECT_TRUE(platform::FileExists(at("12.hy3")));
    // A pattern counts as existing when it matches an ordinary file; 1?.hy3 finds 12.hy3 with the
    // question mark standing for the 2.
    EXPECT_TRUE(platform::FileExists(at("*.hy3")));
    EXPECT_TRUE(platform::FileExists(at("1?.hy3")));
    EXPECT_FALSE(platform::FileExists(at("13.hy3")));
    EXPECT_FALSE(platform::FileExists(at(".hidden.bmp")));
    EXPECT_FALSE(platform::FileExists(at("folder.bmp")));
    EXPECT_FALSE(platform::FileExists(at("nowhere/12.hy3")));
    EXPECT_FALSE(platform::FileExists(QString()));
}

// The existence test and the open find the same file: names as written, or the one file of the
// folder whose name differs only in letter case.
TEST_F(FileAccess, TestAndOpenAgreeOnWhichFileANameStandsFor) {
    put("panel[1].bmp", "p");
    put("pic.jpg", "j");
    put("12Tp.csv", "t");
    // These pairs need a file system that distinguishes letter case; elsewhere the second put
    // would overwrite the first.
    put("Twin.wav", "1");
    put("twin.WAV", "2");
    put("same.mid", "exact");
    put("SAME.mid", "other");
    struct Case {
        const char* asked;
        // An asterisk marks a pattern that must exist but is not resolved or opened.
        const char* opens; // nullptr: missing
    };
    // Brackets are literal, so panel[1].bmp names itself and panel[* is a pattern by its asterisk
    // alone. TWIN.wav has two candidates and no exact spelling, hence missing, while same.mid is
    // taken as written despite SAME.mid. PIC.JPG/x fails because pic.jpg is no folder.
    for (const Case& c :
         {Case{"panel[1].bmp", "panel[1].bmp"}, Case{"panel[2].bmp", nullptr}, Case{"PIC.JPG", "pic.jpg"},
          Case{"12tp.csv", "12Tp.csv"}, Case{"TWIN.wav", nullptr}, Case{"same.mid", "same.mid"},
          Case{"Same.mid", nullptr}, Case{"p?c.JPG", "*"}, Case{"panel[*", "*"}, Case{"pa*1].bmp", "*"},
          Case{"*.png", nullptr}, Case{"PIC.JPG/x", nullptr}}) {
        SCOPED_TRACE(c.asked);
        const QString asked = at(c.asked);
        EXPECT_EQ(platform::FileExists(asked), c.opens != nullptr);
        if (!c.opens || std::string(c.opens) == "*")
            continue; // a pattern is a test only
        EXPECT_EQ(platform::ResolveUserFile(asked), at(c.opens));
        EXPECT_EQ(errorOf([&] { platform::CheckOpenForInput(asked); }), 0);
        QFile exact(at(c.opens));
        ASSERT_TRUE(exact.open(QIODevice::ReadOnly));
        EXPECT_EQ(platform::ReadWholeFile(asked), exact.readAll());
    }
    EXPECT_EQ(errorOf([&] { platform::CheckOpenForInput(at("TWIN.wav")); }), vb::FileNotFound);
}

TEST_F(FileAccess, AUserFileResolvesIgnoringLetterCaseToOneRegularFileOnly) {
    put("Chime.WAV", "x");
    put("twin.wav", "x");
    put("TWIN.wav", "x");
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe.wav")).constData(), 0600), 0);
    struct Case {
        const char* asked;
        const char* found; // nullptr: none
    };
    const Case cases[] = {
        {"Chime.WAV", "Chime.WAV"}, {"chime.wav", "Chime.WAV"}, {"twin.wav", "twin.wav"},
        {"Twin.wav", nullptr}, // two candidates: neither is guessed
        {"pipe.wav", nullptr}, // a FIFO would block the reader
        {"folder.bmp", nullptr},    {"missing.wav", nullptr},   {"nowhere/chime.wav", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ResolveRegularFile(at(c.asked)), c.found ? at(c.found) : QString()) << c.asked;
    EXPECT_EQ(platform::ResolveRegularFile(QString()), QString());
}

TEST_F(FileAccess, OpeningForInputReportsFileErrorNumbers) {
    EXPECT_EQ(errorOf([&] { platform::CheckOpenForInput(at("12.hy3")); }), 0);
    EXPECT_EQ(errorOf([&] { platform::CheckOpenForInput(at("13.hy3")); }), vb::FileNotFound);
    // A missing folder is told apart from a missing file in an existing folder.
    EXPECT_EQ(errorOf([&] { platform::CheckOpenForInput(at("nowhere/12.hy3")); }), vb::PathNotFound);
    EXPECT_EQ(errorOf([&] { platform::CheckOpenForInput(at("folder.bmp")); }), vb::PathFileAccessError);
}

// A FIFO would hold a blocking open until some writer came; the alarm turns such a hang into a
// failed test instead of a stuck run.
TEST_F(FileAccess, WhatIsNoRegularFileIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo.hy3")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("device.hy3")));
    ASSERT_TRUE(QFile::link(at("fifo.hy3"), at("link-to-fifo.hy3")));
    ::alarm(10);
    for (const char* name : {"fifo.hy3", "device.hy3", "link-to-fifo.hy3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf([&] { platform::CheckOpenForInput(at(name)); }), vb::PathFileAccessError);
        // The constructor itself must raise the error, before any read is asked for.
        EXPECT_EQ(errorOf([&] { platform::BinaryReader in(at(name)); }), vb::PathFileAccessError);
        EXPECT_EQ(errorOf([&] { platform::ReadWholeFile(at(name)); }), vb::PathFileAccessError);
        EXPECT_EQ(errorOf([&] { platform::ReadFileStart(at(name), 10); }), vb::PathFileAccessError);
    }
    ::alarm(0);
    EXPECT_FALSE(platform::FileExists(at("fifo.hy3")));
}

TEST_F(FileAccess, AFileIsReadFromItsStartUpToTheLimit) {
    EXPECT_EQ(platform::ReadFileStart(at("12.hy3"), 2), QByteArray("ab"));
    EXPECT_EQ(platform::ReadFileStart(at("12.hy3"), 100), QByteArray("abc"));
    EXPECT_EQ(errorOf([&] { platform::ReadFileStart(at("13.hy3"), 2); }), vb::FileNotFound);
}

TEST_F(FileAccess, ReadingPastTheEndRaises62) {
    platform::BinaryReader in(at("12.hy3"));
    EXPECT_EQ(in.readBytes(2), QByteArray("ab"));
    // Two of the three bytes are consumed, so one is left where a 16-bit read needs two.
    EXPECT_EQ(errorOf([&] { in.readInt16(); }), vb::InputPastEndOfFile);
}

TEST_F(FileAccess, WritingReplacesTheWholeFileKeepsItsPermissionsAndLeavesNoTemporaryFile) {
    // Narrow permissions are set first so that a replacement made with wider default ones would
    // show.
    QFile::setPermissions(at("12.hy3"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(errorOf([&] { platform::WriteFileAtomically(at("12.hy3"), "new"); }), 0);
    EXPECT_EQ(errorOf([&] { platform::WriteFileAtomically(at("fresh.in4"), "made"); }), 0);
    QFile replaced(at("12.hy3"));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), QByteArray("new"));
    // The mask keeps the read, write and execute bits of owner, user, group and other. Qt reports
    // the current user's rights beside the owner's, hence both pairs, and group and other must
    // have none.
    EXPECT_EQ(replaced.permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(QFile::permissions(at("fresh.in4")) & QFile::ReadOther) << "a new file is readable as usual";
    // QDir::Hidden makes a leftover dot file show up too, and is why .hidden.bmp is listed;
    // folder.bmp is left out by QDir::Files.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, (QStringList{QStringLiteral(".hidden.bmp"), QStringLiteral("12.hy3"),
                                 QStringLiteral("fresh.in4")}));
}

TEST_F(FileAccess, WritingWhereNoFileCanBeReportsFileErrorNumbers) {
    EXPECT_EQ(errorOf([&] { platform::WriteFileAtomically(at("nowhere/604.in4"), "x"); }), vb::PathNotFound);
    EXPECT_EQ(errorOf([&] { platform::WriteFileAtomically(at("folder.bmp"), "x"); }),
              vb::PathFileAccessError);
}

TEST_F(FileAccess, AWriteCutShortRaises61AndLeavesTheOldFileWhole) {
    // Declared outside the block so that it outlives the limit, which is in scope only for the
    // write.
    int number = 0;
    {
        const FileSizeLimit limit(100);
        number = errorOf([&] { platform::WriteFileAtomically(at("12.hy3"), QByteArray(641, 'x')); });
    }
    EXPECT_EQ(number, vb::DiskFull);
    QFile old(at("12.hy3"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("abc"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("12.hy3")})
        << "no temporary file is left";
}

} // namespace
