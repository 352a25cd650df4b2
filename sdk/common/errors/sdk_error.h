#pragma once
// The one error kind that reaches a caller: a code from the code table and a message.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "sdk/common/errors/failure.h"

namespace tavorn {

class SdkError {
public:
    SdkError() = default;
    SdkError(std::int64_t code, std::string message) : code_(code), message_(std::move(message)) {}

    // Same code; the text appended after ", " (or alone when the message is empty).
    SdkError AppendMessage(std::string_view text) const;
    // "error <code>: <message>", the one-line form of the error.
    std::string Error() const;
    std::int64_t ErrorCode() const { return code_; }
    // True when the first SdkError in the target's chain has this code.
    bool Is(const Failure& target) const;
    bool Is(const SdkError& target) const { return target.code_ == code_; }
    const std::string& Message() const { return message_; }
    // Same code; the text put before the message with ": ".
    SdkError PrependMessage(std::string_view text) const;

    bool operator==(const SdkError&) const = default;

private:
    std::int64_t code_ = 0;
    std::string message_;
};

// Fills the code table; called once by the start-up thread before any export runs.
void InitErrorMessages();
// The table's message for a code, empty for an unknown code.
const std::string& StandardMessage(std::int64_t code);
// Number of entries in the code table.
std::size_t ErrorMessageCount();

// {code, standard message}.
SdkError NewSdkError(std::int64_t code);
// The SdkError in the chain, or one made from the platform condition it carries.
SdkError FromError(const Failure& failure);

// The account service's "error" text.
using ServerErrorString = std::string;
SdkError ConvertToSdkError(const ServerErrorString& server_error, const SdkError& fallback);

void to_json(nlohmann::json& j, const SdkError& e);
void from_json(const nlohmann::json& j, SdkError& e);

}  // namespace tavorn
