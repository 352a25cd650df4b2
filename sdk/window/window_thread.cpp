#include "sdk/window/window_thread.h"

#include <windows.h>

#include <memory>

#include "sdk/common/model/win_handle.h"

namespace tavorn {
namespace {

struct Start {
    std::function<void()> body;
    HMODULE module = nullptr;
};

DWORD WINAPI WindowThreadMain(void* param) {
    HMODULE module = nullptr;
    {
        std::unique_ptr<Start> start(static_cast<Start*>(param));
        module = start->module;
        try {
            start->body();
        } catch (...) {
        }
    }
    // The module's reference goes only once nothing of it runs on this thread.
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}

}  // namespace

bool StartWindowThread(std::function<void()> body) noexcept {
    try {
        auto start = std::make_unique<Start>();
        start->body = std::move(body);
        ModuleHandle module;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&WindowThreadMain),
                           module.put());
        start->module = module.get();
        const KernelHandle thread(CreateThread(nullptr, 0, WindowThreadMain, start.get(), 0, nullptr));
        if (!thread) return false;
        // From here the thread owns both.
        start.release();
        module.release();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tavorn
