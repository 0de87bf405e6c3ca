# cmake -DSOURCE_DIR=<game sources> -DBINARY_DIR=<game build folder> -P GameIncludes.cmake
#
# Reads what the compiler recorded each game source file as including (its depfile: every header
# reached, however deep) and fails for each one that reaches a GL, GLES, EGL or SDL header or an
# engine header kept for the engine's own files (engine/<module>/detail/).
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp)
# The browser's main is compiled by the browser build alone.
list(FILTER sources EXCLUDE REGEX "(^|/)BrowserMain\\.cpp$")
set(failures "")
foreach(source ${sources})
  get_filename_component(folder ${source} DIRECTORY)
  get_filename_component(name ${source} NAME)
  # <folder>/CMakeFiles/<library>.dir/<name>.o.d, the binary's <folder>/<name>.o.d under game/, or,
  # for a folder whose sources another folder's library compiles (player/ in level/'s game_world),
  # <that folder>/CMakeFiles/<library>.dir/__/<folder>/<name>.o.d.
  file(GLOB depfile ${BINARY_DIR}/${folder}/CMakeFiles/*.dir/${name}.o.d ${BINARY_DIR}/CMakeFiles/*.dir/${source}.o.d
       ${BINARY_DIR}/*/CMakeFiles/*.dir/__/${source}.o.d)
  if(NOT depfile)
    string(APPEND failures "  ${source}: no depfile under ${BINARY_DIR} (build the game first)\n")
    continue()
  endif()
  # A folder once built into another library keeps that library's old objects: the newest counts.
  set(newest "")
  set(newest_time 0)
  foreach(candidate ${depfile})
    file(TIMESTAMP ${candidate} time "%s")
    if(time GREATER newest_time)
      set(newest ${candidate})
      set(newest_time ${time})
    endif()
  endforeach()
  set(depfile ${newest})
  file(READ ${depfile} depends)
  string(REGEX MATCHALL "[^ \t\r\n\\\\]+" headers "${depends}")
  foreach(header ${headers})
    if(header MATCHES "/(GL|GLES[0-9]*|EGL|KHR|SDL2)/[^/]+$" OR header MATCHES "(^|/)engine/[a-z]+/detail/")
      string(APPEND failures "  ${source} reaches ${header}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "game code reaches headers it must not:\n${failures}")
endif()
list(LENGTH sources checked)
message(STATUS "${checked} game source files: no GL, EGL, SDL or engine detail/ header reached")
