#include "sdk/exports/host_results.h"

#include <string>

#include "sdk/exports/export_texts.h"
#include "sdk/exports/host_text.h"

namespace tavorn {
namespace {

result_header SuccessHeader() { return {1, CopyForHost(export_texts::kSuccess), 0}; }

result_header ErrorHeader(const SdkError& error) {
    return {static_cast<int32_t>(error.ErrorCode()), CopyForHost(error.Error()), 0};
}

void FreeHeader(result_header& h) noexcept { FreeHostText(h.message); }

}  // namespace

login_result LoginResultOf(const LoginSuccessInfo& info) { return {SuccessHeader(), CopyForHost(info.Token)}; }

login_result LoginResultOf(const SdkError& error) { return {ErrorHeader(error), nullptr}; }

logout_result LogoutResultOf(bool ok) { return {SuccessHeader(), ok}; }

logout_result LogoutResultOf(const SdkError& error) { return {ErrorHeader(error), false}; }

exchange_result ExchangeResultOf(const TokenExchangeResult& exchange) {
    return {SuccessHeader(), CopyForHost(exchange.ExchangedText), CopyForHost(exchange.SessionToken),
            CopyForHost(exchange.GameAuthToken), CopyForHost(std::to_string(exchange.UserNumber))};
}

exchange_result ExchangeResultOf(const SdkError& error) { return {ErrorHeader(error), nullptr, nullptr, nullptr, nullptr}; }

user_info_result UserInfoResultOf(const UserProfile& profile) {
    return {SuccessHeader(), CopyForHost(profile.Icon), CopyForHost(profile.Nickname),
            CopyForHost(std::to_string(profile.Uid)), static_cast<int32_t>(profile.Gender)};
}

user_info_result UserInfoResultOf(const SdkError& error) {
    return {ErrorHeader(error), CopyForHost(""), CopyForHost(""), CopyForHost(export_texts::kNoUid), 0};
}

void FreeResult(login_result& r) noexcept {
    FreeHeader(r.header);
    FreeHostText(r.token);
}

void FreeResult(logout_result& r) noexcept { FreeHeader(r.header); }

void FreeResult(exchange_result& r) noexcept {
    FreeHeader(r.header);
    FreeHostText(r.token);
    FreeHostText(r.tvx_session_token);
    FreeHostText(r.game_auth_token);
    FreeHostText(r.qmr_uid);
}

void FreeResult(user_info_result& r) noexcept {
    FreeHeader(r.header);
    FreeHostText(r.icon);
    FreeHostText(r.nickname);
    FreeHostText(r.uid);
}

}  // namespace tavorn
