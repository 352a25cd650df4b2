# The runtime found through the registry: a program in a folder of its own,
# where no loader library is found, whose cases write the prefix's registry
# and so never run side by side.
set(registry_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/webview-registry)
file(GLOB registry_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(test_webview_registry ${registry_sources})
target_link_libraries(test_webview_registry PRIVATE tavorn_test_support tavorn_webview advapi32)
set_target_properties(test_webview_registry PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${registry_bin})
if(TARGET standin_webview2_runtime)
  add_dependencies(test_webview_registry standin_webview2_runtime)
endif()
gtest_discover_tests(test_webview_registry
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120
  WORKING_DIRECTORY ${registry_bin}
  PROPERTIES TIMEOUT 180 RESOURCE_LOCK webview_registry)
