# lumvero_platform_sources(LIST): keeps the back ends of this platform from a folder's sources:
# files under a desktop/ folder build for the desktop, those under browser/ for the browser.
function(lumvero_platform_sources list)
  if(EMSCRIPTEN)
    list(FILTER ${list} EXCLUDE REGEX "/desktop/[^/]*$")
  else()
    list(FILTER ${list} EXCLUDE REGEX "/browser/[^/]*$")
  endif()
  set(${list} ${${list}} PARENT_SCOPE)
endfunction()

# lumvero_library(NAME folder-target DEPS ...): one static library per folder, from every .cpp in it
# but those of a subfolder with a CMakeLists.txt of its own (a folder of the build in itself).
function(lumvero_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_folders CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(folder_list IN LISTS own_folders)
    get_filename_component(folder ${folder_list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  lumvero_platform_sources(sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# lumvero_test_label(OUT): the CTest label of the tests in the current folder, by where it sits
# under tests/: unit (sdk, game, app, layers), scenes, e2e, tools, service (server, integration), reliability,
# browser.
function(lumvero_test_label out)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top "${relative}")
  if(top MATCHES "^(sdk|game|app|layers)$")
    set(label unit)
  elseif(top MATCHES "^(server|integration)$")
    set(label service)
  elseif(top MATCHES "^(scenes|e2e|tools|reliability|browser)$")
    set(label ${top})
  else()
    message(FATAL_ERROR "tests/${relative}: no test label for this folder (see lumvero_test_label)")
  endif()
  set(${out} ${label} PARENT_SCOPE)
endfunction()

# lumvero_label_tests(TEST...): gives tests added with add_test the current folder's label.
function(lumvero_label_tests)
  lumvero_test_label(label)
  set_tests_properties(${ARGN} PROPERTIES LABELS ${label})
endfunction()

# lumvero_discover_tests(TARGET): registers a GoogleTest program's tests with the folder's label.
function(lumvero_discover_tests target)
  lumvero_test_label(label)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LUMVERO_SOURCE_DIR=${CMAKE_SOURCE_DIR}" LABELS ${label})
endfunction()

# lumvero_tests(NAME DEPS ...): one test program from every *_test.cpp in the current folder.
function(lumvero_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} lumvero_testing GTest::gtest GTest::gtest_main GTest::gmock)
  lumvero_discover_tests(${name})
endfunction()
