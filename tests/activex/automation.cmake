# Tests of the automation surface, all under Wine: they load the built module by its path.
set(TAVGPS_AX_MODULE $<TARGET_FILE:TavGPSReceiverAXControl>)

function(tavgps_add_ax_test name)
  tavgps_add_test(${name} SOURCES ${ARGN}
    ${CMAKE_CURRENT_SOURCE_DIR}/AutomationHarness.cpp
    ${PROJECT_SOURCE_DIR}/src/activex/Bstr.cpp
    LIBS tavgps_activex_tlb)
  target_compile_definitions(${name} PRIVATE TAVGPS_MODULE_PATH="${TAVGPS_AX_MODULE}"
                                             WIN32_LEAN_AND_MEAN)
  add_dependencies(${name} TavGPSReceiverAXControl)
endfunction()

tavgps_add_ax_test(TypeLib_test TypeLib_test.cpp)
tavgps_add_ax_test(AutomationClient_test AutomationClient_test.cpp)
