/* A small host: initialises the SDK, logs the player in and runs every other export
 * once, printing one line per call. Exits with 1 when a call that should succeed did
 * not (the last GetLastLoginRecord, after Logout, should fail).
 *
 *   demo_host.exe [--debug] [--app-id ID] [--secret S] [--folder NAME] [--env N]
 *                 [--account-host H] [--device-host H]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "libtavorn_pc_sdk.h"

static const char* arg_value(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

static int has_flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], name) == 0) return 1;
    return 0;
}

/* What the running call should end with, and how many calls did not. */
static const char* g_call = "";
static int g_expect_success = 1;
static int g_unexpected = 0;
/* The login's token, kept for the exchange. */
static char g_token[512] = "";

static void print_text(const char* name, const char* value) {
    if (value) printf(" %s=\"%s\"", name, value);
    else printf(" %s=null", name);
}

/* Tokens are shown by their first 6 characters only. */
static void print_token(const char* name, const char* value) {
    if (!value) {
        printf(" %s=null", name);
        return;
    }
    printf(" %s=\"%.6s%s\"", name, value, strlen(value) > 6 ? "..." : "");
}

static void print_header(result_header h) {
    printf("%s code=%d message=\"%s\"", g_call, h.code, h.message);
    if ((h.code == 1) != (g_expect_success != 0)) ++g_unexpected;
}

static void on_login(login_result r) {
    print_header(r.header);
    print_token("token", r.token);
    printf("\n");
    if (r.header.code == 1 && r.token && g_token[0] == '\0') snprintf(g_token, sizeof g_token, "%s", r.token);
}

static void on_logout(logout_result r) {
    print_header(r.header);
    printf(" ok=%s\n", r.ok ? "true" : "false");
}

static void on_user_info(user_info_result r) {
    print_header(r.header);
    print_text("icon", r.icon);
    print_text("nickname", r.nickname);
    print_text("uid", r.uid);
    printf(" gender=%d\n", (int)r.gender);
}

static void on_exchange(exchange_result r) {
    print_header(r.header);
    print_token("token", r.token);
    print_token("tvx_session_token", r.tvx_session_token);
    print_token("game_auth_token", r.game_auth_token);
    print_text("qmr_uid", r.qmr_uid);
    printf("\n");
}

static void on_window_closed(void) { printf("Login window closed by the player\n"); }

static void call(const char* name, int expect_success) {
    g_call = name;
    g_expect_success = expect_success;
}

int main(int argc, char** argv) {
    sdk_config config;
    memset(&config, 0, sizeof config);
    config.debug = (uint8_t)has_flag(argc, argv, "--debug");
    config.app_id = arg_value(argc, argv, "--app-id", "1001");
    config.app_secret = arg_value(argc, argv, "--secret", "demo-secret");
    config.data_folder_name = arg_value(argc, argv, "--folder", "TavornDemo");
    config.account_api_host = arg_value(argc, argv, "--account-host", NULL);
    config.device_api_host = arg_value(argc, argv, "--device-host", NULL);
    config.env_type = atoi(arg_value(argc, argv, "--env", "1"));
    config.token_inspect_interval_ms = 3600 * 1000;

    InitSDK(&config);
    char base[MAX_PATH] = "";
    GetEnvironmentVariableA("LOCALAPPDATA", base, sizeof base);
    printf("InitSDK log_folder=\"%s\\%s\\%s\\Logs\"\n", base, config.data_folder_name, config.app_id);

    login_params params;
    memset(&params, 0, sizeof params);
    params.platform = 1;
    call("Login", 1);
    Login(&params, on_login, on_window_closed);

    call("GetLastLoginRecord", 1);
    GetLastLoginRecord(on_login);
    call("GetUserInfo", 1);
    GetUserInfo(on_user_info);
    call("ExchangeTVXToken", 1);
    ExchangeTVXToken(g_token, on_exchange);
    call("RestoreLogin", 1);
    RestoreLogin(on_login);
    call("Logout", 1);
    Logout(on_logout);
    call("GetLastLoginRecord", 0);
    GetLastLoginRecord(on_login);

    fflush(stdout);
    return g_unexpected == 0 ? 0 : 1;
}
