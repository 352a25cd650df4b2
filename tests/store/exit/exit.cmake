# A host program, kept out of the test folder's glob, that returns from main right
# after its last store result.
add_executable(store_exit_host ${CMAKE_CURRENT_LIST_DIR}/store_exit_host.cpp)
target_link_libraries(store_exit_host PRIVATE tavorn_store)
if(TARGET test_store)
  add_dependencies(test_store store_exit_host)
endif()
