#include "tests/support/temp_dir.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sdk/common/model/wide_text.h"

namespace tavorn::testing {

std::wstring W(const std::string& utf8) { return Widen(utf8); }

std::string U8(const std::wstring& wide) { return Narrow(wide); }

TempDir::TempDir(const std::string& suffix) {
    static std::atomic<unsigned> counter{0};
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstringstream name;
    name << base << L"tavorn-" << GetCurrentProcessId() << L"-" << GetTickCount64() << L"-" << counter++
         << W(suffix);
    std::filesystem::create_directories(name.str());
    path_ = U8(name.str());
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(W(path_), ec);
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value) : name_(W(name)) {
    wchar_t buf[32768];
    DWORD n = GetEnvironmentVariableW(name_.c_str(), buf, 32768);
    if (n > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
        had_ = true;
        old_.assign(buf, n);
    }
    SetEnvironmentVariableW(name_.c_str(), W(value).c_str());
}

ScopedEnv::~ScopedEnv() { SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : nullptr); }

bool FileExists(const std::string& path) { return GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(W(path)), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(W(path)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tavorn::testing
