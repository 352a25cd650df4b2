#pragma once
// The script bridge's page-side scripts. Every name and call identifier is put
// into them as an escaped string literal, so no name can change the script.
namespace webview::detail::scripts {

// Defines target[function_name] in the page: a call posts
// {"id", "method", "params"} through window.external.invoke and returns a
// promise that a settling script later resolves or rejects.
inline constexpr char kStubFunctionName[] = "(function() { var function_name = ";
inline constexpr char kStubBridgeName[] = "var bridge_name = ";
inline constexpr char kStubBindingKey[] = "var binding_key = ";
inline constexpr char kStubBody[] =
    "window._rpc = window._rpc || {nextSeq: 1};\n"
    "var target = window;\n"
    "if (bridge_name !== '') {\n"
    "  if (window[bridge_name] === undefined || window[bridge_name] === null) {\n"
    "    window[bridge_name] = {};\n"
    "  }\n"
    "  target = window[bridge_name];\n"
    "}\n"
    "target[function_name] = function() {\n"
    "  var seq = window._rpc.nextSeq++;\n"
    "  var promise = new Promise(function(resolve, reject) {\n"
    "    window._rpc[seq] = {resolve: resolve, reject: reject};\n"
    "  });\n"
    "  window.external.invoke(JSON.stringify({\n"
    "    id: seq,\n"
    "    method: binding_key,\n"
    "    params: Array.prototype.slice.call(arguments)\n"
    "  }));\n"
    "  return promise;\n"
    "};\n"
    "})();";

// Removal of a bound function: window[bridge][name], or window[name] without a bridge.
inline constexpr char kRemoveFromBridgeIf[] = "if (window[";
inline constexpr char kRemoveFromBridgeDelete[] = "]) { delete window[";
inline constexpr char kRemoveFromBridgeEnd[] = "]; }";
inline constexpr char kRemoveFromWindow[] = "delete window[";
inline constexpr char kRemoveFromWindowEnd[] = "];";
inline constexpr char kIndexJoin[] = "][";

// Settles the pending call `seq` with `status` (0 resolves) and `result`, a
// JSON text inside a string literal, or undefined.
inline constexpr char kSettleSeq[] = "(function() { var seq = ";
inline constexpr char kSettleStatus[] = "var status = ";
inline constexpr char kSettleResult[] = "var result = ";
inline constexpr char kSettleBody[] =
    "var promise = window._rpc[seq];\n"
    "delete window._rpc[seq];\n"
    "if (result !== undefined) {\n"
    "  try {\n"
    "    result = JSON.parse(result);\n"
    "  } catch (e) {\n"
    "    promise.reject(new Error(\"Failed to parse binding result as JSON\"));\n"
    "    return;\n"
    "  }\n"
    "}\n"
    "if (status === 0) {\n"
    "  promise.resolve(result);\n"
    "} else {\n"
    "  promise.reject(result);\n"
    "}\n"
    "})();";
inline constexpr char kUndefinedResult[] = "undefined";

inline constexpr char kStatementEnd[] = ";\n";
inline constexpr char kKeySeparator[] = ".";

}  // namespace webview::detail::scripts
