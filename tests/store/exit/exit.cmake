# A host program, kept out of the test folder's glob, that returns from main right
# after its last store results, and the test that runs it a few hundred times. The
# runs start from the shell, each a process of its own, as a user would start them.
add_executable(store_exit_host ${CMAKE_CURRENT_LIST_DIR}/store_exit_host.cpp)
target_link_libraries(store_exit_host PRIVATE tavorn_store)
add_test(NAME StoreExit.HostThatReturnsRightAfterItsResultsExitsCleanlyEveryTime
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/repeat_exits.sh $<TARGET_FILE:store_exit_host> 480 8)
set_tests_properties(StoreExit.HostThatReturnsRightAfterItsResultsExitsCleanlyEveryTime PROPERTIES TIMEOUT 280)
