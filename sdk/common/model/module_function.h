#pragma once
// Looking up a function that a loaded module exports, by name, for calls into
// system or runtime libraries that may lack it.
#include <windows.h>

namespace tavorn {

// The export `name` of `module` as a pointer of type Fn; null when the module is
// null or does not export it.
template <class Fn>
Fn ModuleFunction(HMODULE module, const char* name) noexcept {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace tavorn
