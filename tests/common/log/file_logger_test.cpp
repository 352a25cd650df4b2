#include "sdk/common/log/file_logger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <thread>
#include <vector>

#include "tests/common/log/log_test_util.h"
#include "tests/support/temp_dir.h"

namespace tavorn::log {
namespace {

using testing::TempDir;
using testing_util::JsonLines;
using testing_util::Lines;

std::unique_ptr<Logger> Open(const std::string& path, Preset preset) {
    auto logger = NewFileLoggerAt(path, preset);
    EXPECT_TRUE(logger.ok()) << (logger.ok() ? "" : logger.failure().Text());
    return logger.ok() ? std::move(logger.value()) : nullptr;
}

const std::regex kFrame(R"([^+\s]+\+0x[0-9a-f]+)");

TEST(FileLoggerTest, ProductionWritesJsonLinesFromInfoUp) {
    TempDir dir;
    const std::string path = dir.Join("p.log");
    auto logger = Open(path, Preset::kProduction);
    ASSERT_TRUE(logger);
    logger->D(kNetwork, "hidden");
    logger->I(kNetwork, "abc");
    const unsigned line = __LINE__ + 1;
    logger->Write(Level::kWarn, kLogin, "w", std::source_location::current());
    logger->E(kWebView, "e");

    const auto lines = JsonLines(path);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& json : lines) ASSERT_FALSE(json.is_discarded());
    EXPECT_EQ(lines[0]["level"], "info");
    EXPECT_EQ(lines[0]["msg"], "[network] abc");
    EXPECT_EQ(lines[1]["level"], "warn");
    EXPECT_EQ(lines[1]["msg"], "[Login] w");
    EXPECT_EQ(lines[1]["caller"], "file_logger_test.cpp:" + std::to_string(line));
    EXPECT_FALSE(lines[1].contains("stacktrace"));
    EXPECT_EQ(lines[2]["level"], "error");
    ASSERT_TRUE(lines[2].contains("stacktrace"));
    const std::string stack = lines[2]["stacktrace"];
    std::istringstream frames(stack);
    bool names_test_program = false;
    for (std::string frame; std::getline(frames, frame);) {
        EXPECT_TRUE(std::regex_match(frame, kFrame)) << frame;
        // An offset lies inside its module: a frame outside every module is no frame.
        const auto plus = frame.find("+0x");
        EXPECT_LT(std::stoull(frame.substr(plus + 3), nullptr, 16), 0x80000000ull) << frame;
        EXPECT_NE(frame.substr(0, plus), "?") << frame;
        names_test_program |= frame.starts_with("test_log.exe+");
    }
    EXPECT_TRUE(names_test_program) << stack;
}

TEST(FileLoggerTest, DevelopmentWritesConsoleLinesFromDebugUpWithStacksOnWarnAndError) {
    TempDir dir;
    const std::string path = dir.Join("d.log");
    auto logger = Open(path, Preset::kDevelopment);
    ASSERT_TRUE(logger);
    const unsigned line = __LINE__ + 1;
    logger->Write(Level::kDebug, kUser, "shown", std::source_location::current());
    logger->I(kUser, "i");
    logger->W(kUser, "w");
    logger->E(kUser, "e");

    const auto lines = Lines(path);
    const std::regex head(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d{4})\t(DEBUG|INFO|WARN|ERROR)\t[^\t]+:\d+\t.*)");
    std::vector<std::string> heads;
    size_t stack_after_warn = 0, stack_after_error = 0;
    for (const auto& text : lines) {
        if (std::regex_match(text, head)) {
            heads.push_back(text);
            continue;
        }
        ASSERT_FALSE(heads.empty()) << text;
        EXPECT_TRUE(std::regex_match(text, kFrame)) << text;
        if (heads.back().find("\tWARN\t") != std::string::npos) ++stack_after_warn;
        if (heads.back().find("\tERROR\t") != std::string::npos) ++stack_after_error;
    }
    ASSERT_EQ(heads.size(), 4u);
    EXPECT_NE(heads[0].find("\tDEBUG\tfile_logger_test.cpp:" + std::to_string(line) + "\t[user] shown"),
              std::string::npos)
        << heads[0];
    EXPECT_NE(heads[1].find("\tINFO\t"), std::string::npos);
    EXPECT_GT(stack_after_warn, 0u);
    EXPECT_GT(stack_after_error, 0u);
}

