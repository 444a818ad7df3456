# Registers one CTest test per GoogleTest suite of a test program: a sanitized process
# start is costly, so a suite's tests share one process. Run by CTest before the tests
# (through TEST_INCLUDE_FILES), so the list always matches the program just built.
if(NOT EXISTS "${KL_PROGRAM}")
  add_test("${KL_NAME}_NOT_BUILT" "${KL_PROGRAM}")
  return()
endif()
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(
  COMMAND "${KL_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(WARNING "${KL_PROGRAM} --gtest_list_tests: ${result} ${errors}")
  add_test("${KL_NAME}_LISTING_FAILED" "${KL_PROGRAM}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "." (a comment may follow).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${KL_NAME}.${suite}" "${KL_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${KL_NAME}.${suite}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      WORKING_DIRECTORY "${KL_WORKDIR}")
  endif()
endforeach()
