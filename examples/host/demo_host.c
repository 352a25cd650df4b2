/* A small host: loads the SDK, initialises it from the command line and shows where
 * the log file went.
 *
 *   demo_host.exe [--debug] [--app-id ID] [--secret S] [--folder NAME] [--env N]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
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

int main(int argc, char** argv) {
    sdk_config config;
    memset(&config, 0, sizeof config);
    config.debug = (uint8_t)has_flag(argc, argv, "--debug");
    config.app_id = arg_value(argc, argv, "--app-id", "1001");
    config.app_secret = arg_value(argc, argv, "--secret", "demo-secret");
    config.data_folder_name = arg_value(argc, argv, "--folder", "TavornDemo");
    config.env_type = atoi(arg_value(argc, argv, "--env", "1"));
    config.token_inspect_interval_ms = 3600 * 1000;

    InitSDK(&config);

    char base[MAX_PATH] = "";
    GetEnvironmentVariableA("LOCALAPPDATA", base, sizeof base);
    printf("SDK initialised (app %s, environment %d).\n", config.app_id, config.env_type);
    printf("Log folder: %s\\%s\\%s\\Logs\n", base, config.data_folder_name, config.app_id);

    char pattern[MAX_PATH * 2];
    snprintf(pattern, sizeof pattern, "%s\\%s\\%s\\Logs\\*.log", base, config.data_folder_name, config.app_id);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            printf("Log file:   %s\\%s\\%s\\Logs\\%s\n", base, config.data_folder_name, config.app_id, found.cFileName);
        } while (FindNextFileA(h, &found));
        FindClose(h);
    } else {
        printf("No log file was written.\n");
    }
    return 0;
}
