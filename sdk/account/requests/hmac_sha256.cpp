#include "sdk/account/requests/hmac_sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include "sdk/common/model/hex_digits.h"
#include "sdk/common/model/win_handle.h"

namespace tavorn {
namespace {

// The HMAC provider is opened once; BCrypt handles are safe to share between threads.
BCRYPT_ALG_HANDLE HmacProvider() {
    static BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE alg = nullptr;
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                        BCRYPT_ALG_HANDLE_HMAC_FLAG)))
            return static_cast<BCRYPT_ALG_HANDLE>(nullptr);
        return alg;
    }();
    return provider;
}

}  // namespace

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    BCRYPT_ALG_HANDLE alg = HmacProvider();
    if (!alg) return {};
    // BCrypt wants a non-null secret pointer even for an empty key.
    static const UCHAR kEmpty = 0;
    BcryptHash hash;
    auto* secret = key.empty() ? const_cast<UCHAR*>(&kEmpty)
                               : reinterpret_cast<UCHAR*>(const_cast<char*>(key.data()));
    if (!BCRYPT_SUCCESS(BCryptCreateHash(alg, hash.put(), nullptr, 0, secret, static_cast<ULONG>(key.size()), 0)))
        return {};
    if (!message.empty() &&
        !BCRYPT_SUCCESS(BCryptHashData(hash.get(), reinterpret_cast<UCHAR*>(const_cast<char*>(message.data())),
                                       static_cast<ULONG>(message.size()), 0)))
        return {};
    UCHAR digest[32];
    if (!BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), digest, sizeof digest, 0))) return {};
    std::string out;
    out.reserve(64);
    for (UCHAR b : digest) AppendHexByte(out, b);
    return out;
}

}  // namespace tavorn
