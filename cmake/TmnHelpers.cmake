# Project-wide compile settings and helpers for libraries, tests, benchmarks and fuzz targets.

add_library(tmn_options INTERFACE)
target_compile_options(tmn_options INTERFACE
  -Wall -Wextra -Werror -ffp-contract=off -Werror=format-security)
target_include_directories(tmn_options INTERFACE ${PROJECT_SOURCE_DIR})

if(TMN_SANITIZE STREQUAL "address,undefined")
  set(TMN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(TMN_SANITIZE STREQUAL "thread")
  set(TMN_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
elseif(TMN_SANITIZE)
  message(FATAL_ERROR "Unknown TMN_SANITIZE value: ${TMN_SANITIZE}")
endif()
if(TMN_FUZZ)
  list(APPEND TMN_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
endif()
if(TMN_SANITIZER_FLAGS)
  add_compile_options(${TMN_SANITIZER_FLAGS})
  add_link_options(${TMN_SANITIZER_FLAGS})
endif()

# mold links the many test binaries in a fraction of ld's time.
find_program(TMN_MOLD ld.mold)
if(TMN_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# A library's files compile in units of TMN_LIBRARY_UNITY_BATCH files (CMake's unity build): the standard headers
# every file includes cost more than most files' own code, so this pays them once per unit. The files of a library
# therefore share their file-local names, as the files of a test area do.
set(TMN_LIBRARY_UNITY_BATCH 16 CACHE STRING "Files per compiled unit of a library (0: no unity build)")
function(tmn_unity_library target)
  if(TMN_LIBRARY_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TMN_LIBRARY_UNITY_BATCH})
  endif()
endfunction()

# A layer library made of every source below its folder; header-only while it has no source.
function(tmn_layer_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/CMakeFiles/")
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(cpp_sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC tmn_options ${ARG_DEPS})
    tmn_unity_library(${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tmn_options ${ARG_DEPS})
  endif()
endfunction()

# The presets' test filters, applied at configure time too: a preset builds only the executables of the tests it runs.
set(TMN_TEST_LABELS_INCLUDE "" CACHE STRING "Build only tests with a label matching this regular expression")
set(TMN_TEST_LABELS_EXCLUDE "" CACHE STRING "Build no test with a label matching this regular expression")

# The code of tests and benchmarks is compiled for a cheap build: tests at -O0 with line tables only (their time goes
# into the libraries they call), benchmarks at the build's optimisation with line tables only. The libraries they
# test keep the build's flags.
set(TMN_TEST_CODE_FLAGS -O0 $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
set(TMN_BENCH_CODE_FLAGS $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)

# Cases per test process: enough to spread start-up over many cases, few enough to keep the cores busy.
set(TMN_TEST_CASES_PER_SHARD 40 CACHE STRING "GoogleTest cases run by one test process")

# A test executable's files compile as one unit: GoogleTest and the common headers then cost one compile per
# executable instead of one per file, about two thirds of what a test file costs. File-local helpers of an area's
# files share that unit, so they need names of their own.
set(TMN_TEST_UNITY_BUILD ON CACHE BOOL "Compile each test and benchmark executable's files as one unit")

# Every test, benchmark and fuzz replay executable: the sanitizer presets build this target instead of everything.
add_custom_target(tmn_tests)

# Sets <out> to whether a test with these labels passes the preset's label filters (ctest's rules: any label).
function(tmn_labels_selected out)
  set(selected TRUE)
  if(TMN_TEST_LABELS_INCLUDE)
    set(selected FALSE)
    foreach(label IN LISTS ARGN)
      if(label MATCHES "${TMN_TEST_LABELS_INCLUDE}")
        set(selected TRUE)
      endif()
    endforeach()
  endif()
  if(TMN_TEST_LABELS_EXCLUDE)
    foreach(label IN LISTS ARGN)
      if(label MATCHES "${TMN_TEST_LABELS_EXCLUDE}")
        set(selected FALSE)
      endif()
    endforeach()
  endif()
  set(${out} ${selected} PARENT_SCOPE)
endfunction()

# tmn_add_test(NAME bin SOURCES ... [LIBS ...] [LABELS ...] [GUI] [TIMEOUT s] [DEFINITIONS ...] [OPTIONS ...]
#              [DEPENDS target...] [SETS set...]): one GoogleTest executable whose cases run as ctests of
# TMN_TEST_CASES_PER_SHARD cases each; TIMEOUT (seconds per case) times the shard's cases bounds a shard, at most 25
# minutes. Not created when the preset's label filters leave its tests out.
# SETS splits the cases into sets with ctest names and labels of their own, each named by the caller's variables
# <set>_LABELS, <set>_TIMEOUT, <set>_FILES (the source files whose cases it runs; empty: every case no other set
# claims) and <set>_PROPERTIES (more ctest properties of its shards, name and value in turn; may be empty). Without
# SETS the executable is one set named NAME.
function(tmn_add_test)
  cmake_parse_arguments(ARG "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;DEFINITIONS;OPTIONS;DEPENDS;SETS" ${ARGN})
  if(NOT ARG_SETS)
    tmn_labels_selected(selected ${ARG_LABELS})
    if(NOT selected)
      return()
    endif()
    set(ARG_SETS ${ARG_NAME})
    set(${ARG_NAME}_LABELS ${ARG_LABELS})
    set(${ARG_NAME}_TIMEOUT ${ARG_TIMEOUT})
    set(${ARG_NAME}_FILES "")
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES UNITY_BUILD ${TMN_TEST_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 0)
  add_dependencies(tmn_tests ${ARG_NAME})
  target_compile_options(${ARG_NAME} PRIVATE ${TMN_TEST_CODE_FLAGS})
  target_link_libraries(${ARG_NAME} PRIVATE tmn_options tmn_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_LIBS MATCHES "gtest_main|tmn_gui_test_main")
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
  endif()
  if(ARG_DEFINITIONS)
    target_compile_definitions(${ARG_NAME} PRIVATE ${ARG_DEFINITIONS})
  endif()
  if(ARG_OPTIONS)
    target_compile_options(${ARG_NAME} PRIVATE ${ARG_OPTIONS})
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${ARG_NAME} ${ARG_DEPENDS})
  endif()
  set(emulator "")
  if(ARG_GUI)
    set(emulator ${PROJECT_SOURCE_DIR}/tools/xvfb-test.sh)
  endif()
  # The sets, read by the shard script after each link.
  set(sets_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_sets.cmake)
  set(sets_script "set(SETS [=[${ARG_SETS}]=])\n")
  foreach(set IN LISTS ARG_SETS)
    if(NOT ${set}_TIMEOUT)
      set(${set}_TIMEOUT 120)
    endif()
    string(REPLACE ";" "," labels "${${set}_LABELS}")
    string(APPEND sets_script "set(SET_${set}_LABELS [=[${labels}]=])\n"
      "set(SET_${set}_TIMEOUT ${${set}_TIMEOUT})\n" "set(SET_${set}_FILES [=[${${set}_FILES}]=])\n"
      "set(SET_${set}_PROPERTIES [=[${${set}_PROPERTIES}]=])\n")
  endforeach()
  file(WRITE ${sets_file} "${sets_script}")
  # The cases run in shards written after each link (cmake/TmnTestShards.cmake); ctest reads them through a file
  # that stands in with a failing test while the executable is not built.
  set(shards_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_shards.cmake)
  add_custom_command(TARGET ${ARG_NAME} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${ARG_NAME}> -D EMULATOR=${emulator}
      -D CASES_PER_SHARD=${TMN_TEST_CASES_PER_SHARD} -D SETS_FILE=${sets_file}
      -D SOURCE_DIR=${PROJECT_SOURCE_DIR} -D BUILD_DIR=${PROJECT_BINARY_DIR}
      -D OUTPUT=${shards_file} -P ${PROJECT_SOURCE_DIR}/cmake/TmnTestShards.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [=[${shards_file}]=])\n"
    "  include([=[${shards_file}]=])\n"
    "else()\n"
    "  add_test(${ARG_NAME}_NOT_BUILT ${ARG_NAME}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# tmn_test_group(NAME group LABELS ... SOURCES file... [LIBS ...] [GUI] [TIMEOUT s] [OPTIONS ...]
#                [PROPERTIES name value...]): test files of the area in this folder whose labels or libraries differ
# from the area's (the thread tests that the tsan preset runs, a module's own label). Their cases run as the ctests
# <area>_<group>_test/<shard>, from the area's executable when the group's GUI flag matches the area's, else from an
# executable <area>_<group>_test of their own; a group with OPTIONS (compile options of its own) always has its own
# executable. Linked with the area's libraries and its own. PROPERTIES are more ctest properties of its shards: a
# RESOURCE_LOCK that its tests hold in turn with other holders, a COST that starts a long group early. Call it before
# tmn_add_test_area.
function(tmn_test_group)
  cmake_parse_arguments(ARG "GUI" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS;OPTIONS;PROPERTIES" ${ARGN})
  set_property(DIRECTORY PROPERTY TMN_TEST_GROUP_${ARG_NAME}_PROPERTIES "${ARG_PROPERTIES}")
  set_property(DIRECTORY APPEND PROPERTY TMN_TEST_GROUPS ${ARG_NAME})
  set_property(DIRECTORY PROPERTY TMN_TEST_GROUP_${ARG_NAME}_LIBS ${ARG_LIBS})
  set_property(DIRECTORY PROPERTY TMN_TEST_GROUP_${ARG_NAME}_GUI ${ARG_GUI})
  set_property(DIRECTORY PROPERTY TMN_TEST_GROUP_${ARG_NAME}_TIMEOUT ${ARG_TIMEOUT})
  set_property(DIRECTORY PROPERTY TMN_TEST_GROUP_${ARG_NAME}_LABELS ${ARG_LABELS})
  set_property(DIRECTORY PROPERTY TMN_TEST_GROUP_${ARG_NAME}_SOURCES ${ARG_SOURCES})
  set_property(DIRECTORY PROPERTY TMN_TEST_GROUP_${ARG_NAME}_OPTIONS ${ARG_OPTIONS})
endfunction()

# tmn_add_test_area(LABELS ... [LIBS ...] [EXCLUDE file...] [GUI] [TIMEOUT s] [DEFINITIONS ...] [OPTIONS ...]
#                   [DEPENDS target...] [NAME name]): the test area in this folder, tests/<layer>/<area>/, as one
# executable <layer>_<area>_test (or <name>_test) made of every *_test.cpp here, so that a new file needs no CMake
# edit, and of the files of its groups (tmn_test_group). One executable compiles GoogleTest and the common headers
# once for all of them; its cases still run as ctests named and labelled per group. The other .cpp files are the
# area's helpers, linked into each of its executables.
function(tmn_add_test_area)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT;NAME" "LABELS;LIBS;EXCLUDE;DEFINITIONS;OPTIONS;DEPENDS" ${ARGN})
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" area ${area})
  if(ARG_NAME)
    set(area ${ARG_NAME})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(TRANSFORM ARG_EXCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(REMOVE_ITEM helpers ${tests} ${ARG_EXCLUDE})
  list(REMOVE_ITEM tests ${ARG_EXCLUDE})
  set(common_options DEFINITIONS ${ARG_DEFINITIONS} DEPENDS ${ARG_DEPENDS})
  # The area's executable: its own files and those of the groups that share it.
  set(shared_sets "")
  set(shared_sources "")
  set(shared_libs ${ARG_LIBS})
  get_property(groups DIRECTORY PROPERTY TMN_TEST_GROUPS)
  foreach(group IN LISTS groups)
    set(set ${area}_${group}_test)
    get_property(${set}_LABELS DIRECTORY PROPERTY TMN_TEST_GROUP_${group}_LABELS)
    get_property(group_sources DIRECTORY PROPERTY TMN_TEST_GROUP_${group}_SOURCES)
    get_property(group_gui DIRECTORY PROPERTY TMN_TEST_GROUP_${group}_GUI)
    get_property(group_libs DIRECTORY PROPERTY TMN_TEST_GROUP_${group}_LIBS)
    get_property(group_options DIRECTORY PROPERTY TMN_TEST_GROUP_${group}_OPTIONS)
    get_property(${set}_TIMEOUT DIRECTORY PROPERTY TMN_TEST_GROUP_${group}_TIMEOUT)
    get_property(${set}_PROPERTIES DIRECTORY PROPERTY TMN_TEST_GROUP_${group}_PROPERTIES)
    if(NOT ${set}_TIMEOUT)
      set(${set}_TIMEOUT ${ARG_TIMEOUT})
    endif()
    list(TRANSFORM group_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM tests ${group_sources})
    tmn_labels_selected(selected ${${set}_LABELS})
    if(NOT selected)
      continue()
    endif()
    if(NOT group_options AND (group_gui AND ARG_GUI OR NOT group_gui AND NOT ARG_GUI))
      set(${set}_FILES ${group_sources})
      list(APPEND shared_sets ${set})
      list(APPEND shared_sources ${group_sources})
      list(APPEND shared_libs ${group_libs})
    else()
      set(own_options LIBS ${group_libs} ${ARG_LIBS} OPTIONS ${ARG_OPTIONS} ${group_options})
      if(group_gui)
        list(APPEND own_options GUI)
      endif()
      tmn_add_test(NAME ${set} SOURCES ${group_sources} ${helpers} LABELS ${${set}_LABELS}
        TIMEOUT ${${set}_TIMEOUT} ${own_options} ${common_options})
    endif()
  endforeach()
  set(${area}_test_LABELS ${ARG_LABELS})
  set(${area}_test_TIMEOUT ${ARG_TIMEOUT})
  set(${area}_test_FILES "")
  tmn_labels_selected(selected ${ARG_LABELS})
  if(tests AND selected)
    list(APPEND shared_sets ${area}_test)
    list(APPEND shared_sources ${tests})
  endif()
  if(NOT shared_sets)
    return()
  endif()
  # An executable of one group keeps that group's name.
  set(executable ${area}_test)
  list(LENGTH shared_sets set_count)
  if(set_count EQUAL 1)
    set(executable ${shared_sets})
  endif()
  set(area_options LIBS ${shared_libs} OPTIONS ${ARG_OPTIONS})
  if(ARG_GUI)
    list(APPEND area_options GUI)
  endif()
  tmn_add_test(NAME ${executable} SOURCES ${shared_sources} ${helpers} SETS ${shared_sets} ${area_options}
    ${common_options})
endfunction()

# tmn_add_bench(NAME bin SOURCES ... [LIBS ...]): a Google Benchmark binary, smoke-run as a ctest.
function(tmn_add_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  tmn_labels_selected(selected bench)
  if(NOT selected)
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES UNITY_BUILD ${TMN_TEST_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 0)
  add_dependencies(tmn_tests ${ARG_NAME})
  target_compile_options(${ARG_NAME} PRIVATE ${TMN_BENCH_CODE_FLAGS})
  target_link_libraries(${ARG_NAME} PRIVATE tmn_options ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  add_test(NAME bench_${ARG_NAME} COMMAND ${ARG_NAME} --benchmark_min_time=0.0005)
  set_tests_properties(bench_${ARG_NAME} PROPERTIES LABELS bench TIMEOUT 300
    ENVIRONMENT "TMN_SOURCE_DIR=${PROJECT_SOURCE_DIR};TMN_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# tmn_add_bench_area([LIBS ...]): the benchmarks in this folder, bench/<layer>/<area>/, as one binary
# <layer>_<area>_bench made of every .cpp here.
function(tmn_add_bench_area)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/bench ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" area ${area})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  tmn_add_bench(NAME ${area}_bench SOURCES ${sources} LIBS ${ARG_LIBS})
endfunction()

# tmn_add_fuzz(NAME target SOURCES ... [LIBS ...] [LABELS ...]): a libFuzzer target in the fuzz build, elsewhere a
# replay of its seed corpus and regressions run as a ctest.
function(tmn_add_fuzz)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${ARG_NAME})
  set(regressions ${PROJECT_SOURCE_DIR}/fuzz/regressions/${ARG_NAME})
  if(TMN_FUZZ)
    add_executable(fuzz_${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(fuzz_${ARG_NAME} PRIVATE tmn_options ${ARG_LIBS})
    target_link_options(fuzz_${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    tmn_labels_selected(selected fuzz ${ARG_LABELS})
    if(NOT selected)
      return()
    endif()
    if(NOT TARGET tmn_fuzz_replay_main)
      add_library(tmn_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
      target_link_libraries(tmn_fuzz_replay_main PRIVATE tmn_options)
    endif()
    add_executable(fuzz_${ARG_NAME} ${ARG_SOURCES})
    add_dependencies(tmn_tests fuzz_${ARG_NAME})
    target_link_libraries(fuzz_${ARG_NAME} PRIVATE tmn_options tmn_fuzz_replay_main ${ARG_LIBS})
    add_test(NAME fuzz_${ARG_NAME} COMMAND fuzz_${ARG_NAME} ${corpus} ${regressions})
    set_tests_properties(fuzz_${ARG_NAME} PROPERTIES LABELS "fuzz;${ARG_LABELS}" TIMEOUT 300)
  endif()
endfunction()
