# The browser build (preset web): the client alone, compiled by Debian's emscripten against the
# C libraries scripts/web-deps builds into its cache. No server, tools, tests of the desktop,
# benchmarks, libcurl or OpenSSL.
# With threads the page must be cross-origin isolated (COOP/COEP); without, helper work runs inline.
option(LUMVERO_WEB_THREADS "Build the browser client with pthreads" OFF)
set(web_deps_variant "")
if(LUMVERO_WEB_THREADS)
  set(web_deps_variant --threads)
endif()
set(LUMVERO_WEB_PREFIX "" CACHE PATH "The libraries' prefix (scripts/web-deps prints it)")
if(NOT LUMVERO_WEB_PREFIX)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-deps ${web_deps_variant} --print-prefix
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE missing)
  if(missing)
    message(FATAL_ERROR "the browser build needs its libraries: run scripts/web-deps ${web_deps_variant} first")
  endif()
  set(LUMVERO_WEB_PREFIX ${found} CACHE PATH "The libraries' prefix (scripts/web-deps prints it)" FORCE)
endif()
message(STATUS "Browser libraries from ${LUMVERO_WEB_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH ${LUMVERO_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${LUMVERO_WEB_PREFIX})

set(LUMVERO_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(LUMVERO_BUILD_FUZZ OFF CACHE BOOL "" FORCE)
set(LUMVERO_BUILD_APP ON CACHE BOOL "" FORCE)

# Debian's emscripten has libc++ 13: <coroutine> lives in <experimental/coroutine> there.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-shim)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Exceptions are caught as on the desktop (the engine logs one that escapes a hook).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Header-only nlohmann-json from the host's package, seen through a folder of its own (the host's
# /usr/include must stay out of the browser's headers).
set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
file(CREATE_LINK /usr/include/nlohmann ${host_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_include})

# lumvero_web_library(TARGET LIBRARY... [INCLUDE dir]): a prefix library under the name the
# desktop build's pkg-config gives it.
function(lumvero_web_library target)
  cmake_parse_arguments(ARG "" "INCLUDE" "" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  set(files "")
  foreach(lib IN LISTS ARG_UNPARSED_ARGUMENTS)
    list(APPEND files ${LUMVERO_WEB_PREFIX}/lib/lib${lib}.a)
  endforeach()
  set(include ${LUMVERO_WEB_PREFIX}/include)
  if(ARG_INCLUDE)
    list(APPEND include ${LUMVERO_WEB_PREFIX}/include/${ARG_INCLUDE})
  endif()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${files}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${include}")
endfunction()
lumvero_web_library(PkgConfig::SQLITE3 sqlite3)
lumvero_web_library(PkgConfig::FRIBIDI fribidi INCLUDE fribidi)
lumvero_web_library(PkgConfig::LIBZIP zip z)
add_library(Threads::Threads INTERFACE IMPORTED)
if(LUMVERO_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread -sPTHREAD_POOL_SIZE=6)
endif()

# The site folder the page, the program and the packages go to.
set(LUMVERO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${LUMVERO_SITE_DIR})
# emcc's JS optimizer needs acorn: Debian's node-acorn, whichever Node.js runs it.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The prefix has SDL's static libraries; the front end links them under the desktop's names.
foreach(sdl SDL2 SDL2_ttf SDL2_mixer SDL2_image)
  # (emscripten's sysroot has an SDL2 config of its own that points at its ports: not that one)
  find_package(${sdl} REQUIRED CONFIG PATHS ${LUMVERO_WEB_PREFIX}/lib/cmake/${sdl} NO_DEFAULT_PATH)
  if(NOT TARGET ${sdl}::${sdl})
    add_library(${sdl}::${sdl} INTERFACE IMPORTED)
    set_target_properties(${sdl}::${sdl} PROPERTIES INTERFACE_LINK_LIBRARIES ${sdl}::${sdl}-static)
  endif()
endforeach()
