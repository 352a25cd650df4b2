#include "sdk/account/transport/net_errors.h"

#include <winsock2.h>
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <initializer_list>
#include <system_error>

namespace tavorn {
namespace {

bool OneOf(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

int NetworkCode(const Failure& error) {
    for (const Failure* f = &error; f; f = f->Cause())
        if (f->Code() && f->Code().category() == std::system_category()) return f->Code().value();
    return 0;
}

bool IsCertificateFailure(const Failure& error) {
    // Under Wine an untrusted certificate comes back as the secure-channel error.
    return OneOf(NetworkCode(error),
                 {ERROR_WINHTTP_SECURE_FAILURE, ERROR_WINHTTP_SECURE_CHANNEL_ERROR, ERROR_WINHTTP_SECURE_INVALID_CA,
                  ERROR_WINHTTP_SECURE_CERT_CN_INVALID, ERROR_WINHTTP_SECURE_CERT_DATE_INVALID,
                  ERROR_WINHTTP_SECURE_INVALID_CERT, ERROR_WINHTTP_SECURE_CERT_REVOKED,
                  ERROR_WINHTTP_SECURE_CERT_REV_FAILED, ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE,
                  ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED});
}

bool shouldSwitchHost(const Failure& error) {
    return OneOf(NetworkCode(error), {ERROR_WINHTTP_NAME_NOT_RESOLVED, ERROR_WINHTTP_TIMEOUT, WSAHOST_NOT_FOUND});
}

bool isRetryableError(const Failure& error) {
    if (IsCertificateFailure(error)) return false;
    return OneOf(NetworkCode(error),
                 {ERROR_WINHTTP_NAME_NOT_RESOLVED, ERROR_WINHTTP_TIMEOUT, ERROR_WINHTTP_CANNOT_CONNECT,
                  ERROR_WINHTTP_CONNECTION_ERROR, ERROR_WINHTTP_INVALID_SERVER_RESPONSE,
                  ERROR_WINHTTP_RESEND_REQUEST, WSAHOST_NOT_FOUND, WSAECONNREFUSED, WSAECONNRESET,
                  WSAECONNABORTED, WSAETIMEDOUT, WSAENETUNREACH, WSAEHOSTUNREACH});
}

}  // namespace tavorn
