#pragma once
// The engine's own small JSON reader, used by the script bridge for the page's
// messages, and the bridge's way to the library's JSON writer. Texts are UTF-8 byte strings.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace webview::detail {

// Finds one token of the top-level object or array: with a key, the value of
// that member (nested keys do not match); without one, the index-th token (in
// an object keys and values both count). The token is the raw text of the value
// (a string with its quotes, a whole object or array, or a literal as written).
// A text the scanner rejects, or no such token, gives nullopt.
std::optional<std::string_view> json_find_token(std::string_view text, std::optional<std::string_view> key,
                                                int index);

// The member `key` (or, with an empty key, the index-th token): a string comes
// back unescaped, any other token raw; not found, a failed unescape or an empty
// string give "".
std::string json_parse(std::string_view text, std::string_view key, int index);

// Decodes a string token (with its quotes). \u escapes are not decoded: they fail.
std::optional<std::string> json_unescape(std::string_view token);

// Encodes text as a JSON string body, within quotes when add_quotes, by the
// library's one JSON writer: with quotes it is also an inert script string
// literal (no quote, <, >, &, line or paragraph separator stays raw).
std::string json_escape(std::string_view text, bool add_quotes);

}  // namespace webview::detail
