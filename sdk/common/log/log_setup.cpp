#include <ctime>

#include "sdk/common/config/data_dir.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/file_logger.h"
#include "sdk/common/log/log_date.h"
#include "sdk/common/log/log_sweep.h"
#include "sdk/common/log/log_texts.h"

namespace tavorn::log {

Result<std::string> LogFilePath() {
    auto folder = DataDir(texts::kLogFolder);
    if (!folder) return Failure::Wrap(std::string(texts::kFolderError), folder.failure());
    const std::string name = FormatLogDate(std::time(nullptr)) + std::string(texts::kLogSuffix);
    auto path = EnsureFile(*folder, name);
    if (!path) return path.failure();
    StartLogSweep(*folder, name);
    return *path;
}

Result<std::unique_ptr<Logger>> NewFileLogger() {
    auto path = LogFilePath();
    if (!path) return path.failure();
    const auto config = CurrentConfig();
    return NewFileLoggerAt(*path, config && config->Debug ? Preset::kDevelopment : Preset::kProduction);
}

}  // namespace tavorn::log
