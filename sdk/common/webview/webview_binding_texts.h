#pragma once
// Fixed texts of the web view binding.
namespace tavorn::binding_texts {

inline constexpr char kEmptyFunction[] = "bind: no function given";
inline constexpr char kAlreadyBound[] = "bind: a function is already bound under this name";
inline constexpr char kCallbackThrew[] = "binding callback failed: ";
inline constexpr char kUnknownException[] = "unknown exception";
// After the operation's name.
inline constexpr char kOffThread[] = " called off the web view's thread: refused";

}  // namespace tavorn::binding_texts
