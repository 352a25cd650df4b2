#include "sdk/store/kvfile/kv_file_io.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <utility>

#include "sdk/common/model/wide_text.h"
#include "sdk/store/kvfile/kv_texts.h"

namespace tavorn::kv::io {
namespace {

std::mutex gate_mutex;
// Never destroyed: a worker may still write while the process exits.
WriteGate& gate = *new WriteGate();

std::size_t Allowed(std::uint64_t offset, std::size_t size) {
    std::lock_guard<std::mutex> lock(gate_mutex);
    return gate ? std::min(gate(offset, size), size) : size;
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}

constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

}  // namespace

void SetWriteGate(WriteGate g) {
    std::lock_guard<std::mutex> lock(gate_mutex);
    gate = std::move(g);
}

Result<File> File::OpenWith(const std::string& path, unsigned long disposition, const char* context) {
    // No sharing at all: the open handle is the file's lock, across processes and
    // across handles of this process alike.
    FileHandle h(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return Failure(std::make_error_code(std::errc::resource_unavailable_try_again),
                           std::string(texts::kLocked) + ": " + path);
        return Failure::FromWin32(error, std::string(context) + " " + path);
    }
    return File(std::move(h));
}

Result<File> File::OpenExclusive(const std::string& path) { return OpenWith(path, OPEN_EXISTING, texts::kOpen); }

Result<File> File::CreateExclusive(const std::string& path) {
    return OpenWith(path, CREATE_ALWAYS, texts::kCreate);
}

Result<std::uint64_t> File::Size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_.get(), &size)) return Failure::FromWin32(GetLastError(), texts::kRead);
    return static_cast<std::uint64_t>(size.QuadPart);
}

Result<std::string> File::ReadAt(std::uint64_t offset, std::size_t size) const {
    std::string out(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at = At(offset + done);
        DWORD want = static_cast<DWORD>(std::min(size - done, kMaxChunk));
        DWORD got = 0;
        if (!::ReadFile(handle_.get(), out.data() + done, want, &got, &at)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) return Failure(texts::kShortRead);
            return Failure::FromWin32(error, texts::kRead);
        }
        if (got == 0) return Failure(texts::kShortRead);
        done += got;
    }
    return out;
}

Status File::WriteAt(std::uint64_t offset, std::string_view bytes) {
    const std::size_t allowed = Allowed(offset, bytes.size());
    std::size_t done = 0;
    while (done < allowed) {
        OVERLAPPED at = At(offset + done);
        DWORD want = static_cast<DWORD>(std::min(allowed - done, kMaxChunk));
        DWORD wrote = 0;
        if (!::WriteFile(handle_.get(), bytes.data() + done, want, &wrote, &at))
            return Failure::FromWin32(GetLastError(), texts::kWrite);
        if (wrote == 0) return Failure::FromWin32(ERROR_WRITE_FAULT, texts::kWrite);
        done += wrote;
    }
    if (allowed < bytes.size()) return Failure(std::string(texts::kWrite) + ": " + texts::kWriteCut);
    return {};
}

Status File::Flush() {
    if (!FlushFileBuffers(handle_.get())) return Failure::FromWin32(GetLastError(), texts::kFlush);
    return {};
}

Status File::Close() {
    if (!handle_.close()) return Failure::FromWin32(GetLastError(), texts::kCloseFile);
    return {};
}

}  // namespace tavorn::kv::io
