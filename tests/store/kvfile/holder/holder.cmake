# A separate program, kept out of the test folder's glob, that holds a key/value
# file open for the tests in another process.
add_executable(kvfile_holder ${CMAKE_CURRENT_LIST_DIR}/kvfile_holder.cpp)
target_link_libraries(kvfile_holder PRIVATE tavorn_kvfile)
target_link_options(kvfile_holder PRIVATE -municode)
foreach(t test_kvfile test_store test_e2e)
  if(TARGET ${t})
    add_dependencies(${t} kvfile_holder)
  endif()
endforeach()
