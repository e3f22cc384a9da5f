# Build conventions shared by every area.
#
# The game keeps addresses in 32-bit fields, so the program and every test binary
# are linked non-PIE with the image placed low. Their objects are compiled -fPIC so
# that data of shared libraries is reached through the GOT (no copy relocations),
# and a linker-script fragment keeps .data/.bss free of dynamic relocations: that
# memory is copied back in place by save states, possibly in a later run.

set(JBX_IMAGE_BASE 0x10000000)
set(JBX_LINKER_FRAGMENT ${CMAKE_SOURCE_DIR}/cmake/jbx_image.ld)

# Links use lld where it is installed (scripts/setup-deps.sh installs it): the few hundred
# test binaries link in a third of the default linker's CPU time. One thread a link: the
# build runs links side by side, and lld's own threads cost twice the CPU. The image layout
# is the same with either linker (the fragment serves both). Executables linked with
# --wrap keep the default linker: lld also redirects the calls a wrapped function gets from
# inside its own object file, which the tests' wraps are not written for. The build id is
# the default linker's SHA-1 note (save states name the image by it), not lld's short one.
find_program(JBX_LLD ld.lld)
if(JBX_LLD)
  set(JBX_LLD_OPTIONS -fuse-ld=lld -Wl,--threads=1 -Wl,--build-id=sha1)
endif()

# Precompiled headers with gcc only. A clang header records the absolute paths of its clone
# (its input, the folder it was made in, the search paths), and the compiler cache keys every
# compile that uses it by its bytes, so each compile after it would miss the cache in another
# folder; clang also refuses a header made with other code-generation flags where gcc falls
# back to the text.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(JBX_PRECOMPILED_HEADERS ON)
else()
  set(JBX_PRECOMPILED_HEADERS OFF)
endif()

add_compile_options(-Wall -Wextra -fPIC -fno-stack-protector -fno-omit-frame-pointer)
add_compile_definitions(_GNU_SOURCE)
include_directories(${CMAKE_SOURCE_DIR})

option(JBX_LIBFUZZER "Build the fuzz targets as libFuzzer binaries (clang)" OFF)
if(JBX_SANITIZE OR JBX_LIBFUZZER)
  # Every report ends the run that found it, so neither a test nor a target can pass over one.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
# clang links its sanitizer runtime into each executable: its state (the allocator's, the
# threads') would lie in the image's .data and .bss, which a save state copies back in place.
# The shared runtime keeps it outside the image, as gcc's libasan does. Executables only: the
# host libraries take the runtime of the program that loads them (a fuzz target's static one).
if((JBX_SANITIZE OR JBX_LIBFUZZER) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER}
    -print-file-name=libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so
    OUTPUT_VARIABLE _asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(_asan_runtime_dir ${_asan_runtime} DIRECTORY)
  set(_executable "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
  add_link_options("$<${_executable}:-shared-libsan>"
    "$<${_executable}:-Wl,-rpath,${_asan_runtime_dir}>")
endif()
if(JBX_LIBFUZZER)
  # Everything the fuzz targets reach carries coverage instrumentation. With JBX_SANITIZE
  # too (make's sanitizer build, with clang) one folder compiles once for the sanitizer
  # tests and the fuzz targets; the coverage callbacks are the sanitizer runtime's no-ops
  # in the binaries that do not link libFuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# In the sanitizer and fuzz builds thread-local variables use the initial-exec model (every
# library is loaded with the program): with the general-dynamic model a thread's first use
# allocates dynamic TLS, and the leak checker's scan of it at exit crashed ("Tracer caught
# signal 11", the run's exit code 1) on this system's C library.
if(JBX_SANITIZE OR JBX_LIBFUZZER)
  add_compile_options(-ftls-model=initial-exec)
endif()

# The sanitizer and fuzz builds keep line tables only: their reports name files and lines,
# and they compile about a fifth faster than with full debug information.
if(JBX_SANITIZE OR JBX_LIBFUZZER)
  add_compile_options(-g1)
endif()
# The sanitizer build optimises less with gcc (the checks see every access all the same):
# about a third less compile time. Not with clang: there -O1 saves only about 7 % of a
# compile, the fuzz targets would run fewer inputs in their fixed time, and the one clang
# folder then compiles the libraries as a fuzz build does.
if(JBX_SANITIZE AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-O1)
endif()
# In the one clang folder the sanitizer tests run the program's per-frame code (the game's
# libraries, the GX library, the image's math and memory), where the fuzzer's comparison
# callbacks doubled the CPU of a program run. That code keeps the edge coverage the fuzz
# targets are guided by; only the comparisons are not traced.
set(JBX_UNTRACED_COMPARISONS jbx_gx jbx_gxmath jbx_runtime_gx_bridge jbx_runtime_memory)
function(jbx_untrace_comparisons)
  foreach(target IN LISTS JBX_UNTRACED_COMPARISONS JBX_GAME_LIBRARIES)
    target_compile_options(${target} PRIVATE -fno-sanitize-coverage=trace-cmp)
  endforeach()
endfunction()
if(JBX_SANITIZE AND JBX_LIBFUZZER)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL jbx_untrace_comparisons)
endif()

