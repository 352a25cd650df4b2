#include "sdk/common/model/worker_thread.h"

#include <windows.h>

#include <memory>

namespace tavorn {
namespace {

struct Job {
    std::function<void()> work;
    HMODULE module = nullptr;
};

DWORD WINAPI WorkerMain(void* param) {
    HMODULE module = nullptr;
    {
        std::unique_ptr<Job> job(static_cast<Job*>(param));
        module = job->module;
        try {
            job->work();
        } catch (...) {
        }
    }
    // Drops this worker's module reference only once nothing of the module runs.
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}

}  // namespace

bool StartWorker(std::function<void()> work) noexcept {
    try {
        auto job = std::make_unique<Job>();
        job->work = std::move(work);
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&WorkerMain),
                                &job->module))
            job->module = nullptr;
        HMODULE module = job->module;
        HANDLE thread = CreateThread(nullptr, 0, WorkerMain, job.get(), 0, nullptr);
        if (!thread) {
            if (module) FreeLibrary(module);
            return false;
        }
        job.release();
        CloseHandle(thread);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tavorn
