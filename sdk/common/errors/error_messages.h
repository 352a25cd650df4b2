#pragma once
// The standard message of every SDK error code, in table order.
#include <cstdint>

namespace tavorn {

struct ErrorMessageEntry {
    std::int64_t code;
    const char* message;
};

inline constexpr ErrorMessageEntry kErrorMessageEntries[] = {
    {-1, "internal error"},
    {1001, "permission denied or login platform not supported"},
    {1002, "the player closed the login window"},
    {1003, "operation cancelled"},
    {1004, "no WebView2 runtime is available"},
    {1005, "service request failed"},
    {1006, "invalid argument"},
    {1008, "file or folder not found"},
    {1009, "operation timed out"},
    {3000, "cannot open the login store"},
    {3001, "login failed"},
    {3002, "login in progress"},
    {3003, "stored login expires soon"},
    {3004, "login cancelled"},
    {3005, "invalid grant"},
    {3006, "account banned"},
    {3007, "token invalid or no valid login record"},
    {3008, "not logged in"},
    {3009, "account swapped"},
    {2000, "platform error"},
    {4000, "account service error 4000"},
    {4001, "account service error 4001"},
    {4002, "account service error 4002"},
    {4003, "account service error 4003"},
    {4004, "account service error 4004"},
    {4005, "account service error 4005"},
    {4006, "account service error 4006"},
    {4007, "account service error 4007"},
    {4008, "account service error 4008"},
    {4009, "account service error 4009"},
    {4010, "account service error 4010"},
    {5000, "game service error 5000"},
    {5001, "game service error 5001"},
    {5002, "game service error 5002"},
    {5003, "game service error 5003"},
    {5004, "game service error 5004"},
    {5005, "game service error 5005"},
    {5006, "game service error 5006"},
    {5007, "game service error 5007"},
    {5008, "game service error 5008"},
    {5009, "game service error 5009"},
    {5010, "game service error 5010"},
    {5011, "game service error 5011"},
    {5012, "game service error 5012"},
    {5013, "game service error 5013"},
    {5014, "game service error 5014"},
    {5015, "game service error 5015"},
    {5016, "game service error 5016"},
    {5017, "game service error 5017"},
    {6000, "device error 6000"},
    {6001, "device error 6001"},
    {6002, "device error 6002"},
};

// The text that `SdkError::Error` shows: code, then message.
inline constexpr const char* kSdkErrorFormat = "error %lld: %s";

}  // namespace tavorn