# Static library whose code ends up inside the low image (game code, host runtime).
function(jbx_image_library name)
  add_library(${name} STATIC ${ARGN})
  if(ARGN)
    jbx_game_headers(${name})
  endif()
endfunction()

# A target's sources compile with the precompiled header of OWNER (an object library) only
# where their flags are the owner's: gcc compiles a source with the optimisation flags the
# header was made with, not its own (-ffp-contract, -fno-semantic-interposition), so a
# target with options of its own takes HEADER as a precompiled header of its own (or none,
# without HEADER), and a source with options of its own compiles without one. Called once
# the target's folder has set its options (deferred).
function(jbx_reuse_headers target owner header)
  get_target_property(own ${target} COMPILE_OPTIONS)
  get_target_property(theirs ${owner} COMPILE_OPTIONS)
  if(NOT own)
    set(own "")
  endif()
  if(NOT theirs)
    set(theirs "")
  endif()
  if(NOT "${own}" STREQUAL "${theirs}")
    if(header)
      target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
    endif()
  else()
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    get_source_file_property(options ${src} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES
        SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

function(jbx_defer_reuse_headers target owner header)
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL jbx_reuse_headers [[${target}]] [[${owner}]] [[${header}]])")
endfunction()

# The image libraries' C++ sources compile (with gcc) with one precompiled header of the
# standard headers they share (cmake/game_headers.h), made once a build folder by
# jbx_game_headers_pch and named below the source root, so that the compiler cache hits it
# and the sources after it from any folder. Macros a target defines on top (its own, or
# FMT_SHARED from the host libraries) leave the header usable; gcc refuses a header only
# for a macro it was made with and the source lacks.
function(jbx_game_headers target)
  if(JBX_PRECOMPILED_HEADERS)
    jbx_defer_reuse_headers(${target} jbx_game_headers_pch "")
  endif()
endfunction()

# A library of the game's own code: an image library whose GX calls that the port bridges
# (primitives, display lists, vertex arrays, position matrices) compile to the bridges.
# Every game folder (src/game, src/REL, characters, boards) is one of these.
set(JBX_GAME_LIBRARIES "" CACHE INTERNAL "the game's libraries")
function(jbx_game_library name)
  jbx_image_library(${name} ${ARGN})
  target_compile_definitions(${name} PRIVATE JBX_GX_BRIDGED)
  set(JBX_GAME_LIBRARIES ${JBX_GAME_LIBRARIES} ${name} CACHE INTERNAL "the game's libraries")
endfunction()

