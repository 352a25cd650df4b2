#include "sdk/common/log/log_line.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "sdk/common/log/log_texts.h"
#include "sdk/common/model/json_text.h"
#include "sdk/common/model/local_time.h"

namespace tavorn::log {
namespace {

std::string_view LevelText(Preset preset, Level level) {
    const bool upper = preset == Preset::kDevelopment;
    switch (level) {
        case Level::kDebug: return upper ? texts::kDebugUpper : texts::kDebugLower;
        case Level::kInfo: return upper ? texts::kInfoUpper : texts::kInfoLower;
        case Level::kWarn: return upper ? texts::kWarnUpper : texts::kWarnLower;
        case Level::kError: return upper ? texts::kErrorUpper : texts::kErrorLower;
    }
    return upper ? texts::kErrorUpper : texts::kErrorLower;
}

void AppendSeconds(std::chrono::system_clock::time_point time, std::string& out) {
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    const double seconds = static_cast<double>(nanos) / 1e9;
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
    out.append(buf, result.ptr);
}

void AppendKey(std::string_view key, std::string& out) {
    AppendJsonString(out, key);
    out += ':';
}

}  // namespace

std::string LineText(std::string_view tag, std::string_view message) {
    std::string text;
    text.reserve(tag.size() + message.size() + 3);
    text += '[';
    text += tag;
    text += "] ";
    text += message;
    return text;
}

std::string ShortCaller(std::string_view file, unsigned line) {
    const auto cut = file.find_last_of("/\\");
    if (cut != std::string_view::npos) file.remove_prefix(cut + 1);
    std::string caller(file);
    caller += ':';
    caller += std::to_string(line);
    return caller;
}

bool WantsStack(Preset preset, Level level) {
    if (level == Level::kError) return true;
    return preset == Preset::kDevelopment && level == Level::kWarn;
}

std::string LocalIsoTime(std::chrono::system_clock::time_point time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time - seconds).count();
    const __time64_t t = seconds.time_since_epoch().count();
    std::tm fields{};
    long long offset = 0;
    if (const auto local = LocalFields(static_cast<std::time_t>(t))) {
        fields = *local;
        std::tm copy = fields;
        offset = static_cast<long long>(_mkgmtime64(&copy) - t);
    } else if (_gmtime64_s(&fields, &t) != 0) {
        return {};
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, ".%03d", static_cast<int>(millis));
    std::string text = DateTimeText(fields, 'T') + buf;
    if (offset == 0) {
        text += texts::kUtcZone;
    } else {
        const long long minutes = (offset < 0 ? -offset : offset) / 60;
        std::snprintf(buf, sizeof buf, "%c%02lld%02lld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
        text += buf;
    }
    return text;
}

void AppendLine(Preset preset, const LineFields& fields, std::string& out) {
    if (preset == Preset::kDevelopment) {
        out += LocalIsoTime(fields.time);
        out += '\t';
        out += LevelText(preset, fields.level);
        out += '\t';
        if (!fields.caller.empty()) {
            out += fields.caller;
            out += '\t';
        }
        out += fields.message;
        if (!fields.stack.empty()) {
            out += '\n';
            out += fields.stack;
        }
        out += '\n';
        return;
    }
    out += '{';
    AppendKey(texts::kLevelKey, out);
    AppendJsonString(out, LevelText(preset, fields.level));
    out += ',';
    AppendKey(texts::kTimeKey, out);
    AppendSeconds(fields.time, out);
    if (!fields.caller.empty()) {
        out += ',';
        AppendKey(texts::kCallerKey, out);
        AppendJsonString(out, fields.caller);
    }
    out += ',';
    AppendKey(texts::kMessageKey, out);
    AppendJsonString(out, fields.message);
    if (!fields.stack.empty()) {
        out += ',';
        AppendKey(texts::kStackKey, out);
        AppendJsonString(out, fields.stack);
    }
    out += "}\n";
}

}  // namespace tavorn::log
