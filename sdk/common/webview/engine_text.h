#pragma once
// Strict UTF-8/UTF-16 conversion for the engine: invalid input gives an empty
// text rather than replacement characters, unlike the library's lenient one.
#include <windows.h>

#include <string>

namespace webview::detail {

// Empty on empty input or on any conversion failure.
std::wstring widen_string(const std::string& input);
std::string narrow_string(const std::wstring& input);

// A text the runtime handed over: converted and freed with CoTaskMemFree when
// hr is a success and text is not null; empty otherwise.
std::string take_com_string(LPWSTR text, HRESULT hr);
// The same for a text the caller does not own: converted, never freed.
std::string take_com_string_unowned(LPCWSTR text, HRESULT hr);

}  // namespace webview::detail
