// The stand-in runtime driven directly through its COM objects, as the engine
// drives it: this checks the vtables, the delivery through the message loop and
// the acts the tests of the engine rely on.
#include "tests/common/webview/standin/standin_harness.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <fstream>
#include <iterator>
#include <vector>

using namespace standin_test;

namespace {

struct StartingSeen {
    std::string uri;
    UINT64 id;
    bool redirected;
};

class StandInBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        hooks_ = standin::LoadHooks();
        ASSERT_TRUE(hooks_) << "stand-in not found beside the test";
        hooks_.Reset();
        create_ = reinterpret_cast<CreateCoreWebView2EnvironmentWithOptionsFn>(
            reinterpret_cast<void*>(GetProcAddress(hooks_.module, "CreateCoreWebView2EnvironmentWithOptions")));
        ASSERT_NE(create_, nullptr);
        host_ = HostWindow();
    }

    void TearDown() override {
        ReleaseBrowser();
        if (host_) DestroyWindow(host_);
        PumpUntil([&] { return hooks_.PendingWork() == 0; });
        EXPECT_EQ(Snapshot(hooks_)["live_objects"], 0) << "objects left alive";
        CoUninitialize();
    }

    // Environment, then controller, each completing through the message loop.
    // `controller_hr` is what the controller completion is expected to carry.
    void CreateBrowser(HRESULT controller_hr = S_OK) {
        bool env_done = false;
        HRESULT env_hr = E_PENDING;
        auto* env_handler = new EnvironmentHandler(IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                                   [&](HRESULT hr, ICoreWebView2Environment* env) {
                                                       env_hr = hr;
                                                       env_done = true;
                                                       if (env) {
                                                           env->AddRef();
                                                           environment_ = env;
                                                       }
                                                       return S_OK;
                                                   });
        ASSERT_EQ(create_(nullptr, L"C:\\data\\folder", nullptr, env_handler), S_OK);
        EXPECT_FALSE(env_done) << "completion must not run inside the call";
        ASSERT_TRUE(PumpUntil([&] { return env_done; }));
        env_handler->Release();
        ASSERT_EQ(env_hr, S_OK);
        ASSERT_NE(environment_, nullptr);

        bool ctl_done = false;
        HRESULT ctl_hr = E_PENDING;
        auto* ctl_handler = new ControllerHandler(IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                                  [&](HRESULT hr, ICoreWebView2Controller* c) {
                                                      ctl_done = true;
                                                      ctl_hr = hr;
                                                      if (c) {
                                                          c->AddRef();
                                                          controller_ = c;
                                                      }
                                                      return S_OK;
                                                  });
        ASSERT_EQ(environment_->CreateCoreWebView2Controller(host_, ctl_handler), S_OK);
        EXPECT_FALSE(ctl_done);
        ASSERT_TRUE(PumpUntil([&] { return ctl_done; }));
        ctl_handler->Release();
        ASSERT_EQ(ctl_hr, controller_hr);
        if (FAILED(controller_hr)) {
            EXPECT_EQ(controller_, nullptr);
            return;
        }
        ASSERT_NE(controller_, nullptr);
        ASSERT_EQ(controller_->get_CoreWebView2(&webview_), S_OK);

        auto* starting = new StartingHandler(IID_ICoreWebView2NavigationStartingEventHandler,
                                             [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
                                                 LPWSTR uri = nullptr;
                                                 UINT64 id = 0;
                                                 BOOL redirected = FALSE;
                                                 a->get_Uri(&uri);
                                                 a->get_NavigationId(&id);
                                                 a->get_IsRedirected(&redirected);
                                                 starting_.push_back({uri ? U8(uri) : "", id, redirected == TRUE});
                                                 CoTaskMemFree(uri);
                                                 if (cancel_) a->put_Cancel(TRUE);
                                                 return S_OK;
                                             });
        auto* completed = new CompletedHandler(IID_ICoreWebView2NavigationCompletedEventHandler,
                                               [&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* a) {
                                                   UINT64 id = 0;
                                                   BOOL ok = FALSE;
                                                   a->get_NavigationId(&id);
                                                   a->get_IsSuccess(&ok);
                                                   completed_.push_back({id, ok == TRUE});
                                                   return S_OK;
                                               });
        EventRegistrationToken token;
        ASSERT_EQ(webview_->add_NavigationStarting(starting, &token), S_OK);
        ASSERT_EQ(webview_->add_NavigationCompleted(completed, &token), S_OK);
        starting->Release();
        completed->Release();
    }

    void ReleaseBrowser() {
        if (webview_) webview_->Release();
        if (controller_) controller_->Release();
        if (environment_) environment_->Release();
        webview_ = nullptr;
        controller_ = nullptr;
        environment_ = nullptr;
    }

    bool WaitCompleted(size_t n) { return PumpUntil([&] { return completed_.size() >= n; }); }

    standin::Hooks hooks_;
    CreateCoreWebView2EnvironmentWithOptionsFn create_ = nullptr;
    HWND host_ = nullptr;
    ICoreWebView2Environment* environment_ = nullptr;
    ICoreWebView2Controller* controller_ = nullptr;
    ICoreWebView2* webview_ = nullptr;
    bool cancel_ = false;
    std::vector<StartingSeen> starting_;
    std::vector<std::pair<UINT64, bool>> completed_;
};

