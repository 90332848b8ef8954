# One static library per subsystem folder, made of every .cpp directly in that folder and its
# subfolders (except main/). Includes are written from the project root: "guest/guest_state.h".
function(gridholt_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/main/")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # <name>_headers: every header of the folder compiled on its own with its inline functions kept,
  # so tools/check_layer_symbols.py sees what an inline function calls and which inline variables
  # a header defines, even where no source uses them, and blames the header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
      ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.hh ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
    set(stubs)
    foreach(header IN LISTS headers)
      set(stub ${CMAKE_CURRENT_BINARY_DIR}/headers/${header}.cpp)
      file(CONFIGURE OUTPUT ${stub} CONTENT "#include \"${folder}/${header}\"\n")
      list(APPEND stubs ${stub})
    endforeach()
    if(NOT stubs)
      set(stubs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name}_headers STATIC ${stubs})
    target_compile_options(${name}_headers PRIVATE -O0 -fkeep-inline-functions)
    target_link_libraries(${name}_headers PRIVATE ${name})
  endif()
endfunction()
