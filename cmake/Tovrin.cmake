# Shared helpers for the folders' CMakeLists.

# In the sanitizer build every test reads the LeakSanitizer suppressions of tests/lsan.supp.
set(TOVRIN_TEST_PROPERTIES TIMEOUT 600)
if(TOVRIN_SANITIZE)
  list(APPEND TOVRIN_TEST_PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# Seams. A lower layer calls up only through declared functions that an upper layer defines:
# tovrin_session calls the shell and the screens (core/*_services.h), the shell's window library
# calls the game screen (shell/board_seams.h, shell/screen_seams.h) and the screens still to come
# (shell/pending_hooks.h, shell/pending_painters.h). The data such a seam shares is defined once,
# in the lower layer. Each world has exactly one provider of every function:
#   PROGRAM  tovrin_program_seams (shell/): the shell's services and the stand-ins of later parts,
#            and SDL2's audio output for the sound player; with the real game screens
#            (tovrin_screens_game: board input, the board painter, the command dispatcher)
#   DOUBLES  tovrin_test_doubles and tovrin_screen_doubles (tests/doubles/): recording doubles,
#            for the tests, a recording audio output among them
#   SCREENS  tovrin_test_doubles with the real game screens: tests of the real board through the
#            window procedure, with the engine worker and the session
# Every world takes the tournament's journal and publishing from their stand-ins
# (tovrin_tournament_pending) until the journal and the Link host's publishing are built.
# tovrin_link_seams(target WORLD) links the target to its world's providers, whole, so every seam
# is there whichever objects the linker pulls out of the libraries (an optimised build pulls more
# of them than a debug one). Anything that links tovrin_session or tovrin_shell_window links a
# provider this way; the pure libraries below need none, and their guards prove it.
function(tovrin_link_seams target world)
  if(world STREQUAL "PROGRAM")
    target_link_libraries(${target} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,tovrin_program_seams>" "$<LINK_LIBRARY:WHOLE_ARCHIVE,tovrin_screens_game>"
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,tovrin_tournament_pending>")
  elseif(world STREQUAL "DOUBLES")
    target_link_libraries(${target} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,tovrin_test_doubles>" "$<LINK_LIBRARY:WHOLE_ARCHIVE,tovrin_screen_doubles>"
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,tovrin_tournament_pending>")
  elseif(world STREQUAL "SCREENS")
    target_link_libraries(${target} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,tovrin_test_doubles>" "$<LINK_LIBRARY:WHOLE_ARCHIVE,tovrin_screens_game>"
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,tovrin_tournament_pending>"
      # The game screens' sound meter reads the sound player; the doubles give it a recording output.
      tovrin_shell_sound)
  else()
    message(FATAL_ERROR "tovrin_link_seams: ${world} is not PROGRAM, DOUBLES or SCREENS")
  endif()
endfunction()

# tovrin_guard(library): a program that links every object of a pure library (one that calls
# nothing above itself) and no seam provider, built with everything else. A call up into the
# session, the shell or the screens fails the build on the day it is written, whatever the
# optimiser keeps.
function(tovrin_guard library)
  add_executable(guard_${library} ${PROJECT_SOURCE_DIR}/cmake/guard_main.cpp)
  target_link_libraries(guard_${library} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  set_target_properties(guard_${library} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/guards)
endfunction()

# tovrin_test(name SOURCES a.cpp ... LIBS lib ... [SEAMS PROGRAM|DOUBLES|SCREENS]): a GoogleTest program
# registered with CTest.
function(tovrin_test name)
  cmake_parse_arguments(T "" "SEAMS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(T_SEAMS)
    tovrin_link_seams(${name} ${T_SEAMS})
  endif()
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

# tovrin_bench(name SOURCES ... LIBS ... [SEAMS PROGRAM|DOUBLES]): a Google Benchmark program in build/bench.
function(tovrin_bench name)
  cmake_parse_arguments(B "" "SEAMS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  if(B_SEAMS)
    tovrin_link_seams(${name} ${B_SEAMS})
  endif()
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
# tovrin_fuzz(name SOURCES ... LIBS ... [SEAMS PROGRAM|DOUBLES]): in a fuzz build (TOVRIN_FUZZ, clang) a libFuzzer program
# in build/fuzz that scripts/run-fuzzers.sh runs over tests/fuzz/corpus/<name>; in every other build a
# replay program that CTest runs over the same corpus, so a seed that once crashed stays a test.
function(tovrin_fuzz name)
  cmake_parse_arguments(F "" "SEAMS" "SOURCES;LIBS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(TOVRIN_FUZZ)
    add_executable(fuzz_${name} ${F_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS} Threads::Threads)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES
      OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzzers fuzz_${name})
    if(F_SEAMS)
      tovrin_link_seams(fuzz_${name} ${F_SEAMS})
    endif()
  else()
    add_executable(fuzz_replay_${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    target_link_libraries(fuzz_replay_${name} PRIVATE ${F_LIBS} Threads::Threads)
    set_target_properties(fuzz_replay_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(F_SEAMS)
      tovrin_link_seams(fuzz_replay_${name} ${F_SEAMS})
    endif()
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_replay_${name} ${corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES ${TOVRIN_TEST_PROPERTIES})
  endif()
endfunction()
