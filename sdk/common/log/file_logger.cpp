// The only translation unit that sees the logging library.
#include "sdk/common/log/file_logger.h"

#include <windows.h>

#include <chrono>
#include <mutex>

#include <spdlog/formatter.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include "sdk/common/log/log_texts.h"
#include "sdk/common/log/sampler.h"
#include "sdk/common/log/stack_trace.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/common/model/win_handle.h"

namespace tavorn::log {
namespace {

// The stack trace of the line being written on this thread; the library's formatter
// has no field for it.
thread_local std::string_view t_stack;

spdlog::level::level_enum ToLibraryLevel(Level level) {
    switch (level) {
        case Level::kDebug: return spdlog::level::debug;
        case Level::kInfo: return spdlog::level::info;
        case Level::kWarn: return spdlog::level::warn;
        case Level::kError: return spdlog::level::err;
    }
    return spdlog::level::err;
}

Level FromLibraryLevel(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
        case spdlog::level::debug: return Level::kDebug;
        case spdlog::level::info: return Level::kInfo;
        case spdlog::level::warn: return Level::kWarn;
        default: return Level::kError;
    }
}

class PresetFormatter final : public spdlog::formatter {
public:
    explicit PresetFormatter(Preset preset) : preset_(preset) {}

    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
        const std::string caller =
            msg.source.empty() ? std::string() : ShortCaller(msg.source.filename, static_cast<unsigned>(msg.source.line));
        LineFields fields;
        fields.level = FromLibraryLevel(msg.level);
        fields.time = msg.time;
        fields.caller = caller;
        fields.message = std::string_view(msg.payload.data(), msg.payload.size());
        fields.stack = t_stack;
        std::string line;
        AppendLine(preset_, fields, line);
        dest.append(line.data(), line.data() + line.size());
    }

    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<PresetFormatter>(preset_); }

private:
    Preset preset_;
};

// Appends each line with one write of its own, so nothing waits in a buffer. The handle
// may only append, which makes the system put every write at the end of the file, also
// when another process of the same day writes to it.
class AppendFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    AppendFileSink(FileHandle file, Preset preset) : file_(std::move(file)), preset_(preset) {}

    // A line of the library's own about a failure; never throws.
    void WriteInternalError(const std::string& text) noexcept {
        try {
            const std::string message = std::string(texts::kInternalErrorPrefix) + text;
            LineFields fields;
            fields.level = Level::kError;
            fields.time = std::chrono::system_clock::now();
            fields.message = message;
            std::string line;
            AppendLine(preset_, fields, line);
            std::lock_guard lock(mutex_);
            WriteAll(line.data(), line.size());
        } catch (...) {
        }
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        if (!WriteAll(line.data(), line.size()))
            throw spdlog::spdlog_ex(std::string(texts::kWriteFailed), static_cast<int>(GetLastError()));
    }

    void flush_() override {}  // every line went to the system with its own write

private:
    bool WriteAll(const char* data, size_t size) {
        while (size > 0) {
            const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
            DWORD written = 0;
            if (!WriteFile(file_.get(), data, chunk, &written, nullptr) || written == 0) return false;
            data += written;
            size -= written;
        }
        return true;
    }

    FileHandle file_;
    Preset preset_;
};

class FileLogger final : public Logger {
public:
    FileLogger(std::shared_ptr<spdlog::logger> logger, Preset preset) : logger_(std::move(logger)), preset_(preset) {}

    void Write(Level level, std::string_view tag, std::string_view message,
               const std::source_location& caller) override {
        if (preset_ == Preset::kProduction && level == Level::kDebug) return;
        const std::string text = LineText(tag, message);
        if (preset_ == Preset::kProduction && !sampler_.Allow(level, text, std::chrono::steady_clock::now())) return;
        std::string stack;
        if (WantsStack(preset_, level)) stack = CaptureStackTrace(1);
        t_stack = stack;
        logger_->log(spdlog::source_loc{caller.file_name(), static_cast<int>(caller.line()), caller.function_name()},
                     ToLibraryLevel(level), spdlog::string_view_t(text.data(), text.size()));
        t_stack = {};
        logger_->flush();
    }

private:
    std::shared_ptr<spdlog::logger> logger_;
    Preset preset_;
    Sampler sampler_;
};

}  // namespace

Result<std::unique_ptr<Logger>> NewFileLoggerAt(const std::string& path, Preset preset) {
    FileHandle file(CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Failure::FromWin32(GetLastError(), texts::kOpenFailed);
    try {
        auto sink = std::make_shared<AppendFileSink>(std::move(file), preset);
        auto logger = std::make_shared<spdlog::logger>(std::string(), sink);
        logger->set_formatter(std::make_unique<PresetFormatter>(preset));
        logger->set_level(preset == Preset::kDevelopment ? spdlog::level::debug : spdlog::level::info);
        std::weak_ptr<AppendFileSink> weak = sink;
        logger->set_error_handler([weak](const std::string& text) {
            if (auto target = weak.lock()) target->WriteInternalError(text);
        });
        return std::unique_ptr<Logger>(std::make_unique<FileLogger>(std::move(logger), preset));
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

}  // namespace tavorn::log
