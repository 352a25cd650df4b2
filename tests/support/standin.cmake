# The stand-in services: one control server per ctest run (the "standin" fixture),
# and the test authority it made trusted in the run's Wine prefix.
find_program(TAVORN_PYTHON3 python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(TAVORN_STANDIN_DIR ${CMAKE_BINARY_DIR}/standin)
set(TAVORN_STANDIN_SCRIPT ${PROJECT_SOURCE_DIR}/standins/services/standin.py)

add_executable(trust_ca ${CMAKE_CURRENT_LIST_DIR}/trust_ca.cpp)
target_link_libraries(trust_ca PRIVATE crypt32)
target_link_options(trust_ca PRIVATE -municode)

add_test(NAME standin_start
  COMMAND ${TAVORN_PYTHON3} ${TAVORN_STANDIN_SCRIPT} start --dir ${TAVORN_STANDIN_DIR})
add_test(NAME standin_trust COMMAND trust_ca ${TAVORN_STANDIN_DIR}/ca.der
  WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
add_test(NAME standin_stop
  COMMAND ${TAVORN_PYTHON3} ${TAVORN_STANDIN_SCRIPT} stop --dir ${TAVORN_STANDIN_DIR})
set_tests_properties(standin_start PROPERTIES FIXTURES_SETUP standin TIMEOUT 60)
set_tests_properties(standin_trust PROPERTIES FIXTURES_SETUP standin DEPENDS standin_start TIMEOUT 60)
set_tests_properties(standin_stop PROPERTIES FIXTURES_CLEANUP standin TIMEOUT 30)
