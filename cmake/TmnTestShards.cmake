# Run after a test executable is linked: lists its enabled cases and writes the ctest file that runs them in shards of
# at most CASES_PER_SHARD cases, one process per shard (GoogleTest's own sharding), so that every process pays the
# start-up and the lazily built tables once for many cases.
# Variables: EXECUTABLE, EMULATOR (may be empty), NAME, CASES_PER_SHARD, LABELS (comma-separated), TIMEOUT (seconds
# per case), SOURCE_DIR, BUILD_DIR, OUTPUT.
execute_process(COMMAND ${EMULATOR} ${EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(cases 0)
set(suite_disabled FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)")
    string(REGEX MATCH "^DISABLED_|/DISABLED_" suite_disabled "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ #]+)" AND NOT suite_disabled AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
    math(EXPR cases "${cases} + 1")
  endif()
endforeach()

string(REPLACE "," ";" LABELS "${LABELS}")
set(script "")
if(cases GREATER 0)
  math(EXPR shards "(${cases} + ${CASES_PER_SHARD} - 1) / ${CASES_PER_SHARD}")
  math(EXPR shard_timeout "${TIMEOUT} * ((${cases} + ${shards} - 1) / ${shards})")
  if(shard_timeout GREATER 1500)
    set(shard_timeout 1500)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(test "${NAME}/${index}")
    string(APPEND script
      "add_test([=[${test}]=] ${EMULATOR} [=[${EXECUTABLE}]=] --gtest_brief=1)\n"
      "set_tests_properties([=[${test}]=] PROPERTIES LABELS [=[${LABELS}]=] TIMEOUT ${shard_timeout}\n"
      "  ENVIRONMENT [=[GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};TMN_SOURCE_DIR=${SOURCE_DIR};TMN_BUILD_DIR=${BUILD_DIR}]=])\n")
  endforeach()
endif()
file(WRITE ${OUTPUT} "${script}")
