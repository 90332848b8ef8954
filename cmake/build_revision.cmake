# Writes OUT with the short revisions of the game's translated sources (generated/) and of the whole
# tree, the latter marked "-dirty" when tracked files have uncommitted changes. Run at every build;
# the header is rewritten only when its text changes.
set(game "0000000000")
set(engine "0000000000")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SRC} log -1 --format=%H -- generated
    OUTPUT_VARIABLE g OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc_g ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SRC} rev-parse HEAD
    OUTPUT_VARIABLE e OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc_e ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SRC} status --porcelain --untracked-files=no
    OUTPUT_VARIABLE dirty OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc_d ERROR_QUIET)
  if(rc_e EQUAL 0 AND e MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${e}" 0 10 engine)
    if(rc_d EQUAL 0 AND NOT dirty STREQUAL "")
      string(APPEND engine "-dirty")
    endif()
  endif()
  if(rc_g EQUAL 0 AND g MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${g}" 0 10 game)
  endif()
endif()
set(text "// Written by cmake/build_revision.cmake at build time.\n#pragma once\n#define GRIDHOLT_GAME_REVISION \"${game}\"\n#define GRIDHOLT_ENGINE_REVISION \"${engine}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
