// capture_preview through the C interface: the file is the stream the browser
// writes its image into.
#include <gtest/gtest.h>

#include "tests/common/webview/ops/callback_log.h"
#include "tests/common/webview/ops/c_engine_thread.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

bool IsJpeg(const std::string& bytes) {
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[bytes.size() - 2]) == 0xFF &&
           static_cast<unsigned char>(bytes[bytes.size() - 1]) == 0xD9;
}

TEST(CapturePreview, WritesTheImageAndReportsSuccess) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    TempDir dir("\xc3\xa9");  // a non-ASCII folder name reaches the file system intact
    const std::string path = dir.Join("shot.jpg");
    WriteFile(path, std::string(100000, 'x'));  // an older, longer file is replaced whole
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    ASSERT_TRUE(t.Run([&](webview_t w) { webview_capture_preview(w, path.c_str(), CaptureCallback); }));
    ASSERT_TRUE(WaitUntil([] { return !CallbackLog::Get().Captures().empty(); }));
    ASSERT_TRUE(Settle(hooks, t));
    EXPECT_EQ(CallbackLog::Get().Captures(), std::vector<bool>{true});
    const std::string bytes = ReadFile(path);
    EXPECT_LT(bytes.size(), 100000u);
    EXPECT_TRUE(IsJpeg(bytes)) << bytes.size() << " bytes";
}

TEST(CapturePreview, ImmediateFailuresReportFalseInsideTheCall) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    TempDir dir;
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);

    struct Case {
        const char* name;
        std::string path;
        HRESULT call_result;
    };
    const Case cases[] = {
        {"folder missing", dir.Join("no such folder\\shot.jpg"), S_OK},
        {"runtime refuses", dir.Join("refused.jpg"), E_ACCESSDENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hooks.FailCapturePreviewCall(c.call_result);
        const size_t before = CallbackLog::Get().Captures().size();
        size_t inside = 0;
        ASSERT_TRUE(t.Run([&](webview_t w) {
            webview_capture_preview(w, c.path.c_str(), CaptureCallback);
            inside = CallbackLog::Get().Captures().size();
        }));
        ASSERT_EQ(inside, before + 1);
        EXPECT_FALSE(CallbackLog::Get().Captures().back());
    }
    hooks.FailCapturePreviewCall(S_OK);
    ASSERT_TRUE(Settle(hooks, t));
    EXPECT_EQ(CallbackLog::Get().Captures().size(), 2u);
}

TEST(CapturePreview, WithoutBrowserFailsAndLeavesTheFileAlone) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    hooks.FailEnvironmentCall(5, E_FAIL);
    TempDir dir;
    const std::string kept = dir.Join("kept.jpg");
    WriteFile(kept, "earlier picture");
    const std::string fresh = dir.Join("fresh.jpg");
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    size_t inside = 0;
    ASSERT_TRUE(t.Run([&](webview_t w) {
        webview_capture_preview(w, kept.c_str(), CaptureCallback);
        webview_capture_preview(w, fresh.c_str(), nullptr);
        inside = CallbackLog::Get().Captures().size();
    }));
    EXPECT_EQ(inside, 1u);
    EXPECT_EQ(CallbackLog::Get().Captures(), std::vector<bool>{false});
    EXPECT_EQ(ReadFile(kept), "earlier picture");
    EXPECT_FALSE(FileExists(fresh));
}

}  // namespace
}  // namespace tavorn::testing