# Shared library for a host layer: its C++ state (heap pointers, containers, FILE*,
# threads) lives outside the image that save states capture.
# Its C++ sources compile (with gcc) with one precompiled header of the system headers the
# host libraries share (cmake/host_headers.h), made once a build folder by
# jbx_host_headers_pch and named below the source root, so that the compile is the same in
# any clone and the compiler cache hits it, and the sources after it, from any folder.
# Every host library defines FMT_SHARED, as those linking fmt get it: the header holds fmt's,
# and gcc refuses a precompiled header where that macro differs.
function(jbx_host_library name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  if(JBX_PRECOMPILED_HEADERS)
    target_compile_definitions(${name} PRIVATE FMT_SHARED)
    jbx_defer_reuse_headers(${name} jbx_host_headers_pch cmake/host_headers.h)
  endif()
  target_link_options(${name} PRIVATE ${JBX_LLD_OPTIONS})
endfunction()

# The host and the image libraries' shared precompiled headers, each an object library with
# the flags of the targets that reuse it (the first of those to build builds it).
function(jbx_shared_headers)
  if(NOT JBX_PRECOMPILED_HEADERS)
    return()
  endif()
  add_library(jbx_host_headers_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/host_headers.cpp)
  target_compile_definitions(jbx_host_headers_pch PRIVATE FMT_SHARED)
  target_link_libraries(jbx_host_headers_pch PRIVATE SDL2::SDL2)
  target_precompile_headers(jbx_host_headers_pch PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:<cmake/host_headers.h$<ANGLE-R>>")
  add_library(jbx_game_headers_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/game_headers.cpp)
  target_precompile_headers(jbx_game_headers_pch PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:<cmake/game_headers.h$<ANGLE-R>>")
endfunction()

# Link options that place an executable's image low.
function(jbx_link_low_image target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF
    LINK_DEPENDS ${JBX_LINKER_FRAGMENT})
  target_link_options(${target} PRIVATE
    -no-pie
    -Wl,-z,relro -Wl,-z,now -Wl,-z,nocopyreloc
    -Wl,--export-dynamic
    -Wl,-T,${JBX_LINKER_FRAGMENT})
  set_target_properties(${target} PROPERTIES BUILD_RPATH ${CMAKE_BINARY_DIR}/lib)
  # The linker is chosen once the folder has set the target's own link options.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL jbx_low_image_linker [[${target}]])")
  if(JBX_SANITIZE OR JBX_LIBFUZZER)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/lsan_suppressions.cpp)
    # A few lines of C: the tests' precompiled header would be most of its compile.
    set_source_files_properties(${CMAKE_SOURCE_DIR}/cmake/lsan_suppressions.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# The linker of a low-image executable and its option placing the image (see JBX_LLD).
function(jbx_low_image_linker target)
  get_target_property(options ${target} LINK_OPTIONS)
  if(JBX_LLD AND NOT "${options}" MATCHES "--wrap=")
    target_link_options(${target} PRIVATE ${JBX_LLD_OPTIONS} -Wl,--image-base=${JBX_IMAGE_BASE})
  else()
    target_link_options(${target} PRIVATE -Wl,-Ttext-segment=${JBX_IMAGE_BASE})
  endif()
endfunction()

# Code of the tests themselves: built for debugging (about a third less compile time, half
# in the sanitizer build), with line tables only (backtraces keep file and line; about a
# fifth less compile time, and smaller test binaries to link); the code under test keeps
# the build's optimisation and debug information.
function(jbx_test_code target)
  target_compile_options(${target} PRIVATE -Og -g1)
endfunction()

# A GoogleTest binary: linked low like the program, started through the shared
# test main (which checks the image layout first). Each test case is its own ctest, or,
# with JBX_WHOLE_TEST_BINARIES, the binary is one ctest running all its cases shuffled.
# EACH_CASE keeps one ctest a case in every build: for binaries of program runs, whose
# cases each start programs of their own and take minutes under the sanitizers, so that
# they run side by side instead of one after another. WHOLE makes the binary one ctest in
# every build: for suites of short cases, where each case's own process would cost more
# than the case: device suites make their adapter and device (about 0.2-0.4 CPU-s a
# process), and a process start with its ctest is about 0.03 CPU-s against cases of
# milliseconds. SHARDS n splits a binary run whole into n ctests, name/0 .. name/n-1, by
# gtest's own sharding (each case runs in exactly one of them): for a long binary of many
# independent cases, which then run side by side instead of being the run's tail.
function(jbx_add_gtest name)
  cmake_parse_arguments(T "EACH_CASE;WHOLE" "SHARDS" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name})
  # The sources join the target at the end of the folder, once every property set on
  # them after this call is known (see jbx_test_batches).
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL jbx_test_batches [[${name}]] [[${T_SOURCES}]])")
  jbx_test_code(${name})
  if(JBX_PRECOMPILED_HEADERS)
    # A suite with options of its own (-ffp-contract=off, -fno-builtin) compiles without
    # the tests' header, which would give it the header's flags instead.
    jbx_defer_reuse_headers(${name} jbx_test_headers "")
  endif()
  target_link_libraries(${name} PRIVATE jbx_test_main ${T_LIBS} GTest::gtest)
  jbx_link_low_image(${name})
  # The cases the sanitizer build leaves to the normal build (tests/sanitizer_lane.cmake).
  set(leaves "")
  if(JBX_SANITIZE)
    list(FIND JBX_SANITIZER_LANE_LEAVES ${name} at)
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET JBX_SANITIZER_LANE_LEAVES ${at} leaves)
    endif()
  endif()
  # A binary the sanitizer build leaves out whole is not built there (its cases are listed
  # and run by the normal build); `--target` still builds it.
  if(leaves STREQUAL "*")
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  if((JBX_WHOLE_TEST_BINARIES OR T_WHOLE) AND NOT T_EACH_CASE)
    set(filter "")
    if(leaves)
      set(filter "--gtest_filter=-${leaves}")
    endif()
    # The sanitizer build shuffles (with the seed its test run prints); the normal build
    # keeps the written order, so that it gives the same answer on every run.
    set(shuffle "")
    if(JBX_WHOLE_TEST_BINARIES)
      set(shuffle --gtest_shuffle)
    endif()
    set(shards 1)
    if(T_SHARDS GREATER 1)
      set(shards ${T_SHARDS})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      set(test ${name})
      if(shards GREATER 1)
        set(test ${name}/${shard})
      endif()
      add_test(NAME ${test} COMMAND ${name} ${shuffle} ${filter}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
      # PROPERTIES is name, values..., name, values...: a list value (ENVIRONMENT) stays whole.
      set_tests_properties(${test} PROPERTIES LABELS unit)
      if(T_WHOLE)
        set_property(TEST ${test} APPEND PROPERTY LABELS whole)
      endif()
      if(shards GREATER 1)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
          GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${shard})
      endif()
      foreach(item IN LISTS T_PROPERTIES)
        if(item MATCHES "^[A-Z_]+$")
          set(property ${item})
        else()
          set_property(TEST ${test} APPEND PROPERTY ${property} ${item})
        endif()
      endforeach()
    endforeach()
  else()
    # A case's name is its own (its name generator's), never its printed parameter: that
    # text can hold spaces, and ctest keeps no timings for a name with a space.
    set(filter "")
    if(leaves)
      set(filter TEST_FILTER "-${leaves}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES ${filter}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork
      PROPERTIES ${T_PROPERTIES} LABELS unit)
  endif()
