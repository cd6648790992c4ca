# The sanitizer and fuzzing builds, each in a build directory of its own:
#   build-asan  -DMELVARIS_SANITIZE=ON         AddressSanitizer with UndefinedBehaviorSanitizer, every test
#   build-tsan  -DMELVARIS_THREAD_SANITIZE=ON  ThreadSanitizer, the tests labelled "threaded"
#   build-fuzz  -DMELVARIS_FUZZ=ON (clang)     the libFuzzer targets, under AddressSanitizer and UBSan
# Every report is a failure: no sanitizer recovers from one, and each executable carries the report
# policy of sanitizers/report_policy.cpp.

option(MELVARIS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(MELVARIS_THREAD_SANITIZE "Build with ThreadSanitizer" OFF)
option(MELVARIS_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(MELVARIS_THREAD_SANITIZE AND (MELVARIS_SANITIZE OR MELVARIS_FUZZ))
  message(FATAL_ERROR "ThreadSanitizer cannot share a build with AddressSanitizer: use a build directory of its own")
endif()
if(MELVARIS_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzzing build needs clang: configure it with -DCMAKE_CXX_COMPILER=clang++")
endif()

# Clang leaves sized deallocation off in C++17; the project's operator delete expects both forms to be
# called as the system compiler calls them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsized-deallocation)
endif()

set(melvaris_sanitizers "")
if(MELVARIS_SANITIZE OR MELVARIS_FUZZ)
  set(melvaris_sanitizers "address,undefined")
  add_compile_definitions(MELVARIS_SANITIZE=1)
elseif(MELVARIS_THREAD_SANITIZE)
  set(melvaris_sanitizers "thread")
endif()

if(melvaris_sanitizers)
  add_compile_options(-fsanitize=${melvaris_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # Line tables are all a report's stack trace needs for its file:line, and the full debug
  # information would only make these builds slower.
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
  add_link_options(-fsanitize=${melvaris_sanitizers})
  add_library(sanitizer_report_policy OBJECT ${PROJECT_SOURCE_DIR}/sanitizers/report_policy.cpp)
endif()

# Every library of the fuzzing build carries the fuzzer's coverage counters; only the targets link
# the fuzzer's own main (add_fuzz_target in tests/fuzz/CMakeLists.txt).
if(MELVARIS_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
