# Precompiled headers: GoogleTest, wxWidgets and the standard headers most files include, compiled once per preset
# and reused by every target compiled with the same flags. Headers of the project stay out: they change.
#
# A precompiled header is only used by a compile with the flags it was built with; the others fall back to the plain
# headers with a -Winvalid-pch warning, which -Werror turns into a failed build. So every target either reuses a
# header built with its own flags or has none.

option(TMN_PRECOMPILED_HEADERS "Precompile GoogleTest, wxWidgets and common standard headers" ON)

set(TMN_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <limits> <map> <memory> <mutex> <numbers> <optional> <random> <set> <span> <sstream>
  <string> <string_view> <thread> <utility> <vector>)
set(TMN_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> ${TMN_STD_PCH_HEADERS})
set(TMN_WX_PCH_HEADERS <wx/wx.h> <wx/xrc/xmlres.h>)

# ccache caches compiles that use a precompiled header only with these settings.
if(TMN_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endif()

# An object library whose only job is to build a precompiled header of <headers> with the usage requirements of
# <libs>, the system include folders <includes>, the definitions <definitions> and the compile options <options>;
# other targets reuse it. EXECUTABLE: for executables, which compile position independent as -fPIE, not -fPIC.
function(tmn_pch_holder name)
  cmake_parse_arguments(ARG "EXECUTABLE" "" "HEADERS;LIBS;INCLUDES;DEFINITIONS;OPTIONS" ${ARGN})
  set(source ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} SYSTEM PRIVATE ${ARG_INCLUDES})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  if(ARG_EXECUTABLE AND CMAKE_POSITION_INDEPENDENT_CODE)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE)
  endif()
endfunction()

# Sets <out> to how a target linked with <libs> compiles against wxWidgets: "gui" with the wx layer tmn_gui, "wx"
# with wxWidgets' definitions but not the wx layer's libraries, "" without wxWidgets.
function(tmn_wx_use out)
  set(pending ${ARGN})
  set(seen "")
  set(use "")
  while(pending)
    list(POP_FRONT pending lib)
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib STREQUAL "tmn_gui")
      set(use gui)
      break()
    endif()
    get_target_property(definitions ${lib} INTERFACE_COMPILE_DEFINITIONS)
    if(definitions MATCHES "__WXGTK__")
      set(use wx)
    endif()
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${out} ${use} PARENT_SCOPE)
endfunction()

# Gives the test executable <target>, linked with <libs>, the precompiled test header built with its flags: GoogleTest
# and the standard headers, with wxWidgets' when it compiles with wxWidgets' definitions. An area sets TMN_NO_PCH to
# compile without one.
function(tmn_test_pch target)
  tmn_executable_pch(${target} tmn_test PREFIX_HEADERS <gtest/gtest.h> <gmock/gmock.h>
    PREFIX_LIBS GTest::gtest GTest::gmock OPTIONS ${TMN_TEST_CODE_FLAGS} LIBS ${ARGN})
endfunction()

# The same for the benchmark executable <target>: Google Benchmark and the standard headers.
function(tmn_bench_pch target)
  tmn_executable_pch(${target} tmn_bench PREFIX_HEADERS <benchmark/benchmark.h> PREFIX_LIBS benchmark::benchmark
    OPTIONS ${TMN_BENCH_CODE_FLAGS} LIBS ${ARGN})
endfunction()

# tmn_executable_pch(target kind PREFIX_HEADERS ... PREFIX_LIBS ... OPTIONS ... LIBS ...): creates the headers
# <kind>_pch and, with the wx layer, <kind>_wx_pch, made of the prefix headers and the standard headers (and
# wxWidgets'), built with the prefix libraries' usage requirements and the options. Which one <target> reuses is
# chosen once every library is defined (some test libraries come after the tests that link them).
function(tmn_executable_pch target kind)
  cmake_parse_arguments(ARG "" "" "PREFIX_HEADERS;PREFIX_LIBS;OPTIONS;LIBS" ${ARGN})
  if(NOT TMN_PRECOMPILED_HEADERS OR TMN_NO_PCH)
    return()
  endif()
  set(headers ${ARG_PREFIX_HEADERS} ${TMN_STD_PCH_HEADERS})
  set(libs tmn_options ${ARG_PREFIX_LIBS})
  if(NOT TARGET ${kind}_pch)
    tmn_pch_holder(${kind}_pch EXECUTABLE HEADERS ${headers} LIBS ${libs} OPTIONS ${ARG_OPTIONS})
  endif()
  if(TARGET tmn_gui AND NOT TARGET ${kind}_wx_pch)
    tmn_pch_holder(${kind}_wx_pch EXECUTABLE HEADERS ${headers} ${TMN_WX_PCH_HEADERS} <wx/uiaction.h>
      LIBS ${libs} tmn_gui OPTIONS ${ARG_OPTIONS})
  endif()
  # A deferred call's arguments are expanded when it runs: expand them now.
  string(REPLACE ";" " " libs_text "${ARG_LIBS}")
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL tmn_reuse_executable_pch ${target} ${kind} ${libs_text})")
endfunction()

# A target with wxWidgets' definitions but only some of its libraries gets no header: the wx header's inline code
# would need the others.
function(tmn_reuse_executable_pch target kind)
  tmn_wx_use(use ${ARGN})
  if(use STREQUAL "gui")
    target_precompile_headers(${target} REUSE_FROM ${kind}_wx_pch)
  elseif(NOT use)
    target_precompile_headers(${target} REUSE_FROM ${kind}_pch)
  endif()
endfunction()

# Gives the wx library <target> the precompiled header of the wx layer, wxWidgets and the standard headers; first
# called where wxWidgets was found.
function(tmn_wx_library_pch target)
  if(NOT TMN_PRECOMPILED_HEADERS)
    return()
  endif()
  if(NOT TARGET tmn_wx_pch)
    tmn_pch_holder(tmn_wx_pch HEADERS ${TMN_WX_PCH_HEADERS} ${TMN_STD_PCH_HEADERS} LIBS tmn_options
      INCLUDES ${wxWidgets_INCLUDE_DIRS} DEFINITIONS ${wxWidgets_DEFINITIONS} OPTIONS ${wxWidgets_CXX_FLAGS})
  endif()
  target_precompile_headers(${target} REUSE_FROM tmn_wx_pch)
endfunction()