endfunction()

# A test binary's sources compile in batches of JBX_TEST_BATCH: one compile of several
# test files parses the test framework and the standard headers once, which is most of a
# test file's compile time (about a third of the time for a batch of eight). The batch
# files include the sources by their path below the source root, so they are the same in
# any clone and the compiler cache hits them from any folder. A source with compile
# properties of its own, or from outside the source tree, compiles alone; so does every
# source with JBX_TEST_BATCH 1, and those in JBX_TEST_ALONE (file-local names that clash
# with a neighbour's).
set(JBX_TEST_BATCH 8 CACHE STRING "Test sources compiled together in one batch (1: each alone)")
function(jbx_test_batches name sources)
  set(alone "")
  set(batch "")
  set(batches "")
  foreach(src IN LISTS sources)
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
    set(own "")
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES GENERATED)
      get_source_file_property(value ${src} ${property})
      if(value)
        set(own ${property})
      endif()
    endforeach()
    if(JBX_TEST_BATCH LESS_EQUAL 1 OR own OR rel IN_LIST JBX_TEST_ALONE OR rel MATCHES "^\\.\\."
        OR NOT path MATCHES "\\.cpp$")
      list(APPEND alone ${src})
      continue()
    endif()
    list(APPEND batch ${rel})
    list(LENGTH batch count)
    if(count GREATER_EQUAL JBX_TEST_BATCH)
      list(JOIN batch "|" joined)
      list(APPEND batches "${joined}")
      set(batch "")
    endif()
  endforeach()
  if(batch)
    list(JOIN batch "|" joined)
    list(APPEND batches "${joined}")
  endif()
  set(index 0)
  foreach(files IN LISTS batches)
    string(REPLACE "|" ";" files "${files}")
    list(LENGTH files count)
    if(count EQUAL 1)
      list(APPEND alone ${CMAKE_SOURCE_DIR}/${files})
      continue()
    endif()
    set(text "// Generated: one compile for several test files of ${name}.\n")
    foreach(file IN LISTS files)
      string(APPEND text "#include \"${file}\"\n")
    endforeach()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch_${index}.cpp)
    file(CONFIGURE OUTPUT ${out} CONTENT "${text}")
    target_sources(${name} PRIVATE ${out})
    math(EXPR index "${index} + 1")
  endforeach()
  target_sources(${name} PRIVATE ${alone})
