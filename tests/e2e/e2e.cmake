# End-to-end tests of the real DLL. Their user folders, log files included, stay
# under one folder; after the suite a scan looks for secrets in every log there.
# Both ride on the stand-in fixture, which every end-to-end test needs.
set(e2e_log_dir ${CMAKE_BINARY_DIR}/e2e-logs)
if(TARGET test_e2e)
  target_compile_definitions(test_e2e PRIVATE TAVORN_E2E_LOG_DIR="${e2e_log_dir}")
  target_link_libraries(test_e2e PRIVATE tavorn_webview_test_support)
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
add_dependencies(test_e2e_no_runtime libtavorn_pc_sdk)
gtest_discover_tests(test_e2e_no_runtime
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120
  WORKING_DIRECTORY ${no_runtime_bin}
  PROPERTIES TIMEOUT 180 RESOURCE_LOCK webview_registry)

# The login tests hold the store from another process.
if(TARGET test_e2e AND TARGET kvfile_holder)
  add_dependencies(test_e2e kvfile_holder)
endif()