// Every entry point names the line that called it, not a line inside the logger.
TEST(FileLoggerTest, EveryEntryPointRecordsItsCallSite) {
    TempDir dir;
    const std::string path = dir.Join("c.log");
    auto logger = Open(path, Preset::kDevelopment);
    ASSERT_TRUE(logger);
    std::vector<unsigned> sites;
    sites.push_back(__LINE__); logger->D(kUser, "d");
    sites.push_back(__LINE__); logger->I(kUser, "i");
    sites.push_back(__LINE__); logger->W(kUser, "w");
    sites.push_back(__LINE__); logger->E(kUser, "e");
    sites.push_back(__LINE__); logger->Write(Level::kInfo, kUser, "write", std::source_location::current());

    const std::regex head(R"([^\t]+\t[A-Z]+\t([^\t]+)\t\[user\] .*)");
    std::vector<std::string> callers;
    for (const auto& text : Lines(path)) {
        std::smatch m;
        if (std::regex_match(text, m, head)) callers.push_back(m[1]);
    }
    ASSERT_EQ(callers.size(), sites.size());
    for (size_t i = 0; i < sites.size(); ++i)
        EXPECT_EQ(callers[i], "file_logger_test.cpp:" + std::to_string(sites[i])) << i;
}

TEST(FileLoggerTest, AppendsToWhatTheFileHeld) {
    TempDir dir;
    const std::string path = dir.Join("a.log");
    testing::WriteFile(path, "earlier line\n");
    {
        auto logger = Open(path, Preset::kProduction);
        ASSERT_TRUE(logger);
        logger->I(kNetwork, "later");
    }
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["msg"], "[network] later");
}

TEST(FileLoggerTest, OpensAPathWithNonAsciiLetters) {
    TempDir dir("-\xE6\x97\xA5\xE6\x9C\xAC-\xC3\xBC");
    const std::string path = dir.Join("\xC3\xA9t\xC3\xA9.log");
    auto logger = Open(path, Preset::kProduction);
    ASSERT_TRUE(logger);
    logger->I(kNetwork, "x");
    EXPECT_EQ(JsonLines(path).size(), 1u);
}

TEST(FileLoggerTest, MissingFolderIsAnError) {
    TempDir dir;
    EXPECT_FALSE(NewFileLoggerAt(dir.Join("no\\such\\folder\\x.log"), Preset::kProduction).ok());
}

// Lines are on disk when the call returns, and lines of threads logging at once never
// overwrite or split each other.
TEST(FileLoggerTest, ConcurrentThreadsKeepEveryLineWhole) {
    TempDir dir;
    const std::string path = dir.Join("c.log");
    auto logger_ptr = Open(path, Preset::kProduction);
    ASSERT_TRUE(logger_ptr);
    constexpr int kThreads = 4, kLines = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Logger& logger = *logger_ptr;
            for (int i = 0; i < kLines; ++i)
                logger.I(kNetwork, "thread " + std::to_string(t) + " line " + std::to_string(i) + std::string(200, 'x'));
        });
    for (auto& thread : threads) thread.join();
    const auto lines = JsonLines(path);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    for (const auto& json : lines) EXPECT_FALSE(json.is_discarded());
}

TEST(FileLoggerTest, ProductionSamplesIdenticalLinesButWritesDistinctOnes) {
    TempDir dir;
    const std::string path = dir.Join("s.log");
    auto logger = Open(path, Preset::kProduction);
    ASSERT_TRUE(logger);
    for (int i = 0; i < 250; ++i) logger->I(kNetwork, "same");
    const size_t identical = Lines(path).size();
    // 101 within one second; a slow machine crossing into the next second writes more.
    EXPECT_GE(identical, 101u);
    EXPECT_LT(identical, 250u);
    for (int i = 0; i < 250; ++i) logger->I(kNetwork, "distinct " + std::to_string(i));
    EXPECT_EQ(Lines(path).size(), identical + 250);
}

TEST(FileLoggerTest, DevelopmentDoesNotSample) {
    TempDir dir;
    const std::string path = dir.Join("n.log");
    auto logger = Open(path, Preset::kDevelopment);
    ASSERT_TRUE(logger);
    for (int i = 0; i < 250; ++i) logger->I(kNetwork, "same");
    EXPECT_EQ(Lines(path).size(), 250u);
}

}  // namespace
}  // namespace tavorn::log
