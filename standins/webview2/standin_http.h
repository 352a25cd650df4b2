#pragma once
// One hop of an http(s) navigation: a GET that never follows redirects itself,
// so the browser can report each redirect as a navigation of its own.
#include <windows.h>

#include "sdk/common/model/win_handle.h"

#include <memory>
#include <string>

namespace standin {

struct FetchResult {
    bool ok = false;          // a response arrived
    DWORD status = 0;         // its HTTP status
    std::wstring location;    // its Location header, when any
    std::string body;         // the start of its body
    DWORD error = 0;          // the WinHTTP error when no response arrived
};

// A WinHTTP session, which keeps the browser's cookies between hops.
class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;
    HINTERNET handle() const { return handle_.get(); }
private:
    tavorn::WinHttpHandle handle_;
};

// Blocking; run it on a worker thread.
FetchResult FetchOnce(const std::shared_ptr<HttpSession>& session, const std::wstring& url,
                      const std::wstring& user_agent);

bool IsHttpUrl(const std::wstring& url);
// True when `url` starts with a scheme ("letters:").
bool HasScheme(const std::wstring& url);
// `reference` (a Location value) resolved against `base`.
std::wstring ResolveUrl(const std::wstring& base, const std::wstring& reference);

}  // namespace standin
