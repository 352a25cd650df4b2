# The bridge's page scripts run in a real script engine, against the real bridge
# in a Windows program that node talks to over its standard streams.
add_executable(bridge_page_host ${CMAKE_CURRENT_LIST_DIR}/bridge_page_host.cpp)
target_include_directories(bridge_page_host PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bridge_page_host PRIVATE tavorn_webview third_party_json)

find_program(TAVORN_NODE NAMES node nodejs)
if(NOT TAVORN_NODE)
  set(TAVORN_NODE node)  # missing: the test fails instead of vanishing
endif()
add_test(NAME BridgeScripts.RunInScriptEngine
  COMMAND ${TAVORN_NODE} ${CMAKE_CURRENT_LIST_DIR}/bridge_scripts_test.js
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bridge_page_host>
  WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set_tests_properties(BridgeScripts.RunInScriptEngine PROPERTIES TIMEOUT 180)
