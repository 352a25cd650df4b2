#include "sdk/store/dpapi_protector.h"

#include <windows.h>

#include <dpapi.h>

#include <cstdint>
#include <limits>

#include "sdk/common/model/win_handle.h"
#include "sdk/store/store_texts.h"

namespace tavorn {
namespace {

bool FitsBlob(std::size_t size) { return size <= std::numeric_limits<DWORD>::max(); }

DATA_BLOB BlobOver(std::string_view bytes) {
    DATA_BLOB b;
    b.cbData = static_cast<DWORD>(bytes.size());
    b.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return b;
}

}  // namespace

Result<std::string> DpapiProtector::Encrypt(std::string_view plainBytes) const {
    return transformData(plainBytes, Mode::Protect);
}

Result<std::string> DpapiProtector::Decrypt(std::string_view protectedBytes) const {
    return transformData(protectedBytes, Mode::Unprotect);
}

Result<std::string> DpapiProtector::transformData(std::string_view bytes, Mode mode) const {
    if (bytes.empty()) return Failure(std::string(store_texts::kEmptyInputError));
    // The blob counts in 32 bits; a longer input would be cut short silently.
    if (!FitsBlob(bytes.size()) || !FitsBlob(entropy_.size()))
        return Failure(std::make_error_code(std::errc::value_too_large), std::string(store_texts::kTooLargeError));

    DATA_BLOB input = BlobOver(bytes);
    DATA_BLOB entropy = BlobOver(entropy_);
    DATA_BLOB* entropyArg = entropy_.empty() ? nullptr : &entropy;
    DATA_BLOB output{0, nullptr};

    BOOL ok = mode == Mode::Protect
                  ? CryptProtectData(&input, nullptr, entropyArg, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)
                  : CryptUnprotectData(&input, nullptr, entropyArg, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                       &output);
    // The output buffer belongs to the system allocator until LocalFree.
    LocalMemory buffer(output.pbData);
    if (!ok) return Failure::FromWin32(GetLastError(), store_texts::kProtectionError);

    std::string copy(reinterpret_cast<const char*>(output.pbData), output.cbData);
    // Freed here, not at the end of the scope, so that a failure can be reported.
    if (!buffer.close()) return Failure::FromWin32(GetLastError(), store_texts::kReleaseError);
    return copy;
}

}  // namespace tavorn
