#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

namespace {

// A crash must end the test with a line that says where, not silently or in a
// debugger dialog.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    HMODULE module = nullptr;
    wchar_t name[MAX_PATH] = L"?";
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(r->ExceptionAddress), &module);
    if (module) GetModuleFileNameW(module, name, MAX_PATH);
    std::fprintf(stderr, "crash: exception 0x%08lx at %ls+0x%llx\n", r->ExceptionCode, name,
                 static_cast<unsigned long long>(reinterpret_cast<const char*>(r->ExceptionAddress) -
                                                 reinterpret_cast<const char*>(module)));
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ReportCrash);
    // Unbuffered, so what a test printed survives a crash.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
