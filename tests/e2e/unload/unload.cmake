# The host that loads and unloads the real DLL in cycles; the end-to-end tests run it.
add_executable(unload_host ${CMAKE_CURRENT_LIST_DIR}/unload_host.cpp)
target_include_directories(unload_host PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(unload_host PRIVATE shell32)
add_dependencies(unload_host libtavorn_pc_sdk)
if(TARGET test_e2e)
  add_dependencies(test_e2e unload_host)
endif()
