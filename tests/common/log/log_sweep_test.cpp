#include "sdk/common/log/log_sweep.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sdk/common/log/log_date.h"
#include "tests/common/log/log_test_util.h"
#include "tests/support/temp_dir.h"

namespace tavorn::log {
namespace {

using testing::FileExists;
using testing::TempDir;
using testing::W;

std::time_t Utc(const char* date, int seconds_after_midnight = 0) { return *ParseLogDate(date) + seconds_after_midnight; }

class LogSweepTest : public ::testing::Test {
protected:
    // Creates the files (with their sub-folders) named by paths relative to the folder.
    void Make(const std::vector<std::string>& files) {
        for (const auto& relative : files) {
            const std::string path = dir_.Join(relative);
            for (size_t cut = path.find('\\', dir_.path().size() + 1); cut != std::string::npos;
                 cut = path.find('\\', cut + 1))
                CreateDirectoryW(W(path.substr(0, cut)).c_str(), nullptr);
            testing::WriteFile(path, "x");
        }
    }
    bool Exists(const std::string& relative) const { return FileExists(dir_.Join(relative)); }

    TempDir dir_;
};

TEST_F(LogSweepTest, DeletesOnlyDatedLogsOlderThanTheCutoff) {
    Make({"2024-05-01.log", "2024-03-22.log", "2024-04-20.log", "notes.txt", "2020-01-01.txt", "2020-01-01.log.bak"});
    SweepLogFolder(dir_.path(), "2024-05-01.log", SweepCutoff(Utc("2024-05-01", 12 * 3600)));
    EXPECT_TRUE(Exists("2024-05-01.log"));
    EXPECT_FALSE(Exists("2024-03-22.log"));  // 40 days old
    EXPECT_TRUE(Exists("2024-04-20.log"));
    EXPECT_TRUE(Exists("notes.txt"));
    EXPECT_TRUE(Exists("2020-01-01.txt"));
    EXPECT_TRUE(Exists("2020-01-01.log.bak"));
}

TEST_F(LogSweepTest, CurrentFileIsKeptEvenWhenItsNameIsAnOldDate) {
    Make({"2001-01-01.log", "old\\2001-01-01.log", "old\\2001-01-02.log"});
    SweepLogFolder(dir_.path(), "2001-01-01.log", Utc("2024-01-01"));
    EXPECT_TRUE(Exists("2001-01-01.log"));
    EXPECT_TRUE(Exists("old\\2001-01-01.log"));
    EXPECT_FALSE(Exists("old\\2001-01-02.log"));
}

TEST_F(LogSweepTest, WalksSubFoldersInNameOrder) {
    Make({"a\\2020-01-01.log", "a\\b\\2020-01-02.log", "a\\b\\c\\2020-01-03.log", "z\\2020-01-04.log",
          "2020-01-05.log"});
    SweepLogFolder(dir_.path() + "\\", "2024-01-01.log", Utc("2024-01-01"));
    for (const char* gone : {"a\\2020-01-01.log", "a\\b\\2020-01-02.log", "a\\b\\c\\2020-01-03.log",
                             "z\\2020-01-04.log", "2020-01-05.log"})
        EXPECT_FALSE(Exists(gone)) << gone;
    EXPECT_TRUE(Exists("a\\b\\c"));  // folders stay
}

TEST_F(LogSweepTest, LogNameThatIsNotADateEndsTheWalk) {
    // Walk order: 2020-01-01.log, bad.log (stop), then sub\... never reached.
    Make({"2020-01-01.log", "bad.log", "sub\\2020-01-02.log", "zz-2020-01-03.log"});
    SweepLogFolder(dir_.path(), "2024-01-01.log", Utc("2024-01-01"));
    EXPECT_FALSE(Exists("2020-01-01.log"));
    EXPECT_TRUE(Exists("bad.log"));
    EXPECT_TRUE(Exists("sub\\2020-01-02.log"));
}

TEST_F(LogSweepTest, NonDateInsideASubFolderEndsTheWholeWalk) {
    Make({"a\\2020-02-30.log", "b\\2020-01-01.log"});
    SweepLogFolder(dir_.path(), "2024-01-01.log", Utc("2024-01-01"));
    EXPECT_TRUE(Exists("b\\2020-01-01.log"));
}

TEST_F(LogSweepTest, FailedDeletionEndsTheWalk) {
    Make({"2020-01-01.log", "2020-01-02.log"});
    // A file open without delete sharing cannot be deleted.
    HANDLE held = CreateFileW(W(dir_.Join("2020-01-01.log")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SweepLogFolder(dir_.path(), "2024-01-01.log", Utc("2024-01-01"));
    CloseHandle(held);
    EXPECT_TRUE(Exists("2020-01-01.log"));
    EXPECT_TRUE(Exists("2020-01-02.log"));
}

// A date's file is deleted only when its midnight UTC lies strictly before the cut-off.
TEST_F(LogSweepTest, CutoffBoundaryIsMidnightUtcOfTheDate) {
    struct Case {
        std::time_t cutoff;
        bool kept;
    };
    for (const Case& c : {Case{Utc("2024-03-01"), true}, Case{Utc("2024-03-01", 1), false},
                          Case{Utc("2024-02-29", 86399), true}}) {
        TempDir dir;
        testing::WriteFile(dir.Join("2024-03-01.log"), "x");
        SweepLogFolder(dir.path(), "today.log", c.cutoff);
        EXPECT_EQ(FileExists(dir.Join("2024-03-01.log")), c.kept) << c.cutoff;
    }
}

// A folder that cannot be listed ends the walk there: nothing is made, and old logs
// beside it are not the sweep's to touch.
TEST_F(LogSweepTest, MissingFolderEndsTheWalkAndTouchesNothing) {
    Make({"2020-01-01.log", "missing-not\\2020-01-02.log"});
    SweepLogFolder(dir_.Join("missing"), "2024-01-01.log", Utc("2024-01-01"));
    EXPECT_FALSE(Exists("missing"));
    EXPECT_TRUE(Exists("2020-01-01.log"));
    EXPECT_TRUE(Exists("missing-not\\2020-01-02.log"));
}

TEST(LogSweepCutoffTest, IsThirtyCalendarDaysBackAtTheSameLocalTime) {
    for (const char* zone : testing_util::kZones) {
    testing_util::ScopedZone scoped(zone);
    for (std::time_t now : {Utc("2024-03-31", 12 * 3600), Utc("2023-03-15", 6 * 3600), Utc("2024-01-10", 20 * 3600)}) {
        const std::time_t cutoff = SweepCutoff(now);
        // The local date of the cut-off is the local date of now less 30 days.
        const std::time_t today_utc = *ParseLogDate(FormatLogDate(now));
        const std::time_t expected_day = today_utc - 30 * 86400;
        std::tm expected{};
        const __time64_t t = expected_day;
        _gmtime64_s(&expected, &t);
        char buf[16];
        std::strftime(buf, sizeof buf, "%Y-%m-%d", &expected);
        EXPECT_EQ(FormatLogDate(cutoff), buf) << now;
        // Same wall-clock time away from daylight-saving changes: within an hour of 30 days.
        EXPECT_LE(std::llabs(static_cast<long long>(now - cutoff) - 30ll * 86400), 3600) << now;
    }
    }
}

// The log of the date 30 days back goes only when its midnight UTC lies before the local
// cut-off: at 01:00 local east of Greenwich it is kept, west of it deleted.
TEST(LogSweepCutoffTest, ThirtyDayOldLogDependsOnTheZone) {
    struct Case {
        const char* zone;
        std::time_t now;  // 2024-03-31 01:00 local
        bool kept;
    };
    for (const Case& c : {Case{"JST-9", Utc("2024-03-30", 16 * 3600), true},
                          Case{"EST5EDT", Utc("2024-03-31", 5 * 3600), false}}) {
        testing_util::ScopedZone scoped(c.zone);
        ASSERT_EQ(FormatLogDate(c.now), "2024-03-31") << c.zone;
        TempDir dir;
        testing::WriteFile(dir.Join("2024-03-01.log"), "x");
        testing::WriteFile(dir.Join("2024-02-29.log"), "x");
        SweepLogFolder(dir.path(), "2024-03-31.log", SweepCutoff(c.now));
        EXPECT_EQ(FileExists(dir.Join("2024-03-01.log")), c.kept) << c.zone;
        EXPECT_FALSE(FileExists(dir.Join("2024-02-29.log"))) << c.zone;
    }
}

TEST(LogDateTest, ParsesOnlyExactValidDates) {
    EXPECT_EQ(ParseLogDate("1970-01-01"), std::time_t{0});
    EXPECT_EQ(ParseLogDate("2024-02-29"), std::time_t{1709164800});
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "2024-1-01", "2024-01-1",
                            "2024/01/01", "2024-01-01 ", " 2024-01-01", "20240101", "abcd-ef-gh", "", "bad"})
        EXPECT_FALSE(ParseLogDate(bad).has_value()) << bad;
}

TEST(LogDateTest, FormatsTheLocalDateAndReadsItBack) {
    const std::time_t now = std::time(nullptr);
    const std::string text = FormatLogDate(now);
    ASSERT_EQ(text.size(), 10u);
    ASSERT_TRUE(ParseLogDate(text).has_value()) << text;
    std::tm local{};
    const __time64_t t = now;
    _localtime64_s(&local, &t);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    EXPECT_EQ(text, buf);
}

TEST(LogSweepWorkerTest, StartLogSweepDeletesOnItsOwnThread) {
    TempDir dir("-\xC3\xBC\xE6\x97\xA5");  // non-ASCII folder name
    testing::WriteFile(dir.Join("2000-01-01.log"), "x");
    StartLogSweep(dir.path(), FormatLogDate(std::time(nullptr)) + ".log");
    for (int i = 0; i < 500 && FileExists(dir.Join("2000-01-01.log")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(FileExists(dir.Join("2000-01-01.log")));
}

}  // namespace
}  // namespace tavorn::log
