#pragma once
// The per-user data folder and the small file helpers built on it. Paths are UTF-8.
#include <string>
#include <string_view>

#include "sdk/common/errors/failure.h"

namespace tavorn {

// <LOCALAPPDATA>\<DataFolderName or "QJ">\<AppId or "0">\<folder>, created if missing.
Result<std::string> DataDir(std::string_view folder);
// EnsureFileAt of folder joined with name.
Result<std::string> EnsureFile(std::string_view folder, std::string_view name);
// Creates the parent folders and, when missing, the empty file; returns the path.
Result<std::string> EnsureFileAt(std::string_view path);
// True for a name that joins into a path as exactly one folder below its parent: not
// empty, no separator or drive colon, none of < > " | ? * or a control character, no
// trailing dot or space ("." and ".." included), and no device name (CON, NUL, COM1,
// LPT1, ... with or without an extension).
bool IsSinglePathComponent(std::string_view name);
// True only when the path certainly does not exist.
bool FileNotExists(std::string_view path);

}  // namespace tavorn