endfunction()

# A fuzz target: a file defining LLVMFuzzerTestOneInput. It always builds as a
# regression test that replays its seed folder and the inputs in REGRESSIONS (a folder of
# inputs that once failed); with clang and JBX_LIBFUZZER it also builds as a libFuzzer
# binary.
function(jbx_add_fuzz_target name)
  cmake_parse_arguments(F "" "SEEDS;REGRESSIONS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
  jbx_test_code(${name}_replay)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
  jbx_link_low_image(${name}_replay)
  if(F_REGRESSIONS AND NOT EXISTS ${F_REGRESSIONS})
    set(F_REGRESSIONS "")
  endif()
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${F_SEEDS} ${F_REGRESSIONS})
  set_tests_properties(${name}_replay PROPERTIES LABELS fuzz)
  if(JBX_LIBFUZZER AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name}_fuzz ${F_SOURCES})
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    # The static sanitizer runtime: libFuzzer's link puts the C++ library ahead of the shared
    # one, which must load first. A fuzz target never copies a save state back.
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer -static-libsan)
    set_property(GLOBAL APPEND PROPERTY JBX_FUZZ_TARGETS ${name}_fuzz)
    set_property(GLOBAL APPEND PROPERTY JBX_FUZZ_SEEDS ${F_SEEDS})
    target_link_libraries(${name}_fuzz PRIVATE ${F_LIBS})
    jbx_link_low_image(${name}_fuzz)
  endif()
endfunction()

# A benchmark's own code: optimised as the code it measures, with line tables only (a
# profile still names lines). Its sources compile (with gcc) with the benchmarks'
# precompiled header (tests/support/bench_headers.h): most of a benchmark source's compile
# is the parse of the standard library. FMT_SHARED as in the host libraries, whose headers
# it holds.
function(jbx_bench_code target)
  target_compile_options(${target} PRIVATE -g1)
  target_compile_definitions(${target} PRIVATE FMT_SHARED)
endfunction()

# A benchmark program: prints its figures, never a test. `make bench` runs them all.
function(jbx_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT JBX_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  jbx_bench_code(${name})
  if(JBX_PRECOMPILED_HEADERS)
    jbx_defer_reuse_headers(${name} jbx_bench_headers "")
  endif()
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  jbx_link_low_image(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

include(GoogleTest)
