# Debian's headers reach the cross compiler through a folder of links, so the
# Linux system include folder never enters the mingw include path.
set(TAVORN_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${TAVORN_THIRD_PARTY_INCLUDE})
foreach(dir nlohmann spdlog fmt)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps.sh")
  endif()
  if(NOT EXISTS ${TAVORN_THIRD_PARTY_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${TAVORN_THIRD_PARTY_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(third_party_json INTERFACE)
target_include_directories(third_party_json SYSTEM INTERFACE ${TAVORN_THIRD_PARTY_INCLUDE})

# spdlog with fmt, both header-only; only the log module includes them.
add_library(third_party_spdlog INTERFACE)
target_include_directories(third_party_spdlog SYSTEM INTERFACE ${TAVORN_THIRD_PARTY_INCLUDE})
target_compile_definitions(third_party_spdlog INTERFACE FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
