#include "sdk/common/errors/sdk_error.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/error_messages.h"

namespace tavorn {
namespace {

// Written once by InitErrorMessages, read without a lock afterwards. Never destroyed:
// workers may still read it while the process exits.
std::map<std::int64_t, std::string>& Table() {
    static auto& table = *new std::map<std::int64_t, std::string>();
    return table;
}

std::once_flag table_once;

}  // namespace

void InitErrorMessages() {
    std::call_once(table_once, [] {
        for (const auto& e : kErrorMessageEntries) Table().emplace(e.code, e.message);
    });
}

const std::string& StandardMessage(std::int64_t code) {
    static const auto& empty = *new std::string();
    auto it = Table().find(code);
    return it == Table().end() ? empty : it->second;
}

std::size_t ErrorMessageCount() { return Table().size(); }

SdkError SdkError::AppendMessage(std::string_view text) const {
    if (message_.empty()) return SdkError(code_, std::string(text));
    return SdkError(code_, message_ + ", " + std::string(text));
}

SdkError SdkError::PrependMessage(std::string_view text) const {
    if (message_.empty()) return SdkError(code_, std::string(text));
    return SdkError(code_, std::string(text) + ": " + message_);
}

std::string SdkError::Error() const {
    int n = std::snprintf(nullptr, 0, kSdkErrorFormat, static_cast<long long>(code_), message_.c_str());
    std::string out(static_cast<size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, kSdkErrorFormat, static_cast<long long>(code_), message_.c_str());
    return out;
}

bool SdkError::Is(const Failure& target) const {
    const SdkError* found = target.FindSdkError();
    return found && found->code_ == code_;
}

SdkError NewSdkError(std::int64_t code) { return SdkError(code, StandardMessage(code)); }

SdkError FromError(const Failure& failure) {
    if (const SdkError* sdk = failure.FindSdkError()) return *sdk;
    if (failure.Is(std::errc::no_such_file_or_directory)) return SdkError(1008, failure.Text());
    if (failure.Is(std::errc::permission_denied)) return SdkError(1001, failure.Text());
    if (failure.Is(std::errc::invalid_argument)) return SdkError(1006, failure.Text());
    return SdkError(-1, failure.Text());
}

SdkError ConvertToSdkError(const ServerErrorString& server_error, const SdkError& fallback) {
    static const std::pair<const char*, std::int64_t> kServerErrors[] = {
        {"auth_error", 3008},     {"error_token", 3007},    {"error_token_session", 3007},
        {"server_error", 1005},   {"invalid_grant", 3005},  {"error_user_ban", 3006},
        {"error_account_swapped", 3009},
    };
    for (const auto& [text, code] : kServerErrors)
        if (server_error == text) return NewSdkError(code);
    return fallback;
}

void to_json(nlohmann::json& j, const SdkError& e) {
    j = nlohmann::json{{"error_code", e.ErrorCode()}, {"error_message", e.Message()}};
}

void from_json(const nlohmann::json& j, SdkError& e) {
    e = SdkError(j.value("error_code", std::int64_t{0}), j.value("error_message", std::string()));
}

}  // namespace tavorn
