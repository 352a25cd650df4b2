#include "sdk/common/log/log_line.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "sdk/common/log/log_texts.h"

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

bool InRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t SequenceLength(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (s.size() < length || !InRange(b(1), low, high)) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!InRange(b(i), 0x80, 0xBF)) return 0;
    return length;
}

void AppendHexEscape(unsigned value, std::string& out) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", value);
    out += buf;
}

void AppendSeconds(std::chrono::system_clock::time_point time, std::string& out) {
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    const double seconds = static_cast<double>(nanos) / 1e9;
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
    out.append(buf, result.ptr);
}

void AppendKey(std::string_view key, std::string& out) {
    AppendJsonString(key, out);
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

void AppendJsonString(std::string_view text, std::string& out) {
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = SequenceLength(text.substr(i));
            if (length == 0) {
                out += "\\ufffd";
                ++i;
                continue;
            }
            const std::string_view sequence = text.substr(i, length);
            // Some readers take these two as line breaks.
            if (sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9")
                AppendHexEscape(sequence.back() == '\xA8' ? 0x2028 : 0x2029, out);
            else
                out += sequence;
            i += length;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F)
                    AppendHexEscape(c, out);
                else
                    out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

std::string LocalIsoTime(std::chrono::system_clock::time_point time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time - seconds).count();
    const __time64_t t = seconds.time_since_epoch().count();
    std::tm local{};
    long long offset = 0;
    if (_localtime64_s(&local, &t) == 0) {
        std::tm copy = local;
        offset = static_cast<long long>(_mkgmtime64(&copy) - t);
    } else if (_gmtime64_s(&local, &t) != 0) {
        return {};
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    std::string text = buf;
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
    AppendJsonString(LevelText(preset, fields.level), out);
    out += ',';
    AppendKey(texts::kTimeKey, out);
    AppendSeconds(fields.time, out);
    if (!fields.caller.empty()) {
        out += ',';
        AppendKey(texts::kCallerKey, out);
        AppendJsonString(fields.caller, out);
    }
    out += ',';
    AppendKey(texts::kMessageKey, out);
    AppendJsonString(fields.message, out);
    if (!fields.stack.empty()) {
        out += ',';
        AppendKey(texts::kStackKey, out);
        AppendJsonString(fields.stack, out);
    }
    out += "}\n";
}

}  // namespace tavorn::log
