#pragma once
// Fixed texts of the protected store: file names, bucket name and error texts.
#include <string_view>

namespace tavorn::store_texts {

// Folder under the data folder that holds the store files.
inline constexpr std::string_view kFolder = "KV";

// File name by environment.
inline constexpr std::string_view kFileProduction = "kv.db";
inline constexpr std::string_view kFileTest = "test.kv.db";
inline constexpr std::string_view kFileDevelopment = "dev.kv.db";

// Environment variable with a shorter wait limit for the store's lock, in
// milliseconds; tests of the whole DLL set it so a held file fails them quickly.
inline constexpr wchar_t kLockWaitVariable[] = L"TAVORN_STORE_LOCK_WAIT_MS";

// The one bucket every entry lives in; the same for every operation.
inline constexpr std::string_view kBucket = "tavorn_store";

// Errors. The "...: cause" ones are contexts of Failure::Wrap / FromWin32, so the
// cause's text follows after ": ".
inline constexpr std::string_view kFolderError = "store folder unavailable";
inline constexpr std::string_view kOpenError = "cannot open the store file";
// After kOpenError when another holder kept the file past the wait limit.
inline constexpr std::string_view kStayedLockedError = "the store file stayed locked by another holder";
inline constexpr std::string_view kClosedStoreError = "store is closed: no open database";
inline constexpr std::string_view kEmptyKeyError = "store key name is empty";
inline constexpr std::string_view kKeyHashError = "cannot hash the store key name";
inline constexpr std::string_view kEmptyValueError = "store value is empty";
inline constexpr std::string_view kMissingBucketError = "store bucket not found";  // ": " + bucket name
inline constexpr std::string_view kEmptyInputError = "no data to protect or unprotect";
inline constexpr std::string_view kInvalidRecordError = "invalid";
inline constexpr std::string_view kWrongKindError = "stored value has another kind";
inline constexpr std::string_view kProtectionError = "data protection failed";
inline constexpr std::string_view kReleaseError = "cannot release the protected data buffer";
inline constexpr std::string_view kTooLargeError = "data too large to protect";
inline constexpr std::string_view kWorkerError = "store worker failed";

}  // namespace tavorn::store_texts
