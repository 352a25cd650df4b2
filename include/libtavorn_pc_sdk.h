/* The host interface of libtavorn_pc_sdk.dll. Valid C and C++.
 *
 * Every export first waits until the library's start-up (begun when it was loaded)
 * has finished, then runs on the calling thread. Exports may be called from any
 * thread and concurrently. None of them returns a value.
 *
 * The six exports that take a result function call it exactly once, on the thread
 * that called the export, before the export returns, and never afterwards. The
 * result record is passed by value; every string in it (the message included)
 * belongs to the library and is freed as soon as the result function returns, so
 * copy whatever you keep. A null result function is allowed: the operation still
 * runs to its end and its result is dropped.
 *
 * Strings you pass in are copied on entry; the library keeps no pointer to your
 * memory after an export returns. A null string reads as an empty text.
 *
 * Every result starts with a result_header: code 1 and message "success" on
 * success; otherwise the error's code and its text. reserved is always 0.
 */
#ifndef LIBTAVORN_PC_SDK_H
#define LIBTAVORN_PC_SDK_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(LIBTAVORN_PC_SDK_BUILD)
#define TAVORN_API __declspec(dllexport)
#else
#define TAVORN_API __declspec(dllimport)
#endif

/* The configuration passed to InitSDK and SetSDKConfigs. Null strings read as empty;
 * app_id, app_secret and data_folder_name are required. data_folder_name must be one
 * Windows folder name (no separator, reserved character or device name, no trailing dot
 * or space), and app_id one host label (letters, digits and inner hyphens). */
typedef struct sdk_config {
    uint8_t debug;
    const char* device_api_host;
    const char* account_api_host;
    const char* data_folder_name;
    const char* app_secret;
    const char* app_id;
    int32_t account_type;
    int32_t env_type;
    int32_t token_inspect_interval_ms;
} sdk_config;

/* What Login logs in with. platform 1 is the one platform with a web login. rect is
 * null (the window fills the primary monitor's work area) or four int32 values: x, y,
 * width, height in 96-DPI units; a negative x or y centres the window. */
typedef struct login_params {
    int32_t platform;
    const int32_t* rect;
} login_params;

typedef struct result_header {
    int32_t code;
    char* message; /* never null */
    uint64_t reserved;
} result_header;

/* Logout: ok is true on success, false on failure. */
typedef struct logout_result {
    result_header header;
    bool ok;
} logout_result;

/* Login, RestoreLogin, GetLastLoginRecord: the access token on success (possibly an
 * empty text, never null); null on failure. */
typedef struct login_result {
    result_header header;
    char* token;
} login_result;

/* ExchangeTVXToken: on success token is the text you passed, followed by the session
 * token, the game authorisation token and the user number as unsigned decimal text;
 * all four are null on failure. */
typedef struct exchange_result {
    result_header header;
    char* token;
    char* tvx_session_token;
    char* game_auth_token;
    char* qmr_uid;
} exchange_result;

/* GetUserInfo: the player's profile; uid is unsigned decimal text. On failure icon and
 * nickname are empty texts, uid is "0" and gender 0. */
typedef struct user_info_result {
    result_header header;
    char* icon;
    char* nickname;
    char* uid;
    int32_t gender;
} user_info_result;

typedef void (*login_callback)(login_result result);
typedef void (*logout_callback)(logout_result result);
typedef void (*exchange_callback)(exchange_result result);
typedef void (*user_info_callback)(user_info_result result);
typedef void (*window_closed_callback)(void);

/* Installs the configuration and sets up logging (once per process). An invalid
 * record ends the process with exit status 1. Calls nothing back. */
TAVORN_API void InitSDK(const sdk_config* config);
/* Replaces the configuration; logging is left as it is. Calls nothing back. */
TAVORN_API void SetSDKConfigs(const sdk_config* config);

/* Opens the library's login window on a thread of its own and blocks until the login
 * has its outcome and the window is gone, then calls on_result on this thread. The
 * window goes by itself half a second after the page ends the login.
 * on_window_closed is called once when the player closes the window, also after the
 * page has ended the login (the result then still follows): on the window's thread,
 * while Login is still waiting, never after Login has returned. It must not wait for
 * Login to return, since Login waits for the window and the window for it. A login
 * whose window the player closed before the page ended it delivers error 1002.
 * Without a web view runtime Login delivers 1004 and opens nothing. A null params
 * delivers 1006; a platform other than 1 delivers 1006 (0, 2, 4, 9 and above 11,
 * negative values included) or 1001. */
TAVORN_API void Login(const login_params* params, login_callback on_result,
                      window_closed_callback on_window_closed);
