#include "sdk/common/webview/win32_edge_engine.h"

namespace webview::detail {

void win32_edge_engine::navigate(const std::string&) {}
bool win32_edge_engine::can_go_back() { return false; }
void win32_edge_engine::go_back() {}
bool win32_edge_engine::can_go_forward() { return false; }
void win32_edge_engine::go_forward() {}
void win32_edge_engine::reload() {}
void win32_edge_engine::stop() {}
std::string win32_edge_engine::get_title() { return {}; }
std::string win32_edge_engine::get_url() { return {}; }
std::string win32_edge_engine::get_user_agent() { return {}; }
void win32_edge_engine::set_user_agent(const std::string&) {}
void win32_edge_engine::show() {}
void win32_edge_engine::hide() {}
bool win32_edge_engine::is_showing() { return false; }
void win32_edge_engine::clear_browsing_data() {}
void win32_edge_engine::clear_cookies() {}
void win32_edge_engine::capture_preview(const std::string&, capture_preview_fn) {}
void win32_edge_engine::execute_script(const std::string&, execute_script_fn) {}
void win32_edge_engine::set_navigation_starting_callback(navigation_starting_fn) {}
void win32_edge_engine::set_navigation_completed_callback(navigation_completed_fn) {}
void win32_edge_engine::set_new_window_requested_callback(new_window_requested_fn) {}
void win32_edge_engine::set_default_background_color(int, int, int, int) {}
void win32_edge_engine::set_title(const std::string&) {}
void win32_edge_engine::set_size(int, int, int) {}
void win32_edge_engine::set_html(const std::string&) {}
void win32_edge_engine::init(const std::string&) {}
void win32_edge_engine::eval(const std::string&) {}

}  // namespace webview::detail
