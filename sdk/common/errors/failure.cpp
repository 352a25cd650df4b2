#include "sdk/common/errors/failure.h"

#include <windows.h>

#include "sdk/common/errors/sdk_error.h"

namespace tavorn {

Failure::Failure(const SdkError& sdk) : text_(sdk.Error()), sdk_(std::make_shared<SdkError>(sdk)) {}

Failure::Failure(std::string text, const SdkError& sdk)
    : text_(std::move(text)), sdk_(std::make_shared<SdkError>(sdk)) {}

Failure Failure::Wrap(std::string context, Failure cause) {
    Failure f(context + ": " + cause.text_);
    f.cause_ = std::make_shared<Failure>(std::move(cause));
    return f;
}

Failure Failure::FromWin32(unsigned long error, std::string_view context) {
    std::error_code code(static_cast<int>(error), std::system_category());
    std::string text(context);
    if (!text.empty()) text += ": ";
    std::string message = code.message();
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    text += message.empty() ? "Win32 error " + std::to_string(error) : message;
    return Failure(code, text);
}

const SdkError* Failure::FindSdkError() const {
    for (const Failure* f = this; f; f = f->cause_.get())
        if (f->sdk_) return f->sdk_.get();
    return nullptr;
}

namespace {

// The runtime's own mapping of Win32 codes to portable conditions is incomplete, so
// the codes this library meets are mapped here.
std::error_condition Portable(std::error_code code) {
    if (code.category() != std::system_category()) return code.default_error_condition();
    switch (code.value()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_MOD_NOT_FOUND:
            return std::make_error_condition(std::errc::no_such_file_or_directory);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return std::make_error_condition(std::errc::permission_denied);
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DATA:
            return std::make_error_condition(std::errc::invalid_argument);
        default:
            return std::error_condition(code.value(), std::system_category());
    }
}

}  // namespace

bool Failure::Is(std::errc condition) const {
    const auto wanted = std::make_error_condition(condition);
    for (const Failure* f = this; f; f = f->cause_.get())
        if (f->code_ && (f->code_ == wanted || Portable(f->code_) == wanted)) return true;
    return false;
}

}  // namespace tavorn
