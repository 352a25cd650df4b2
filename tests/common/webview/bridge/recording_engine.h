#pragma once
// An engine without a browser: it records the scripts the bridge hands it and
// runs dispatched work at once, or holds it until run_pending() when asked to.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/common/webview/webview_engine_base.h"

namespace webview::detail::testing {

class recording_engine : public engine_base {
public:
    std::vector<std::string> inits;
    std::vector<std::string> evals;
    std::vector<std::function<void()>> pending;
    bool hold_dispatch = false;

    size_t binding_count() const { return bindings.size(); }
    void run_pending() {
        auto work = std::move(pending);
        pending.clear();
        for (auto& w : work) w();
    }

    void init(const std::string& script) override { inits.push_back(script); }
    void eval(const std::string& script) override { evals.push_back(script); }
    void dispatch(std::function<void()> work) override {
        if (hold_dispatch) {
            pending.push_back(std::move(work));
        } else {
            work();
        }
    }

    void navigate(const std::string&) override {}
    HWND window() override { return nullptr; }
    HWND widget() override { return nullptr; }
    ICoreWebView2Controller* controller() override { return nullptr; }
    bool can_go_back() override { return false; }
    void go_back() override {}
    bool can_go_forward() override { return false; }
    void go_forward() override {}
    void reload() override {}
    void stop() override {}
    std::string get_title() override { return {}; }
    std::string get_url() override { return {}; }
    std::string get_user_agent() override { return {}; }
    void set_user_agent(const std::string&) override {}
    void show() override {}
    void hide() override {}
    bool is_showing() override { return false; }
    void clear_browsing_data() override {}
    void clear_cookies() override {}
    void capture_preview(const std::string&, capture_preview_fn) override {}
    void execute_script(const std::string&, execute_script_fn) override {}
    void set_navigation_starting_callback(navigation_starting_fn) override {}
    void set_navigation_completed_callback(navigation_completed_fn) override {}
    void set_new_window_requested_callback(new_window_requested_fn) override {}
    void set_default_background_color(int, int, int, int) override {}
    int run() override { return 0; }
    void terminate() override {}
    void set_title(const std::string&) override {}
    void set_size(int, int, int) override {}
    void set_html(const std::string&) override {}
};

}  // namespace webview::detail::testing
