# Shared helpers for the folders' CMakeLists.

# In the sanitizer build every test reads the LeakSanitizer suppressions of tests/lsan.supp.
set(TOVRIN_TEST_PROPERTIES TIMEOUT 600)
if(TOVRIN_SANITIZE)
  list(APPEND TOVRIN_TEST_PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# tovrin_test(name SOURCES a.cpp ... LIBS lib ...): a GoogleTest program registered with CTest.
function(tovrin_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TOVRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TOVRIN_PROGRAM_DIR="${TOVRIN_PROGRAM_DIR}"
    TOVRIN_TOOLS_DIR="${TOVRIN_TOOLS_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${TOVRIN_TEST_PROPERTIES})
endfunction()

# tovrin_bench(name SOURCES ... LIBS ...): a Google Benchmark program in build/bench.
function(tovrin_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TOVRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TOVRIN_PROGRAM_DIR="${TOVRIN_PROGRAM_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# tovrin_tool(name SOURCES ... LIBS ...): a small command-line program in build/tools.
function(tovrin_tool name)
  cmake_parse_arguments(X "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${X_SOURCES})
  target_link_libraries(${name} PRIVATE ${X_LIBS} Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOVRIN_TOOLS_DIR})
endfunction()

# Fuzz drivers (tests/fuzz/<name>_fuzz.cpp, each defining LLVMFuzzerTestOneInput).
# tovrin_fuzz(name SOURCES ... LIBS ...): in a fuzz build (TOVRIN_FUZZ, clang) a libFuzzer program
# in build/fuzz that scripts/run-fuzzers.sh runs over tests/fuzz/corpus/<name>; in every other build a
# replay program that CTest runs over the same corpus, so a seed that once crashed stays a test.
function(tovrin_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(TOVRIN_FUZZ)
    add_executable(fuzz_${name} ${F_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS} Threads::Threads)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES
      OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzzers fuzz_${name})
  else()
    add_executable(fuzz_replay_${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    target_link_libraries(fuzz_replay_${name} PRIVATE ${F_LIBS} Threads::Threads)
    set_target_properties(fuzz_replay_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_replay_${name} ${corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES ${TOVRIN_TEST_PROPERTIES})
  endif()
endfunction()
