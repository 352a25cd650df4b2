#pragma once
// The file logger and the set-up steps around it.
#include <memory>
#include <string>

#include "sdk/common/errors/failure.h"
#include "sdk/common/log/log.h"
#include "sdk/common/log/log_line.h"

namespace tavorn::log {

// A logger in `preset` that appends to the file at `path` (UTF-8), creating it if needed.
Result<std::unique_ptr<Logger>> NewFileLoggerAt(const std::string& path, Preset preset);

// The log file of this process (see LogFilePath) in the preset the current
// configuration selects.
Result<std::unique_ptr<Logger>> NewFileLogger();

// "<data folder>\Logs\<local date>.log", made sure of; starts the sweep of that folder.
Result<std::string> LogFilePath();

}  // namespace tavorn::log
