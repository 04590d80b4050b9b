# The libFuzzer harnesses (clang only): one program per input the program
# reads from outside, each built with AddressSanitizer and
# UndefinedBehaviorSanitizer over its own copy of the sources it exercises
# (the core, the scene builder, the SH2-exact fill, the command line and the
# settings store), and fuzz_seeds, which writes their seed corpora from valid
# inputs made the way the tests make them. Beside each harness, replay_NAME
# runs it over files without libFuzzer. Included by the top-level
# CMakeLists.txt when ZELK_FUZZ is on; scripts/fuzz.sh builds and runs them.
#
# With ZELK_FUZZ_COVERAGE on instead, the same sources are built with clang's
# source-based coverage and only the replay programs are made: running a
# corpus through them measures what the fuzzing reached
# (scripts/fuzz-coverage.sh).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZELK_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
set(fuzz_harnesses state_file emulator_state settings cartridge scene fill cmdline)
if(ZELK_FUZZ_COVERAGE)
  set(ZELK_FUZZ_FLAGS -fprofile-instr-generate -fcoverage-mapping)
  set(ZELK_FUZZ_COMPILE_ONLY "")
else()
  set(ZELK_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  set(ZELK_FUZZ_COMPILE_ONLY -fsanitize=fuzzer-no-link
      -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage-ignore.txt)
endif()
file(GLOB fuzz_core CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/core/*.cpp ${CMAKE_SOURCE_DIR}/console/*/*.cpp)
file(GLOB fuzz_hle CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hle/*.cpp)
file(GLOB fuzz_check CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/check/sh2_*.cpp)
add_library(zelk_fuzz_base STATIC ${fuzz_core} ${fuzz_hle} ${fuzz_check}
            ${CMAKE_SOURCE_DIR}/shell/cmdline.cpp ${CMAKE_SOURCE_DIR}/shell/settings.cpp
            ${CMAKE_SOURCE_DIR}/shell/decimal_number.cpp ${CMAKE_SOURCE_DIR}/shell/paths.cpp
            ${CMAKE_SOURCE_DIR}/tests/support/scene_kit.cpp ${CMAKE_SOURCE_DIR}/tests/support/rom_image.cpp
            ${CMAKE_SOURCE_DIR}/tests/support/emulator_kit.cpp
            ${CMAKE_SOURCE_DIR}/fuzz/fuzz_common.cpp ${CMAKE_SOURCE_DIR}/fuzz/state_load_check.cpp)
target_compile_options(zelk_fuzz_base PUBLIC ${ZELK_FUZZ_FLAGS} ${ZELK_FUZZ_COMPILE_ONLY})
target_include_directories(zelk_fuzz_base PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/fuzz)
target_link_libraries(zelk_fuzz_base PUBLIC SDL2::SDL2 ZLIB::ZLIB ${CMAKE_DL_LIBS})
target_link_options(zelk_fuzz_base PUBLIC ${ZELK_FUZZ_FLAGS})

foreach(harness ${fuzz_harnesses})
  add_executable(replay_${harness} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${harness}.cpp ${CMAKE_SOURCE_DIR}/fuzz/fuzz_replay.cpp)
  target_link_libraries(replay_${harness} PRIVATE zelk_fuzz_base)
  if(NOT ZELK_FUZZ_COVERAGE)
    add_executable(fuzz_${harness} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${harness}.cpp)
    target_link_libraries(fuzz_${harness} PRIVATE zelk_fuzz_base)
    target_link_options(fuzz_${harness} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
# An unknown button letter ends the program through exit: the harness catches it.
target_link_options(replay_cmdline PRIVATE -Wl,--wrap=exit)
if(NOT ZELK_FUZZ_COVERAGE)
  target_link_options(fuzz_cmdline PRIVATE -Wl,--wrap=exit)
  add_executable(fuzz_seeds ${CMAKE_SOURCE_DIR}/fuzz/fuzz_seeds.cpp)
  target_link_libraries(fuzz_seeds PRIVATE zelk_fuzz_base)
endif()
