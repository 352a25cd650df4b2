#include "sdk/exports/host_text.h"

#include <cstdlib>
#include <cstring>

namespace tavorn {

char* CopyForHost(std::string_view text) noexcept {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return nullptr;
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void FreeHostText(char*& text) noexcept {
    std::free(text);
    text = nullptr;
}

}  // namespace tavorn
