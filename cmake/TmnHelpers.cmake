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
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tmn_options ${ARG_DEPS})
  endif()
endfunction()

# tmn_add_test(NAME bin SOURCES ... [LIBS ...] [LABELS ...] [GUI] [TIMEOUT s])
function(tmn_add_test)
  cmake_parse_arguments(ARG "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE tmn_options tmn_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_LIBS MATCHES "gtest_main|tmn_gui_test_main")
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
  endif()
  if(ARG_GUI)
    set_target_properties(${ARG_NAME} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/xvfb-test.sh)
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_LIST ${ARG_NAME}_TESTS)
  # Labels and environment are lists, which do not survive the discovery step's command line: set them afterwards.
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_properties.cmake)
  file(WRITE ${properties_file}
    "if(${ARG_NAME}_TESTS)\n"
    "  set_tests_properties(\${${ARG_NAME}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\" TIMEOUT ${ARG_TIMEOUT}\n"
    "    ENVIRONMENT \"TMN_SOURCE_DIR=${PROJECT_SOURCE_DIR};TMN_BUILD_DIR=${PROJECT_BINARY_DIR}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# tmn_add_bench(NAME bin SOURCES ... [LIBS ...]): a Google Benchmark binary, smoke-run as a ctest.
function(tmn_add_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE tmn_options ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  add_test(NAME bench_${ARG_NAME} COMMAND ${ARG_NAME} --benchmark_min_time=0.0005)
  set_tests_properties(bench_${ARG_NAME} PROPERTIES LABELS bench TIMEOUT 300
    ENVIRONMENT "TMN_SOURCE_DIR=${PROJECT_SOURCE_DIR};TMN_BUILD_DIR=${PROJECT_BINARY_DIR}")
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
    add_executable(fuzz_${ARG_NAME} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(fuzz_${ARG_NAME} PRIVATE tmn_options ${ARG_LIBS})
    add_test(NAME fuzz_${ARG_NAME} COMMAND fuzz_${ARG_NAME} ${corpus} ${regressions})
    set_tests_properties(fuzz_${ARG_NAME} PROPERTIES LABELS "fuzz;${ARG_LABELS}" TIMEOUT 300)
  endif()
endfunction()
