# Helpers that give every library, test and executable of the project the same shape.

# add_layer_library(<name> [DEPENDS <targets>...])
# A static library of every .cpp file in the calling folder; headers are included as "folder/file.h".
function(add_layer_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} Threads::Threads)
endfunction()

# Links what every executable of the project must carry: the project's own global allocation, and in
# a sanitized build the policy that makes every report a failure.
function(link_executable_essentials target)
  if(TARGET memory_global_allocation)
    target_link_libraries(${target} PRIVATE memory_global_allocation)
  endif()
  if(TARGET sanitizer_report_policy)
    target_link_libraries(${target} PRIVATE sanitizer_report_policy)
  endif()
endfunction()

# ccache leaves every compile that reads a precompiled header uncached unless it may ignore the
# macros and time stamps such a header holds; no source of the project reads __DATE__ or __TIME__.
function(cache_precompiled_header_compiles target)
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  if(launcher MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${launcher}")
  endif()
endfunction()

# add_project_executable(<name> SOURCES <files>... [LIBS <targets>...])
# An executable that links the test main reads the test framework's header precompiled there.
function(add_project_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  link_executable_essentials(${name})
  if(project_test_main IN_LIST ARG_LIBS)
    target_precompile_headers(${name} REUSE_FROM project_test_main)
    cache_precompiled_header_compiles(${name})
  endif()
endfunction()

# The main of every test executable, which starts the memory manager first, as the program's does.
# The test framework's header is compiled here once for all of them: it is most of what a short
# test file's compile has to read.
function(define_project_test_main)
  if(NOT TARGET project_test_main)
    add_library(project_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
    target_link_libraries(project_test_main PUBLIC memory GTest::gtest)
    target_precompile_headers(project_test_main PRIVATE <gtest/gtest.h>)
    cache_precompiled_header_compiles(project_test_main)
  endif()
endfunction()

# Every test executable whose cases carry the "threaded" label, and what they start: the
# ThreadSanitizer build builds only this target and runs only those cases (ctest -L threaded).
add_custom_target(threaded_tests)

# discover_project_tests(<target> <gtest_discover_tests options>... [PROPERTIES <properties>...])
# gtest_discover_tests, and when PROPERTIES label the cases "threaded", the executable joins
# threaded_tests: a case with the label is never left unbuilt there (ctest would skip it unseen).
function(discover_project_tests name)
  gtest_discover_tests(${name} ${ARGN})
  cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
  list(FIND ARG_PROPERTIES LABELS label_at)
  if(label_at GREATER_EQUAL 0)
    math(EXPR label_at "${label_at} + 1")
    list(GET ARG_PROPERTIES ${label_at} label)
    if(label STREQUAL "threaded")
      add_dependencies(threaded_tests ${name})
    endif()
  endif()
endfunction()

# add_layer_test(<name> SOURCES <files>... [LIBS <targets>...] [LABELS <labels>...])
# A GoogleTest executable whose cases CTest discovers when the tests run. LABELS tag every case:
# "threaded" marks an executable whose cases start threads, share a lock between threads or processes,
# or talk over sockets; the ThreadSanitizer build runs exactly those (ctest -L threaded).
function(add_layer_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  define_project_test_main()
  add_project_executable(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} GTest::gtest project_test_main)
  set(properties TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  discover_project_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES ${properties})
endfunction()
