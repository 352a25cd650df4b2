# End-to-end tests of the real DLL. Their user folders, log files included, stay
# under one folder; after the suite a scan looks for secrets in every log there.
# Both ride on the stand-in fixture, which every end-to-end test needs.
set(e2e_log_dir ${CMAKE_BINARY_DIR}/e2e-logs)
if(TARGET test_e2e)
  target_compile_definitions(test_e2e PRIVATE TAVORN_E2E_LOG_DIR="${e2e_log_dir}")
  target_link_libraries(test_e2e PRIVATE tavorn_webview_test_support)
  # The store tests read the DLL's file with the store's own reader.
  target_link_libraries(test_e2e PRIVATE tavorn_store)
  # The host header as a C host compiles it.
  target_sources(test_e2e PRIVATE ${CMAKE_CURRENT_LIST_DIR}/header_in_c.c)
  if(TARGET standin_webview2_loader)
    add_dependencies(test_e2e standin_webview2_loader)
  endif()
endif()
add_test(NAME e2e_logs_clear COMMAND ${CMAKE_COMMAND} -E rm -rf ${e2e_log_dir})
add_test(NAME e2e_logs_scan COMMAND ${TAVORN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/log_scan.py ${e2e_log_dir})
set_tests_properties(e2e_logs_clear PROPERTIES FIXTURES_SETUP standin)
set_tests_properties(e2e_logs_scan PROPERTIES FIXTURES_CLEANUP standin)

# Login without a runtime: a program in a folder of its own, where no loader is,
# that removes the updater's record and so never runs beside the registry tests.
set(no_runtime_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/no-runtime)
add_executable(test_e2e_no_runtime ${CMAKE_CURRENT_LIST_DIR}/no_runtime/no_runtime_test.cpp)
target_link_libraries(test_e2e_no_runtime PRIVATE tavorn_test_support advapi32)
set_target_properties(test_e2e_no_runtime PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${no_runtime_bin})
# Its own copy of the DLL: the one in bin lies beside the stand-in loader.
add_custom_command(OUTPUT ${no_runtime_bin}/libtavorn_pc_sdk.dll
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:libtavorn_pc_sdk> ${no_runtime_bin}/
  DEPENDS libtavorn_pc_sdk
  VERBATIM)
add_custom_target(no_runtime_dll DEPENDS ${no_runtime_bin}/libtavorn_pc_sdk.dll)
add_dependencies(test_e2e_no_runtime no_runtime_dll)
gtest_discover_tests(test_e2e_no_runtime
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120
  WORKING_DIRECTORY ${no_runtime_bin}
  PROPERTIES TIMEOUT 180 RESOURCE_LOCK webview_registry)

# Where the browser loader is looked for: the test and its host in a folder of
# their own, without a loader; each case copies the host, the DLL and a loader
# where it needs them. It removes the updater's record too.
set(loader_search_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/loader-search)
add_executable(loader_search_host ${CMAKE_CURRENT_LIST_DIR}/loader_search/loader_search_host.cpp)
target_include_directories(loader_search_host PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(loader_search_host PRIVATE shell32)
add_executable(test_e2e_loader_search ${CMAKE_CURRENT_LIST_DIR}/loader_search/loader_search_test.cpp)
target_link_libraries(test_e2e_loader_search PRIVATE tavorn_test_support advapi32)
set_target_properties(loader_search_host test_e2e_loader_search PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${loader_search_bin})
add_dependencies(test_e2e_loader_search loader_search_host libtavorn_pc_sdk)
if(TARGET standin_webview2_loader)
  add_dependencies(test_e2e_loader_search standin_webview2_loader)
endif()
gtest_discover_tests(test_e2e_loader_search
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120
  WORKING_DIRECTORY ${loader_search_bin}
  PROPERTIES TIMEOUT 180 RESOURCE_LOCK webview_registry FIXTURES_REQUIRED standin)

include(${CMAKE_CURRENT_LIST_DIR}/unload/unload.cmake)
