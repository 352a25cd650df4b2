#pragma once
// Every fixed text of the key/value file.
namespace tavorn::kv::texts {

inline constexpr char kLocked[] = "the key/value file is in use by another handle";
inline constexpr char kOpen[] = "cannot open the key/value file";
inline constexpr char kCreate[] = "cannot create the key/value file";
inline constexpr char kRead[] = "cannot read the key/value file";
inline constexpr char kWrite[] = "cannot write the key/value file";
inline constexpr char kFlush[] = "cannot flush the key/value file";
inline constexpr char kCloseFile[] = "cannot close the key/value file";
inline constexpr char kShortRead[] = "the key/value file ended early";
inline constexpr char kWriteCut[] = "the write was cut short";
inline constexpr char kDamaged[] = "the key/value file is damaged";
inline constexpr char kTooLarge[] = "the key/value data is too large";
inline constexpr char kClosed[] = "the key/value store is closed";
inline constexpr char kEarlierWriteFailed[] =
    "an earlier write of the key/value file failed; open the file again";
inline constexpr char kReadOnly[] = "the transaction is read-only";
inline constexpr char kEnded[] = "the transaction has ended";
// Suffix of the file that a new store is built in before it takes the final name.
inline constexpr char kNewFileSuffix[] = ".new-";

}  // namespace tavorn::kv::texts
