#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/common/config/data_dir.h"
#include "sdk/common/config/sdk_config.h"
#include "tests/support/temp_dir.h"

namespace tavorn {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

bool IsDir(const std::string& path) {
    DWORD a = GetFileAttributesW(testing::W(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void PublishFolder(const std::string& folder, const std::string& app_id) {
    auto c = std::make_shared<SdkConfig>();
    c->DataFolderName = folder;
    c->AppId = app_id;
    PublishConfig(c);
}

// A fresh process per test case: nothing is published here yet.
TEST(DataDir, UsesDefaultComponentsBeforeAnyConfiguration) {
    TempDir base;
    ScopedEnv env("LOCALAPPDATA", base.path());
    auto dir = DataDir("Logs");
    ASSERT_TRUE(dir.ok()) << dir.failure().Text();
    EXPECT_EQ(*dir, base.path() + "\\QJ\\0\\Logs");
    EXPECT_TRUE(IsDir(*dir));
}

TEST(DataDir, UsesTheCurrentRecordAndAcceptsNonAsciiFolders) {
    TempDir base("-Jürgen-Łódź-日本");
    ScopedEnv env("LOCALAPPDATA", base.path());
    PublishFolder("Spiel Daten é", "1001");
    auto dir = DataDir("KV");
    ASSERT_TRUE(dir.ok()) << dir.failure().Text();
    EXPECT_EQ(*dir, base.path() + "\\Spiel Daten é\\1001\\KV");
    EXPECT_TRUE(IsDir(*dir));

    auto file = EnsureFile(*dir, "store-ü.kv");
    ASSERT_TRUE(file.ok()) << file.failure().Text();
    EXPECT_TRUE(FileExists(*file));
}

TEST(DataDir, EmptyFieldsOfTheRecordFallBackToDefaults) {
    TempDir base;
    ScopedEnv env("LOCALAPPDATA", base.path());
    PublishFolder("", "");
    auto dir = DataDir("Logs");
    ASSERT_TRUE(dir.ok()) << dir.failure().Text();
    EXPECT_EQ(*dir, base.path() + "\\QJ\\0\\Logs");
}

TEST(DataDir, CleansTheJoinedPath) {
    TempDir base;
    ScopedEnv env("LOCALAPPDATA", base.path() + "\\");
    auto dir = DataDir("Logs/");
    ASSERT_TRUE(dir.ok()) << dir.failure().Text();
    EXPECT_EQ(*dir, base.path() + "\\QJ\\0\\Logs");
}

TEST(DataDir, MissingOrEmptyBaseVariableIsAnErrorNamingIt) {
    for (const char* value : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        std::unique_ptr<ScopedEnv> env;
        if (value) {
            env = std::make_unique<ScopedEnv>("LOCALAPPDATA", value);
        } else {
            env = std::make_unique<ScopedEnv>("LOCALAPPDATA", "x");
            SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
        }
        auto dir = DataDir("Logs");
        ASSERT_FALSE(dir.ok());
        EXPECT_NE(dir.failure().Text().find("LOCALAPPDATA"), std::string::npos) << dir.failure().Text();
    }
}

TEST(DataDir, AFileInTheWayIsAnErrorWithTheWin32Code) {
    TempDir base;
    ScopedEnv env("LOCALAPPDATA", base.path());
    WriteFile(base.Join("QJ"), "not a folder");
    auto dir = DataDir("Logs");
    ASSERT_FALSE(dir.ok());
    EXPECT_EQ(dir.failure().Code().category(), std::system_category());
    EXPECT_NE(dir.failure().Code().value(), 0);
}

TEST(DataDir, ManyThreadsCreatingTheSameFolderAllSucceed) {
    TempDir base;
    ScopedEnv env("LOCALAPPDATA", base.path());
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (const char* folder : {"Logs", "KV", "Logs\\deep\\er"}) {
                auto dir = DataDir(folder);
                if (!dir.ok() || !IsDir(*dir)) failures.fetch_add(1);
                if (dir.ok() && !EnsureFile(*dir, "same.txt").ok()) failures.fetch_add(1);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
}

// The data folder's two names come from the host; each must stay one folder.
TEST(SinglePathComponent, RefusesEveryWayOutOfTheParent) {
    const struct {
        const char* name;
        bool single;
    } cases[] = {
        {"QJ", true},          {"1001", true},        {"Game Studio", true},  {"a.b", true},
        {"\xc3\xb1", true},      {"conf", true},        {"com10", true},        {"lpt0", true},
        {".hidden", true},     {"", false},           {".", false},           {"..", false},
        {"...", false},        {". .", false},        {"..\\..\\x", false},  {"a\\b", false},
        {"a/b", false},        {"/x", false},         {"C:x", false},         {"C:", false},
        {"x:stream", false},   {"NUL", false},        {"nul.txt", false},     {"Con", false},
        {"aux ", false},       {"PRN.log", false},    {"COM1", false},        {"lpt9.x", false},
        {"com\xc2\xb9", false}, {"CONIN$", false},     {"conout$", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSinglePathComponent(c.name), c.single) << c.name;
}

// Characters no Windows file name may hold: such a name passes as a string but
// fails every folder and file operation under it.
TEST(SinglePathComponent, RefusesCharactersFileNamesCannotHold) {
    for (const char* name : {"a<b", "a>b", "a\"b", "a|b", "a?b", "a*b", "Game?", "*", "\x01x", "a\tb", "a\nb",
                             "a\rb", "x\x1f", "\x1b[31m"})
        EXPECT_FALSE(IsSinglePathComponent(name)) << name;
    // Printable neighbours of the refused ones stay allowed.
    for (const char* name : {"a#b", "a%b", "a&b", "a+b", "a=b", "a[b]", "a{b}", "a'b", "a!b", "a~b", "a\x7f"})
        EXPECT_TRUE(IsSinglePathComponent(name)) << name;
}

// Windows trims a trailing dot or space from the last part of a path only, so the
// folder made for such a name is not the one later paths below it name.
TEST(SinglePathComponent, RefusesATrailingDotOrSpace) {
    for (const char* name : {"Game.", "Game ", "Game..", "Game. ", "1001 "})
        EXPECT_FALSE(IsSinglePathComponent(name)) << '"' << name << '"';
    for (const char* name : {"Game.x", " Game", "Game Studio", ".Game"})
        EXPECT_TRUE(IsSinglePathComponent(name)) << '"' << name << '"';
}

TEST(EnsureFileAt, CreatesParentsAndAnEmptyFile) {
    TempDir dir;
    const std::string path = dir.Join("a\\b\\c.txt");
    auto r = EnsureFileAt(path);
    ASSERT_TRUE(r.ok()) << r.failure().Text();
    EXPECT_EQ(*r, path);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFile(path), "");
}

TEST(EnsureFileAt, LeavesAnExistingFileUnchanged) {
    TempDir dir;
    const std::string path = dir.Join("keep.txt");
    WriteFile(path, "line one\nline two\n");
    auto r = EnsureFileAt(path);
    ASSERT_TRUE(r.ok()) << r.failure().Text();
    EXPECT_EQ(ReadFile(path), "line one\nline two\n");
    auto again = EnsureFile(dir.path(), "keep.txt");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, path);
    EXPECT_EQ(ReadFile(path), "line one\nline two\n");
}

TEST(EnsureFileAt, FailsWhenTheParentCannotBeCreated) {
    TempDir dir;
    WriteFile(dir.Join("blocker"), "x");
    auto r = EnsureFileAt(dir.Join("blocker\\inner\\f.txt"));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.failure().Code().value(), 0);
}

TEST(FileNotExists, TrueOnlyWhenThePathIsCertainlyMissing) {
    TempDir dir;
    WriteFile(dir.Join("present.txt"), "x");
    struct Case {
        std::string path;
        bool want;
    } cases[] = {
        {dir.Join("present.txt"), false},
        {dir.path(), false},
        {dir.Join("missing.txt"), true},
        {dir.Join("missing\\deeper.txt"), true},
        // A bad name is not "missing".
        {dir.Join("bad|name?.txt"), false},
    };
    for (const auto& k : cases) EXPECT_EQ(FileNotExists(k.path), k.want) << k.path;
}

}  // namespace
}  // namespace tavorn
