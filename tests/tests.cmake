# Test programs by folder: name, folder, libraries under test.
macro(tavorn_test_if_present name dir)
  set(_args ${ARGN})
  if("RECURSE" IN_LIST _args)
    file(GLOB_RECURSE _present CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  else()
    file(GLOB _present CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  if(_present)
    tavorn_test(${name} ${dir} ${ARGN})
  endif()
endmacro()

tavorn_test_if_present(test_errors  common/errors  tavorn_errors)
tavorn_test_if_present(test_model   common/model   tavorn_model winhttp)
tavorn_test_if_present(test_config  common/config  tavorn_config)
tavorn_test_if_present(test_log     common/log     tavorn_log)
tavorn_test_if_present(test_account account        tavorn_account FIXTURES standin RECURSE)
tavorn_test_if_present(test_kvfile  store/kvfile   tavorn_kvfile)
tavorn_test_if_present(test_store   store          tavorn_store FIXTURES standin)
tavorn_test_if_present(test_webview_engine  common/webview/engine  tavorn_webview tavorn_webview_test_support FIXTURES standin)
tavorn_test_if_present(test_webview_ops     common/webview/ops     tavorn_webview tavorn_webview_test_support)
tavorn_test_if_present(test_webview_bridge  common/webview/bridge  tavorn_webview tavorn_webview_test_support)
tavorn_test_if_present(test_webview_binding common/webview/binding tavorn_webview tavorn_webview_test_support FIXTURES standin)
tavorn_test_if_present(test_webview_standin common/webview/standin tavorn_webview_test_support shlwapi ole32 user32)
tavorn_test_if_present(test_window  window         tavorn_window tavorn_webview_test_support FIXTURES standin)
tavorn_test_if_present(test_login   login          tavorn_login FIXTURES standin)
tavorn_test_if_present(test_exports exports        tavorn_exports)
# End-to-end: the real DLL loaded by a host, against the stand-in services.
tavorn_test_if_present(test_e2e     e2e            FIXTURES standin)

# Tests that load the real DLL (or run the host program on it) need them built first.
foreach(t test_e2e)
  if(TARGET ${t})
    add_dependencies(${t} libtavorn_pc_sdk sdk_host)
  endif()
endforeach()

# Engine tests find the stand-in browser runtime beside them.
foreach(t test_webview_engine test_webview_ops test_webview_bridge test_webview_binding test_webview_standin
          test_window test_login)
  if(TARGET ${t})
    foreach(d standin_webview2_loader standin_webview2_runtime)
      if(TARGET ${d})
        add_dependencies(${t} ${d})
      endif()
    endforeach()
  endif()
endforeach()

# The program that holds a key/value file from another process.
include(${CMAKE_CURRENT_SOURCE_DIR}/store/kvfile/holder/holder.cmake OPTIONAL)
include(${CMAKE_CURRENT_SOURCE_DIR}/store/exit/exit.cmake OPTIONAL)

# The bridge's page scripts, run in Node.js against the native bridge.
include(${CMAKE_CURRENT_SOURCE_DIR}/common/webview/bridge/node/node.cmake OPTIONAL)
include(${CMAKE_CURRENT_SOURCE_DIR}/common/webview/registry/registry.cmake OPTIONAL)
include(${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e.cmake OPTIONAL)
