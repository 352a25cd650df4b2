#include "tests/support/child_process.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

std::wstring Quote(const std::wstring& arg) {
    std::wstring q = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
        } else if (c == L'"') {
            q.append(backslashes * 2 + 1, L'\\');
            q += c;
            backslashes = 0;
        } else {
            q.append(backslashes, L'\\');
            q += c;
            backslashes = 0;
        }
    }
    q.append(backslashes * 2, L'\\');
    return q + L"\"";
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    Pipe() {
        SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
        CreatePipe(&read, &write, &sa, 0);
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    }
    ~Pipe() {
        if (read) CloseHandle(read);
        if (write) CloseHandle(write);
    }
};

void Drain(HANDLE h, std::string* out) {
    char buf[4096];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out->append(buf, n);
}

}  // namespace

std::string BinDir() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return U8(p.substr(0, p.find_last_of(L"\\/")));
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, unsigned long timeout_ms) {
    return RunProgram(BinDir() + "\\" + program, args, "", timeout_ms);
}

ChildResult RunProgram(const std::string& exe_path, const std::vector<std::string>& args,
                       const std::string& working_dir, unsigned long timeout_ms) {
    const std::string program = exe_path.substr(exe_path.find_last_of("\\/") + 1);
    std::wstring exe = W(exe_path);
    const std::wstring cwd = W(working_dir);
    std::wstring cmd = Quote(exe);
    for (const auto& a : args) cmd += L" " + Quote(W(a));

    Pipe out, err;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out.write;
    si.hStdError = err.write;
    PROCESS_INFORMATION pi{};
    ChildResult r;
    // Under load Wine now and then cannot set up a new process at all (its start-up
    // fails to map a fixed address) and reports an internal error: the program never
    // ran, so starting it again tests nothing twice. Any other failure stands.
    BOOL started = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        started = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
        error = started ? 0 : GetLastError();
        if (!started && error != ERROR_INTERNAL_ERROR) break;
        if (!started)
            std::fprintf(stderr, "[child] Wine could not start %s (error %lu); starting it again\n", program.c_str(),
                         error);
    }
    if (!started) {
        r.exit_code = 0xFFFFFFFF;
        r.err = "CreateProcess failed with error " + std::to_string(error);
        return r;
    }
    CloseHandle(out.write);
    out.write = nullptr;
    CloseHandle(err.write);
    err.write = nullptr;
    std::thread t1(Drain, out.read, &r.out);
    std::thread t2(Drain, err.read, &r.err);
    if (WaitForSingleObject(pi.hProcess, timeout_ms) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 259);
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &r.exit_code);
    t1.join();
    t2.join();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return r;
}

}  // namespace tavorn::testing
