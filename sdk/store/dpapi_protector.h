#pragma once
// Value protection with the Windows data-protection API: blobs bound to the Windows
// user, with the application secret as extra entropy.
#include <string>
#include <string_view>

#include "sdk/common/errors/failure.h"

namespace tavorn {

class Encrypter {
public:
    virtual ~Encrypter() = default;
    virtual Result<std::string> Decrypt(std::string_view protectedBytes) const = 0;
    virtual Result<std::string> Encrypt(std::string_view plainBytes) const = 0;
};

class DpapiProtector final : public Encrypter {
public:
    explicit DpapiProtector(std::string entropy) : entropy_(std::move(entropy)) {}
    Result<std::string> Decrypt(std::string_view protectedBytes) const override;
    Result<std::string> Encrypt(std::string_view plainBytes) const override;

private:
    enum class Mode { Protect = 0, Unprotect = 1 };
    Result<std::string> transformData(std::string_view bytes, Mode mode) const;

    std::string entropy_;
};

}  // namespace tavorn
