#include "sdk/common/log/stack_trace.h"

#include <windows.h>

#include <cstdio>

#include "sdk/common/log/log_texts.h"
#include "sdk/common/model/wide_text.h"

namespace tavorn::log {
namespace {

std::string ModuleName(HMODULE module) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::string(texts::kUnknownModule);
    std::wstring_view view(path, n);
    const auto cut = view.find_last_of(L"\\/");
    if (cut != std::wstring_view::npos) view.remove_prefix(cut + 1);
    return Narrow(view);
}

}  // namespace

__attribute__((noinline)) std::string CaptureStackTrace(unsigned skip) {
    void* frames[62];
    // +1 leaves out this function's own frame.
    const USHORT count = CaptureStackBackTrace(skip + 1, 62, frames, nullptr);
    std::string trace;
    HMODULE last_module = nullptr;
    std::string last_name;
    for (USHORT i = 0; i < count; ++i) {
        // The walk may run past the thread's first frame; a null address ends it (and
        // would otherwise be taken for the program's own module).
        if (!frames[i]) break;
        HMODULE module = nullptr;
        const auto address = reinterpret_cast<ULONG_PTR>(frames[i]);
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCWSTR>(frames[i]), &module))
            module = nullptr;
        if (module != last_module || last_name.empty()) {
            last_module = module;
            last_name = module ? ModuleName(module) : std::string(texts::kUnknownModule);
        }
        const ULONG_PTR offset = module ? address - reinterpret_cast<ULONG_PTR>(module) : address;
        char buf[40];
        std::snprintf(buf, sizeof buf, "+0x%llx", static_cast<unsigned long long>(offset));
        if (!trace.empty()) trace += '\n';
        trace += last_name;
        trace += buf;
    }
    return trace;
}

}  // namespace tavorn::log
