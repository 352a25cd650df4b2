#include "sdk/common/model/win_handle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace tavorn {
namespace {

// For each kind: how to get a real handle, and whether a handle is still open.
template <class Owner>
struct Kind {
    const char* name;
    std::function<typename Owner::Handle()> open;
    std::function<bool(typename Owner::Handle)> isOpen;
};

template <class Owner>
void ExpectClosedOnceByItsLastOwner(const Kind<Owner>& kind) {
    SCOPED_TRACE(kind.name);
    typename Owner::Handle raw;
    {
        Owner first(kind.open());
        ASSERT_TRUE(first);
        raw = first.get();
        Owner second(std::move(first));  // the moved-from owner closes nothing
        EXPECT_FALSE(first);
        EXPECT_TRUE(kind.isOpen(raw));
        Owner third;
        third = std::move(second);
        EXPECT_TRUE(kind.isOpen(raw));
    }
    EXPECT_FALSE(kind.isOpen(raw));

    Owner reported(kind.open());
    raw = reported.get();
    EXPECT_TRUE(reported.close());
    EXPECT_FALSE(reported);
    EXPECT_FALSE(kind.isOpen(raw));
    EXPECT_TRUE(reported.close()) << "an empty owner has nothing to close";
}

bool KernelOpen(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != FALSE;
}

TEST(WinHandle, EachKindIsClosedOnceByItsLastOwner) {
    testing::TempDir dir;
    const std::wstring file = testing::W(dir.Join("owned.txt"));
    ExpectClosedOnceByItsLastOwner(Kind<KernelHandle>{
        "event", [] { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }, KernelOpen});
    ExpectClosedOnceByItsLastOwner(Kind<FileHandle>{
        "file",
        [&] { return CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr); },
        KernelOpen});
    ExpectClosedOnceByItsLastOwner(Kind<RegistryKey>{"registry key",
                                                     [] {
                                                         HKEY key = nullptr;
                                                         RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key);
                                                         return key;
                                                     },
                                                     [](HKEY key) {
                                                         return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr,
                                                                                 nullptr, nullptr, nullptr, nullptr,
                                                                                 nullptr, nullptr,
                                                                                 nullptr) == ERROR_SUCCESS;
                                                     }});
    ExpectClosedOnceByItsLastOwner(Kind<WinHttpHandle>{
        "WinHTTP session",
        [] { return WinHttpOpen(L"test", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0); },
        [](HINTERNET h) {
            DWORD value = 0, size = sizeof value;
            return WinHttpQueryOption(h, WINHTTP_OPTION_CONNECT_TIMEOUT, &value, &size) != FALSE;
        }});
}

// A file that could not be opened leaves an empty owner, whatever the kind's empty value.
TEST(WinHandle, AFailedOpenIsAnEmptyOwner) {
    const FileHandle file(CreateFileW(L"Z:\\\\no\\\\such\\\\folder\\\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(file);
    WIN32_FIND_DATAW found;
    const FindHandle find(FindFirstFileW(L"Z:\\\\no\\\\such\\\\folder\\\\*", &found));
    EXPECT_FALSE(find);
    const KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, 0));
    EXPECT_FALSE(process);
}

}  // namespace
}  // namespace tavorn
