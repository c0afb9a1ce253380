# tavgps_add_test(NAME SOURCES... [LIBS ...])
# Natively every test case is its own CTest entry; under Wine one entry per executable, since a
# Wine start costs far more than the tests themselves.
include(GoogleTest)
function(tavgps_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE tavgps_test_support GTest::gtest GTest::gtest_main
                        ${T_LIBS})
  target_compile_definitions(${name} PRIVATE TAVGPS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