TEST_F(StandInBrowser, NonHttpAddressesStartAndCompleteThroughTheLoop) {
    CreateBrowser();
    for (const wchar_t* uri : {L"about:blank", L"data:text/html,x", L"tavorn-cb://done?code=1"}) {
        size_t before = completed_.size();
        ASSERT_EQ(webview_->Navigate(uri), S_OK);
        EXPECT_EQ(completed_.size(), before) << "nothing is raised inside Navigate";
        ASSERT_TRUE(WaitCompleted(before + 1));
        EXPECT_EQ(starting_.back().uri, U8(uri));
        EXPECT_FALSE(starting_.back().redirected);
        EXPECT_EQ(completed_.back().first, starting_.back().id);
        EXPECT_TRUE(completed_.back().second);
    }
    EXPECT_LT(starting_[0].id, starting_[1].id);
    EXPECT_EQ(webview_->Navigate(L"no scheme here"), E_INVALIDARG);
    auto snap = Snapshot(hooks_);
    EXPECT_EQ(snap["browsers"][0]["navigations"].size(), 3u);
    EXPECT_EQ(snap["environments"][0]["user_data_folder"], "C:\\data\\folder");
}

TEST_F(StandInBrowser, HttpRedirectsAreEachAStartOfTheSameNavigation) {
    CannedServer server({
        {"/login", CannedServer::Redirect(302, "/step?x=1")},
        {"/step?x=1", CannedServer::Redirect(303, "tavorn-cb://done?code=7")},
        {"/page", CannedServer::Page(200, "<title>Hello</title>")},
        {"/loop", CannedServer::Redirect(302, "/loop")},
    });
    CreateBrowser();

    ASSERT_EQ(webview_->Navigate(server.Url("/login").c_str()), S_OK);
    ASSERT_TRUE(WaitCompleted(1));
    ASSERT_EQ(starting_.size(), 3u);
    EXPECT_EQ(starting_[0].uri, U8(server.Url("/login")));
    EXPECT_FALSE(starting_[0].redirected);
    EXPECT_EQ(starting_[1].uri, U8(server.Url("/step?x=1")));
    EXPECT_TRUE(starting_[1].redirected);
    EXPECT_EQ(starting_[2].uri, "tavorn-cb://done?code=7");
    EXPECT_TRUE(starting_[2].redirected);
    for (const auto& s : starting_) EXPECT_EQ(s.id, starting_[0].id);
    EXPECT_TRUE(completed_[0].second);

    struct Case {
        const char* path;
        bool success;
    } cases[] = {{"/page", true}, {"/missing", false}, {"/loop", false}};
    for (const auto& c : cases) {
        size_t before = completed_.size();
        ASSERT_EQ(webview_->Navigate(server.Url(c.path).c_str()), S_OK);
        ASSERT_TRUE(WaitCompleted(before + 1)) << c.path;
        EXPECT_EQ(completed_.back().second, c.success) << c.path;
    }
    LPWSTR title = nullptr;
    ASSERT_EQ(webview_->get_DocumentTitle(&title), S_OK);
    CoTaskMemFree(title);
}

