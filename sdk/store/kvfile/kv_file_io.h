#pragma once
// The key/value file's handle: positioned reads and writes, flush, and the seam
// through which tests cut writes short the way a power failure would.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sdk/common/errors/failure.h"
#include "sdk/common/model/win_handle.h"

namespace tavorn::kv::io {

// Given a write's file offset and size, returns how many of its leading bytes reach
// the file; fewer than all makes the write fail after those bytes.
using WriteGate = std::function<std::size_t(std::uint64_t offset, std::size_t size)>;
// Installs the gate for every file of the process; an empty gate removes it.
void SetWriteGate(WriteGate gate);

class File {
public:
    File() = default;

    // Opens an existing file for reading and writing, shared with no other handle.
    // A file held elsewhere gives the locked failure; a missing one ERROR_FILE_NOT_FOUND.
    static Result<File> OpenExclusive(const std::string& path);
    // Creates or truncates the file, shared with no other handle.
    static Result<File> CreateExclusive(const std::string& path);

    Result<std::uint64_t> Size() const;
    // Reads exactly `size` bytes; a file that ends first is a failure.
    Result<std::string> ReadAt(std::uint64_t offset, std::size_t size) const;
    Status WriteAt(std::uint64_t offset, std::string_view bytes);
    Status Flush();
    Status Close();

private:
    explicit File(FileHandle handle) : handle_(std::move(handle)) {}
    static Result<File> OpenWith(const std::string& path, unsigned long disposition, const char* context);

    FileHandle handle_;
};

}  // namespace tavorn::kv::io
