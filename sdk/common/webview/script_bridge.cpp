#include "sdk/common/webview/webview_engine_base.h"

namespace webview::detail {

void engine_base::receive_message(const std::string&) {}
void engine_base::add_binding(const std::string&, const std::string&, binding_fn, void*) {}
void engine_base::remove_binding(const std::string&, const std::string&) {}
void engine_base::resolve(const std::string&, int, const std::string&) {}

}  // namespace webview::detail
