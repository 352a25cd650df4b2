#pragma once
// The records that carry a login: the account service's token answer, the login
// information reported to the host, the session exchange answer and result, and the
// stored last-login record. JSON members are written in field order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/account/records/record_fields.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/model/json_text.h"
#include "sdk/common/model/platform.h"

namespace tavorn {

struct TokenResult {
    std::int64_t ExpiryTime = 0;
    std::string OpenId;
    std::string AccessToken;
    ::tavorn::Platform MainActivePlatform = 0;
    ::tavorn::Platform Platform = 0;
    std::int64_t CreateTime = 0;
    // Absent when the answer had no list; written as null then.
    std::optional<std::vector<std::string>> Scope;
    std::string RefreshToken;
    ServerErrorString Error;

    // An access token and an open id are present and the expiry lies ahead of now.
    bool IsValid() const;
    // The same test against `nowUnixSeconds`.
    bool IsValidAt(std::int64_t nowUnixSeconds) const;

    bool operator==(const TokenResult&) const = default;
};

struct LoginSuccessInfo {
    ::tavorn::Platform LoginPlatform = 0;
    ::tavorn::Platform OriginalPlatform = 0;
    ::tavorn::Platform PrimaryPlatform = 0;
    std::string OpenId;
    std::string Token;

    bool operator==(const LoginSuccessInfo&) const = default;
};

struct SessionTokens {
    std::string TvxSessionToken;
    std::string GameAuthToken;
    std::uint64_t QmrUid = 0;

    bool operator==(const SessionTokens&) const = default;
};

// What a session exchange reports; no JSON form.
struct TokenExchangeResult {
    std::string ExchangedText;
    std::string SessionToken;
    std::string GameAuthToken;
    std::uint64_t UserNumber = 0;
};

struct LastLoginRecord {
    ::tavorn::Platform LoginPlatform = 0;
    std::int64_t LastInspectTime = 0;
    TokenResult TokenRet;

    bool operator==(const LastLoginRecord&) const = default;
};

// The login information a flow reports for a last-login record.
LoginSuccessInfo MakeLoginSuccessInfo(const LastLoginRecord& record);

// Current wall-clock time in whole Unix seconds.
std::int64_t UnixSecondsNow();

template <class Json>
void to_json(Json& j, const TokenResult& t) {
    j = Json::object();
    record_fields::WriteOmitEmpty(j, "expiry_time", t.ExpiryTime);
    record_fields::WriteOmitEmpty(j, "open_id", t.OpenId);
    record_fields::WriteOmitEmpty(j, "access_token", t.AccessToken);
    j["main_active_platform"] = t.MainActivePlatform;
    j["platform"] = t.Platform;
    j["create_time"] = t.CreateTime;
    if (t.Scope)
        j["scope"] = *t.Scope;
    else
        j["scope"] = nullptr;
    record_fields::WriteOmitEmpty(j, "refresh_token", t.RefreshToken);
    record_fields::WriteOmitEmpty(j, "error", t.Error);
}

template <class Json>
void from_json(const Json& j, TokenResult& t) {
    t = TokenResult{};
    if (!record_fields::IsRecord(j, "token record")) return;
    record_fields::Read(j, "expiry_time", t.ExpiryTime);
    record_fields::Read(j, "open_id", t.OpenId);
    record_fields::Read(j, "access_token", t.AccessToken);
    record_fields::Read(j, "main_active_platform", t.MainActivePlatform);
    record_fields::Read(j, "platform", t.Platform);
    record_fields::Read(j, "create_time", t.CreateTime);
    record_fields::Read(j, "scope", t.Scope);
    record_fields::Read(j, "refresh_token", t.RefreshToken);
    record_fields::Read(j, "error", t.Error);
}

template <class Json>
void to_json(Json& j, const LoginSuccessInfo& l) {
    j = Json::object();
    j["login_platform"] = l.LoginPlatform;
    j["original_platform"] = l.OriginalPlatform;
    j["primary_platform"] = l.PrimaryPlatform;
    j["open_id"] = l.OpenId;
    j["token"] = l.Token;
}

template <class Json>
void from_json(const Json& j, LoginSuccessInfo& l) {
    l = LoginSuccessInfo{};
    if (!record_fields::IsRecord(j, "login information")) return;
    record_fields::Read(j, "login_platform", l.LoginPlatform);
    record_fields::Read(j, "original_platform", l.OriginalPlatform);
    record_fields::Read(j, "primary_platform", l.PrimaryPlatform);
    record_fields::Read(j, "open_id", l.OpenId);
    record_fields::Read(j, "token", l.Token);
}

template <class Json>
void to_json(Json& j, const SessionTokens& s) {
    j = Json::object();
    j["tvx_session_token"] = s.TvxSessionToken;
    j["game_auth_token"] = s.GameAuthToken;
    j["qmr_uid"] = s.QmrUid;
}

template <class Json>
void from_json(const Json& j, SessionTokens& s) {
    s = SessionTokens{};
    if (!record_fields::IsRecord(j, "session tokens")) return;
    record_fields::Read(j, "tvx_session_token", s.TvxSessionToken);
    record_fields::Read(j, "game_auth_token", s.GameAuthToken);
    record_fields::Read(j, "qmr_uid", s.QmrUid);
}

template <class Json>
void to_json(Json& j, const LastLoginRecord& r) {
    j = Json::object();
    j["login_platform"] = r.LoginPlatform;
    j["last_inspect_time"] = r.LastInspectTime;
    Json token;
    to_json(token, r.TokenRet);
    j["token_ret"] = std::move(token);
}

template <class Json>
void from_json(const Json& j, LastLoginRecord& r) {
    r = LastLoginRecord{};
    if (!record_fields::IsRecord(j, "last login record")) return;
    record_fields::Read(j, "login_platform", r.LoginPlatform);
    record_fields::Read(j, "last_inspect_time", r.LastInspectTime);
    record_fields::Read(j, "token_ret", r.TokenRet);
}

// The record's JSON text with its members in field order, through the one writer.
template <class Record>
std::string RecordJsonText(const Record& record) {
    return ToJsonText(record);
}

}  // namespace tavorn
