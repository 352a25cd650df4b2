#pragma once
// The stored last-login record: checking a token with the account service, storing
// the record built from the answer, and loading it back with its validity check.
// Nothing here opens or closes the store; the caller's handle stays open until a
// callback has been called.
#include <string>

#include "sdk/account/records/token_records.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/model/callbacks.h"
#include "sdk/login/login_texts.h"
#include "sdk/store/kv_store.h"

namespace tavorn {

// Checks the record's token again and stores the record the answer gives: same login
// platform, inspect time now, the answer's fields but the token that was sent.
void verifyAndStoreLogin(const KvStoreHandle& store, Callbacks<LastLoginRecord> cb, LastLoginRecord record);
// The account service's token record, whatever its "error" holds; 1005 on failure.
void checkToken(std::string token, Callbacks<TokenResult> cb);
// Always reports the SdkError the server's text maps to (3007 for unlisted texts).
void reportServerError(const ServerErrorString& text, Callbacks<LastLoginRecord> cb);
// Reports true once the record's JSON text is written.
void saveLoginRecord(const KvStoreHandle& store, LastLoginRecord record, Callbacks<bool> cb);
// The stored record with a valid token, or 3007.
void loadLoginRecord(const KvStoreHandle& store, Callbacks<LastLoginRecord> cb);

}  // namespace tavorn
