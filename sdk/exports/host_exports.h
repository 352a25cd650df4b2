#pragma once
// The bodies of the exports that call the host back; the C functions only pass the
// start-up gate and keep exceptions in.
#include "libtavorn_pc_sdk.h"

namespace tavorn::host {

void Login(const login_params* params, login_callback on_result, window_closed_callback on_window_closed);
void Logout(logout_callback on_result);
void RestoreLogin(login_callback on_result);
void GetLastLoginRecord(login_callback on_result);
void GetUserInfo(user_info_callback on_result);
void ExchangeTVXToken(const char* token, exchange_callback on_result);

}  // namespace tavorn::host
