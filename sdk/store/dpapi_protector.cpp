#include "sdk/store/dpapi_protector.h"

#include <windows.h>

#include <dpapi.h>

#include <cstdint>
#include <limits>

#include "sdk/store/store_texts.h"

namespace tavorn {
namespace {

// The output buffer belongs to the system allocator until LocalFree.
class LocalBlob {
public:
    LocalBlob() = default;
    ~LocalBlob() {
        if (blob.pbData) LocalFree(blob.pbData);
    }
    LocalBlob(const LocalBlob&) = delete;
    LocalBlob& operator=(const LocalBlob&) = delete;

    // Frees now so that a failure can be reported; the destructor then does nothing.
    bool Release() {
        HLOCAL left = LocalFree(blob.pbData);
        blob.pbData = nullptr;
        return left == nullptr;
    }

    DATA_BLOB blob{0, nullptr};
};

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
    LocalBlob output;

    BOOL ok = mode == Mode::Protect
                  ? CryptProtectData(&input, nullptr, entropyArg, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                     &output.blob)
                  : CryptUnprotectData(&input, nullptr, entropyArg, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                       &output.blob);
    if (!ok) return Failure::FromWin32(GetLastError(), store_texts::kProtectionError);

    std::string copy(reinterpret_cast<const char*>(output.blob.pbData), output.blob.cbData);
    if (!output.Release()) return Failure::FromWin32(GetLastError(), store_texts::kReleaseError);
    return copy;
}

}  // namespace tavorn
