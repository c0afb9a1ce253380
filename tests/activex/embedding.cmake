# Tests of the embedding work, all under Wine. Each runs through EmbeddingUnderWine.sh, which
# registers the module in the test's prefix and links a pseudo-terminal pair as COM8 and COM9.
set(TAVGPS_EMBEDDING_RUNNER ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingUnderWine.sh)

function(tavgps_add_embedding_test name)
  add_executable(${name} ${ARGN}
    ${CMAKE_CURRENT_SOURCE_DIR}/AutomationHarness.cpp
    ${PROJECT_SOURCE_DIR}/src/activex/Bstr.cpp)
  target_link_libraries(${name} PRIVATE tavgps_core tavgps_activex_tlb GTest::gtest
                                        GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
                                             ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    TAVGPS_MODULE_PATH="$<TARGET_FILE:TavGPSReceiverAXControl>"
    TAVGPS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(${name} TavGPSReceiverAXControl)
  add_test(NAME ${name}
    COMMAND sh ${TAVGPS_EMBEDDING_RUNNER} $<TARGET_FILE:TavGPSReceiverAXControl>
            $<TARGET_FILE:${name}>)
endfunction()

tavgps_add_embedding_test(EmbeddingContainer_test
  ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingContainer_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingSite.cpp)

tavgps_add_embedding_test(PersistRoundTrip_test
  ${CMAKE_CURRENT_SOURCE_DIR}/PersistRoundTrip_test.cpp)

tavgps_add_embedding_test(AboutBox_test
  ${CMAKE_CURRENT_SOURCE_DIR}/AboutBox_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddingSite.cpp)
