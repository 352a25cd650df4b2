#include "tests/support/log_capture.h"

#include <windows.h>

#include <memory>
#include <mutex>

#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/file_logger.h"
#include "sdk/common/log/log.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

void SetUpOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto config = std::make_shared<SdkConfig>();
        config->Debug = true;
        config->EnvType = kEnvTest;
        config->AppId = "0";
        // A folder of this run alone, so the file holds only this process's lines.
        config->DataFolderName =
            "webview-log-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
        PublishConfig(config);
        log::InitLogging();
    });
}

}  // namespace

std::string LogText() {
    SetUpOnce();
    auto path = log::LogFilePath();
    return path.ok() ? ReadFile(*path) : std::string();
}

int LogCount(const std::string& text) {
    const std::string log = LogText();
    int n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

}  // namespace tavorn::testing