TEST_F(StandInBrowser, UnreachableServerAndCancelEndWithoutSuccess) {
    CreateBrowser();
    CannedServer* gone = new CannedServer({});
    std::wstring url = gone->Url("/");
    delete gone;
    ASSERT_EQ(webview_->Navigate(url.c_str()), S_OK);
    ASSERT_TRUE(WaitCompleted(1));
    EXPECT_FALSE(completed_[0].second);

    cancel_ = true;
    ASSERT_EQ(webview_->Navigate(L"about:blank"), S_OK);
    ASSERT_TRUE(WaitCompleted(2));
    EXPECT_FALSE(completed_[1].second);
}

TEST_F(StandInBrowser, PageActsReachTheHandlersAndRecordTheirAnswers) {
    CreateBrowser();
    std::vector<std::string> texts;
    std::vector<HRESULT> text_results;
    auto* message = new MessageHandler(IID_ICoreWebView2WebMessageReceivedEventHandler,
                                       [&](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* a) {
                                           LPWSTR text = nullptr;
                                           HRESULT hr = a->TryGetWebMessageAsString(&text);
                                           text_results.push_back(hr);
                                           if (SUCCEEDED(hr)) {
                                               texts.push_back(U8(text));
                                               sender->PostWebMessageAsString(text);
                                           }
                                           CoTaskMemFree(text);
                                           return S_OK;
                                       });
    auto* permission = new PermissionHandler(IID_ICoreWebView2PermissionRequestedEventHandler,
                                             [&](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* a) {
                                                 COREWEBVIEW2_PERMISSION_KIND kind;
                                                 a->get_PermissionKind(&kind);
                                                 if (kind == COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ) {
                                                     a->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
                                                 }
                                                 return S_OK;
                                             });
    std::vector<std::string> opened;
    auto* window = new NewWindowHandler(IID_ICoreWebView2NewWindowRequestedEventHandler,
                                        [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) {
                                            a->put_Handled(TRUE);
                                            LPWSTR uri = nullptr;
                                            a->get_Uri(&uri);
                                            opened.push_back(U8(uri));
                                            CoTaskMemFree(uri);
                                            return S_OK;
                                        });
    EventRegistrationToken token;
    webview_->add_WebMessageReceived(message, &token);
    webview_->add_PermissionRequested(permission, &token);
    webview_->add_NewWindowRequested(window, &token);
    message->Release();
    permission->Release();
    window->Release();

    ASSERT_TRUE(hooks_.PostStringMessage(-1, L"{\"id\":\"1\"}"));
    ASSERT_TRUE(hooks_.PostNonStringMessage(0, L"{\"a\":1}"));
    ASSERT_TRUE(hooks_.RequestPermission(-1, COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ));
    ASSERT_TRUE(hooks_.RequestPermission(-1, COREWEBVIEW2_PERMISSION_KIND_CAMERA));
    ASSERT_TRUE(hooks_.OpenWindow(-1, L"https://example.invalid/popup"));
    EXPECT_FALSE(hooks_.OpenWindow(5, L"about:blank")) << "no such browser";
    EXPECT_TRUE(texts.empty()) << "page acts arrive through the loop";
    ASSERT_TRUE(PumpUntil([&] { return hooks_.PendingWork() == 0; }));

    EXPECT_EQ(texts, std::vector<std::string>{"{\"id\":\"1\"}"});
    EXPECT_EQ(text_results, (std::vector<HRESULT>{S_OK, E_INVALIDARG}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/popup"});
    auto b = Snapshot(hooks_)["browsers"][0];
    EXPECT_EQ(b["posted_strings"], nlohmann::json::array({"{\"id\":\"1\"}"}));
    EXPECT_EQ(b["permission_states"], nlohmann::json::array({1, 0}));
    EXPECT_EQ(b["new_window_handled"], nlohmann::json::array({true}));
}

TEST_F(StandInBrowser, CreationFailuresFollowTheHooks) {
    hooks_.FailEnvironmentCall(2, E_OUTOFMEMORY);
    auto* env_handler = new EnvironmentHandler(IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                               [](HRESULT, ICoreWebView2Environment*) { return S_OK; });
    EXPECT_EQ(create_(nullptr, L"x", nullptr, env_handler), E_OUTOFMEMORY);
    EXPECT_EQ(create_(nullptr, L"x", nullptr, env_handler), E_OUTOFMEMORY);
    env_handler->Release();

    for (HRESULT hr : {E_ABORT, static_cast<HRESULT>(0x8007139F)}) {
        hooks_.FailControllerCompletion(1, hr);
        CreateBrowser(hr);
        ReleaseBrowser();
    }
    EXPECT_EQ(environment_, nullptr);
    auto snap = Snapshot(hooks_);
    EXPECT_EQ(snap["environment_calls"], 4);
    EXPECT_EQ(snap["controller_calls"], 2);
    EXPECT_TRUE(snap["browsers"].empty());
}

TEST_F(StandInBrowser, ScriptsPreviewsAndInterfaces) {
    CreateBrowser();
    std::vector<std::pair<HRESULT, std::string>> results;
    auto* script = new ScriptHandler(IID_ICoreWebView2ExecuteScriptCompletedHandler, [&](HRESULT hr, LPCWSTR json) {
        results.push_back({hr, json ? U8(json) : "<null>"});
        return S_OK;
    });
    ASSERT_EQ(webview_->ExecuteScript(L"1+1", script), S_OK);
    hooks_.SetScriptResult(S_OK, L"{\"v\":2}");
    ASSERT_EQ(webview_->ExecuteScript(L"f()", script), S_OK);
    hooks_.FailExecuteScriptCall(E_ACCESSDENIED);
    EXPECT_EQ(webview_->ExecuteScript(L"g()", script), E_ACCESSDENIED);
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
    script->Release();
    EXPECT_EQ(results[0], (std::pair<HRESULT, std::string>{S_OK, "null"}));
    EXPECT_EQ(results[1], (std::pair<HRESULT, std::string>{S_OK, "{\"v\":2}"}));

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "standin-preview.jpg";
    IStream* stream = nullptr;
    ASSERT_EQ(SHCreateStreamOnFileEx(std::wstring(path.begin(), path.end()).c_str(), STGM_CREATE | STGM_READWRITE,
                                     FILE_ATTRIBUTE_NORMAL, TRUE, nullptr, &stream), S_OK);
    HRESULT captured = E_PENDING;
    auto* capture = new CaptureHandler(IID_ICoreWebView2CapturePreviewCompletedHandler, [&](HRESULT hr) {
        captured = hr;
        return S_OK;
    });
    ASSERT_EQ(webview_->CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG, stream, capture), S_OK);
    stream->Release();
    ASSERT_TRUE(PumpUntil([&] { return captured != E_PENDING; }));
    capture->Release();
    EXPECT_EQ(captured, S_OK);
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    DeleteFileA(path.c_str());
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes.back(), 0xD9);

    const IID* chain[] = {&IID_ICoreWebView2_2, &IID_ICoreWebView2_5, &IID_ICoreWebView2_13};
    for (const IID* iid : chain) {
        void* out = nullptr;
        ASSERT_EQ(webview_->QueryInterface(*iid, &out), S_OK);
        EXPECT_EQ(out, static_cast<void*>(webview_));
        static_cast<IUnknown*>(out)->Release();
    }
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(webview_->QueryInterface(IID_ICoreWebView2Controller, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    // Calls through the later interfaces land on the right methods.
    ICoreWebView2_13* v13 = nullptr;
    ASSERT_EQ(webview_->QueryInterface(IID_ICoreWebView2_13, reinterpret_cast<void**>(&v13)), S_OK);
    ICoreWebView2Profile* profile = nullptr;
    ASSERT_EQ(v13->get_Profile(&profile), S_OK);
    ICoreWebView2Profile2* profile2 = nullptr;
    ASSERT_EQ(profile->QueryInterface(IID_ICoreWebView2Profile2, reinterpret_cast<void**>(&profile2)), S_OK);
    EXPECT_EQ(profile2->ClearBrowsingDataAll(nullptr), S_OK);
    ICoreWebView2CookieManager* cookies = nullptr;
    ASSERT_EQ(v13->get_CookieManager(&cookies), S_OK);
    EXPECT_EQ(cookies->DeleteAllCookies(), S_OK);
    cookies->Release();
    profile2->Release();
    profile->Release();
    v13->Release();

    ICoreWebView2Controller2* c2 = nullptr;
    ASSERT_EQ(controller_->QueryInterface(IID_ICoreWebView2Controller2, reinterpret_cast<void**>(&c2)), S_OK);
    EXPECT_EQ(c2->put_DefaultBackgroundColor({0, 1, 2, 3}), S_OK);
    EXPECT_EQ(c2->put_Bounds({1, 2, 30, 40}), S_OK);
    c2->Release();
    auto b = Snapshot(hooks_)["browsers"][0];
    EXPECT_EQ(b["background"], nlohmann::json::array({0, 1, 2, 3}));
    EXPECT_EQ(b["bounds"], nlohmann::json::array({1, 2, 30, 40}));
    EXPECT_EQ(b["clear_browsing_data_all"], 1);
    EXPECT_EQ(b["delete_all_cookies"], 1);
    EXPECT_EQ(b["executed_scripts"].size(), 2u);
}

TEST_F(StandInBrowser, ReleasingTheControllerSilencesTheBrowser) {
    CreateBrowser();
    ASSERT_EQ(webview_->Navigate(L"about:blank"), S_OK);
    controller_->Release();
    controller_ = nullptr;
    PumpUntil([&] { return hooks_.PendingWork() == 0; });
    EXPECT_TRUE(starting_.empty());
    EXPECT_EQ(webview_->Navigate(L"about:blank"), static_cast<HRESULT>(0x8007139F));
    EXPECT_FALSE(hooks_.PostStringMessage(-1, L"x"));
}

}  // namespace

// The runtime's objects answer only the thread that made them, and the runtime
// starts only in a single-threaded apartment.
TEST_F(StandInBrowser, CallsFromAnotherThreadAndOtherApartmentsAreRefused) {
    CreateBrowser();
    HRESULT navigate = S_OK, bounds = S_OK, settings = S_OK;
    std::thread([&] {
        navigate = webview_->Navigate(L"about:blank");
        bounds = controller_->put_Bounds(RECT{0, 0, 10, 10});
        ICoreWebView2Settings* s = nullptr;
        settings = webview_->get_Settings(&s);
        if (s) s->Release();
    }).join();
    EXPECT_EQ(navigate, RPC_E_WRONG_THREAD);
    EXPECT_EQ(bounds, RPC_E_WRONG_THREAD);
    EXPECT_EQ(settings, RPC_E_WRONG_THREAD);
    EXPECT_TRUE(Snapshot(hooks_)["browsers"].back()["navigations"].empty());

    struct Case {
        const char* name;
        DWORD apartment;  // 0: COM not initialised
    };
    const Case cases[] = {{"no COM", 0}, {"multi-threaded apartment", COINIT_MULTITHREADED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT created = S_OK;
        std::thread([&] {
            if (c.apartment != 0) CoInitializeEx(nullptr, c.apartment);
            auto* handler = new EnvironmentHandler(IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                                   [](HRESULT, ICoreWebView2Environment*) { return S_OK; });
            created = create_(nullptr, L"C:\\data\\folder", nullptr, handler);
            handler->Release();
            if (c.apartment != 0) CoUninitialize();
        }).join();
        EXPECT_TRUE(FAILED(created)) << std::hex << created;
    }
    EXPECT_EQ(Snapshot(hooks_)["environment_calls"], 1) << "refused before it counts";
}
