// Where the library looks for the browser loader: a host copied into a folder of
// its own loads a copy of the DLL from another folder and logs in, with a loader
// placed in one folder each time. Only the host's folder and the DLL's own count;
// one in the current directory or on PATH must never run inside the game. No
// other runtime is found: the updater's record is removed first.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

constexpr wchar_t kRuntimeKey[] =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr char kSecret[] = "loader-search-secret";
constexpr char kLoader[] = "WebView2Loader.dll";

// A file of the build's bin folder; this program lies one folder below it.
std::string BuildFile(const std::string& name) { return BinDir() + "\\..\\" + name; }

bool Copy(const std::string& from, const std::string& to) {
    return CopyFileW(W(from).c_str(), W(to).c_str(), FALSE) != FALSE;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The value of the host's output line "<key> <value>"; "<none>" without one.
std::string Field(const std::string& out, const std::string& key) {
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
        at = end + 1;
    }
    return "<none>";
}

enum class Place { CurrentDirectory, PathFolder, BesideHost, BesideDll };

struct Case {
    const char* name;
    Place loader;
    bool loaded;
};

// Each login runs in a host process of its own, so no loader stays loaded from
// one case to the next.
TEST(LoaderSearch, TheLoaderIsTakenOnlyBesideTheHostOrTheDll) {
    const Case cases[] = {
        {"current directory", Place::CurrentDirectory, false},
        {"PATH folder", Place::PathFolder, false},
        {"beside the host", Place::BesideHost, true},
        {"beside the DLL", Place::BesideDll, true},
    };
    RegDeleteKeyExW(HKEY_CURRENT_USER, kRuntimeKey, KEY_WOW64_32KEY, 0);
    StandIn service = StandIn::Spawn(nlohmann::json{{"secret", kSecret}, {"login_redirect", true}});
    TempDir user;
    ScopedEnv local("LOCALAPPDATA", user.path());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const std::string host_dir = root.Join("host");
        const std::string dll_dir = root.Join("sdk");
        const std::string cwd = root.Join("cwd");
        const std::string path_dir = root.Join("path");
        for (const auto& dir : {host_dir, dll_dir, cwd, path_dir})
            ASSERT_TRUE(CreateDirectoryW(W(dir).c_str(), nullptr));
        const std::string host = host_dir + "\\loader_search_host.exe";
        const std::string dll = dll_dir + "\\libtavorn_pc_sdk.dll";
        ASSERT_TRUE(Copy(BinDir() + "\\loader_search_host.exe", host));
        ASSERT_TRUE(Copy(BuildFile("libtavorn_pc_sdk.dll"), dll));

        std::string loader_dir;
        switch (c.loader) {
        case Place::CurrentDirectory: loader_dir = cwd; break;
        case Place::PathFolder: loader_dir = path_dir; break;
        case Place::BesideHost: loader_dir = host_dir; break;
        case Place::BesideDll: loader_dir = dll_dir; break;
        }
        const std::string loader = loader_dir + "\\" + kLoader;
        ASSERT_TRUE(Copy(BuildFile(kLoader), loader));
        // A system library's name beside the host: the window's dark title bar
        // must still come from the system folder.
        ASSERT_TRUE(Copy(BuildFile(kLoader), host_dir + "\\dwmapi.dll"));

        wchar_t old_path[32768] = {};
        GetEnvironmentVariableW(L"PATH", old_path, 32768);
        ScopedEnv path("PATH", path_dir + ";" + U8(old_path));

        const ChildResult r = RunProgram(host, {dll, service.Base()}, cwd);
        ASSERT_EQ(r.exit_code, 0u) << r.out << r.err;
        EXPECT_EQ(Field(r.out, "calls"), "1") << r.out;
        if (c.loaded) {
            EXPECT_EQ(Field(r.out, "code"), "1") << r.out;
            EXPECT_EQ(Lower(Field(r.out, "loader")), Lower(loader)) << r.out;
            EXPECT_NE(Lower(Field(r.out, "dwmapi")).find("\\system32\\"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(Field(r.out, "code"), "1004") << r.out;
            EXPECT_EQ(Field(r.out, "loader"), "") << "a loader from " << loader_dir << " ran: " << r.out;
        }
    }
}

}  // namespace
}  // namespace tavorn::testing
