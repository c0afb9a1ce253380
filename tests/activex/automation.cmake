# Tests of the automation surface, all under Wine: they load the built module by its path.
set(TAVGPS_AX_MODULE $<TARGET_FILE:TavGPSReceiverAXControl>)

function(tavgps_add_ax_test name)
  tavgps_add_test(${name} SOURCES ${ARGN}
    ${CMAKE_CURRENT_SOURCE_DIR}/AutomationHarness.cpp
    ${PROJECT_SOURCE_DIR}/src/activex/Bstr.cpp
    LIBS tavgps_activex_tlb version)
  target_compile_definitions(${name} PRIVATE TAVGPS_MODULE_PATH="${TAVGPS_AX_MODULE}"
                                             WIN32_LEAN_AND_MEAN)
  add_dependencies(${name} TavGPSReceiverAXControl)
endfunction()

tavgps_add_ax_test(TypeLib_test TypeLib_test.cpp)
tavgps_add_ax_test(AutomationClient_test AutomationClient_test.cpp)
tavgps_add_ax_test(Server_test Server_test.cpp EventsRecorder.cpp)
tavgps_add_ax_test(ErrorTrap_test ErrorTrap_test.cpp
                   ${PROJECT_SOURCE_DIR}/src/activex/ErrorTrap.cpp)
tavgps_add_test(AutomationBaseState_test SOURCES AutomationBaseState_test.cpp)

# Events end to end over a pseudo-terminal linked as COM5/COM6 by the serial tests' harness.
add_executable(Events_test Events_test.cpp EventsRecorder.cpp AutomationHarness.cpp
                           ${PROJECT_SOURCE_DIR}/src/activex/Bstr.cpp)
target_link_libraries(Events_test PRIVATE tavgps_activex_tlb GTest::gtest GTest::gtest_main)
target_include_directories(Events_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(Events_test PRIVATE TAVGPS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                           TAVGPS_MODULE_PATH="${TAVGPS_AX_MODULE}" WIN32_LEAN_AND_MEAN)
add_dependencies(Events_test TavGPSReceiverAXControl)
add_test(NAME Events_test_pty
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/serial/run_wine_pty.sh $<TARGET_FILE:Events_test>)

# regsvr32, the registry entries, a VBScript client under cscript, regsvr32 /u.
add_test(NAME Registration_test
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/Registration_test.sh
                 $<TARGET_FILE:TavGPSReceiverAXControl>)
