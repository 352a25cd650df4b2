#pragma once
// The player's profile, fetched from the account service with the access token of
// the current login record.
#include <cstdint>
#include <string>

#include "sdk/account/records/record_fields.h"
#include "sdk/common/model/callbacks.h"

namespace tavorn {

struct UserProfile {
    std::uint64_t Uid = 0;
    std::string OpenId;
    std::int64_t Gender = 0;
    std::int64_t MainActivePlatform = 0;
    std::int64_t Platform = 0;
    std::string Nickname;
    std::string Icon;

    bool operator==(const UserProfile&) const = default;
};

template <class Json>
void to_json(Json& j, const UserProfile& p) {
    j = Json::object();
    j["uid"] = p.Uid;
    j["open_id"] = p.OpenId;
    j["gender"] = p.Gender;
    j["main_active_platform"] = p.MainActivePlatform;
    j["platform"] = p.Platform;
    j["nickname"] = p.Nickname;
    j["icon"] = p.Icon;
}

template <class Json>
void from_json(const Json& j, UserProfile& p) {
    p = UserProfile{};
    if (!record_fields::IsRecord(j, "profile")) return;
    record_fields::Read(j, "uid", p.Uid);
    record_fields::Read(j, "open_id", p.OpenId);
    record_fields::Read(j, "gender", p.Gender);
    record_fields::Read(j, "main_active_platform", p.MainActivePlatform);
    record_fields::Read(j, "platform", p.Platform);
    record_fields::Read(j, "nickname", p.Nickname);
    record_fields::Read(j, "icon", p.Icon);
}

// 3007 at once on the calling thread without a valid current login record;
// otherwise the request's outcome, later, on its worker.
void FetchUserProfile(Callbacks<UserProfile> callbacks);
void requestUserProfile(std::string accessToken, Callbacks<UserProfile> callbacks);

}  // namespace tavorn