/* Removes the stored login of a valid record and forgets the current login; makes no
 * request. Blocks until done, then calls on_result on this thread. */
TAVORN_API void Logout(logout_callback on_result);
/* Restores the stored login: within the configured interval without asking the
 * account service, otherwise after checking its token again. Blocks until done, then
 * calls on_result on this thread. */
TAVORN_API void RestoreLogin(login_callback on_result);
/* Reads and checks the stored login record; asks no service and leaves the current
 * login alone. Calls on_result on this thread before it returns. */
TAVORN_API void GetLastLoginRecord(login_callback on_result);
/* Fetches the profile of the player logged in by Login or RestoreLogin in this
 * process. Blocks until done, then calls on_result on this thread. */
TAVORN_API void GetUserInfo(user_info_callback on_result);
/* Exchanges token (copied on entry) for the platform's session tokens. A null or
 * empty token delivers 1006. Blocks until done, then calls on_result on this thread. */
TAVORN_API void ExchangeTVXToken(const char* token, exchange_callback on_result);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define TAVORN_STATIC_ASSERT static_assert
#else
#define TAVORN_STATIC_ASSERT _Static_assert
#endif
TAVORN_STATIC_ASSERT(sizeof(void*) == 8, "libtavorn_pc_sdk is 64-bit only");
TAVORN_STATIC_ASSERT(sizeof(bool) == 1, "bool layout");
TAVORN_STATIC_ASSERT(sizeof(sdk_config) == 64, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, debug) == 0, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, device_api_host) == 8, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, account_api_host) == 16, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, data_folder_name) == 24, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, app_secret) == 32, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, app_id) == 40, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, account_type) == 48, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, env_type) == 52, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, token_inspect_interval_ms) == 56, "sdk_config layout");
TAVORN_STATIC_ASSERT(sizeof(login_params) == 16, "login_params layout");
TAVORN_STATIC_ASSERT(offsetof(login_params, platform) == 0, "login_params layout");
TAVORN_STATIC_ASSERT(offsetof(login_params, rect) == 8, "login_params layout");
TAVORN_STATIC_ASSERT(sizeof(result_header) == 24, "result_header layout");
TAVORN_STATIC_ASSERT(offsetof(result_header, code) == 0, "result_header layout");
TAVORN_STATIC_ASSERT(offsetof(result_header, message) == 8, "result_header layout");
TAVORN_STATIC_ASSERT(offsetof(result_header, reserved) == 16, "result_header layout");
TAVORN_STATIC_ASSERT(sizeof(logout_result) == 32, "logout_result layout");
TAVORN_STATIC_ASSERT(offsetof(logout_result, header) == 0, "logout_result layout");
TAVORN_STATIC_ASSERT(offsetof(logout_result, ok) == 24, "logout_result layout");
TAVORN_STATIC_ASSERT(sizeof(login_result) == 32, "login_result layout");
TAVORN_STATIC_ASSERT(offsetof(login_result, header) == 0, "login_result layout");
TAVORN_STATIC_ASSERT(offsetof(login_result, token) == 24, "login_result layout");
TAVORN_STATIC_ASSERT(sizeof(exchange_result) == 56, "exchange_result layout");
TAVORN_STATIC_ASSERT(offsetof(exchange_result, header) == 0, "exchange_result layout");
TAVORN_STATIC_ASSERT(offsetof(exchange_result, token) == 24, "exchange_result layout");
TAVORN_STATIC_ASSERT(offsetof(exchange_result, tvx_session_token) == 32, "exchange_result layout");
TAVORN_STATIC_ASSERT(offsetof(exchange_result, game_auth_token) == 40, "exchange_result layout");
TAVORN_STATIC_ASSERT(offsetof(exchange_result, qmr_uid) == 48, "exchange_result layout");
TAVORN_STATIC_ASSERT(sizeof(user_info_result) == 56, "user_info_result layout");
TAVORN_STATIC_ASSERT(offsetof(user_info_result, header) == 0, "user_info_result layout");
TAVORN_STATIC_ASSERT(offsetof(user_info_result, icon) == 24, "user_info_result layout");
TAVORN_STATIC_ASSERT(offsetof(user_info_result, nickname) == 32, "user_info_result layout");
TAVORN_STATIC_ASSERT(offsetof(user_info_result, uid) == 40, "user_info_result layout");
TAVORN_STATIC_ASSERT(offsetof(user_info_result, gender) == 48, "user_info_result layout");

/* The check macro is the header's own: it does not reach the host's code. */
#undef TAVORN_STATIC_ASSERT

#endif
