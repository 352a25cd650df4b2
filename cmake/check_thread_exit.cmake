# Fails the build when the DLL links the C++ runtime's list of thread-exit
# destructors (a thread_local object that needs destroying). That list keeps the
# module loaded and drops its reference from within the thread library's clean-up,
# with a lock held that the unload then waits for: a host that frees the library
# after such a thread ends hangs.
execute_process(COMMAND ${NM} ${DLL} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${DLL}")
endif()
if(symbols MATCHES "[ \t]T __cxa_thread_atexit\n")
  message(FATAL_ERROR "${DLL} holds a thread_local object with a destructor: keep a plain pointer instead")
endif()
