# The automation surface of the module: the type library (from the IDL, by widl), IDispatch over
# it, the control class and its events, the class factory, the exports and self-registration.

set(TAVGPS_WINE_IDL_DIR /usr/include/wine/wine/windows CACHE PATH "Wine's IDL files (oaidl.idl...)")
set(TAVGPS_WINE_DLL_DIR ${TAVGPS_WINE_DLL_DEFAULT}
    CACHE PATH "Wine's DLLs of the target architecture (for importlib stdole2.tlb)")
find_program(TAVGPS_WIDL NAMES ${TAVGPS_WIDL_NAMES} REQUIRED)

set(TAVGPS_TLB_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(TAVGPS_IDL ${CMAKE_CURRENT_SOURCE_DIR}/TavGPSReceiverAXControl.idl)
set(TAVGPS_TLB ${TAVGPS_TLB_DIR}/TavGPSReceiverAXControl.tlb)
set(TAVGPS_TLB_HEADER ${TAVGPS_TLB_DIR}/activex/TavGPSReceiverAXControl_TLB.h)
set(TAVGPS_TLB_IIDS ${TAVGPS_TLB_DIR}/TavGPSReceiverAXControl_TLB_i.c)

add_custom_command(
  OUTPUT ${TAVGPS_TLB_HEADER} ${TAVGPS_TLB_IIDS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVGPS_TLB_DIR}/activex
  COMMAND ${TAVGPS_WIDL} ${TAVGPS_WIDL_ARCH_FLAGS} -I${TAVGPS_WINE_IDL_DIR} -h -H ${TAVGPS_TLB_HEADER}
          -u -U ${TAVGPS_TLB_IIDS} ${TAVGPS_IDL}
  DEPENDS ${TAVGPS_IDL}
  COMMENT "widl: C++ declarations of the type library")
add_custom_command(
  OUTPUT ${TAVGPS_TLB}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVGPS_TLB_DIR}
  COMMAND ${TAVGPS_WIDL} ${TAVGPS_WIDL_ARCH_FLAGS} -I${TAVGPS_WINE_IDL_DIR} -L${TAVGPS_WINE_DLL_DIR} -t -T ${TAVGPS_TLB}
          ${TAVGPS_IDL}
  DEPENDS ${TAVGPS_IDL}
  COMMENT "widl: type library TavGPSReceiverAXControl.tlb")

# The identifiers and declarations of the type library, for the module and for its clients.
add_library(tavgps_activex_tlb STATIC ${TAVGPS_TLB_IIDS} ${TAVGPS_TLB_HEADER})
target_include_directories(tavgps_activex_tlb SYSTEM PUBLIC ${TAVGPS_TLB_DIR})
target_link_libraries(tavgps_activex_tlb PUBLIC ole32 oleaut32 uuid)

set(TAVGPS_RC ${CMAKE_CURRENT_SOURCE_DIR}/TavGPSReceiverAXControl.rc)
set_source_files_properties(${TAVGPS_RC} PROPERTIES OBJECT_DEPENDS
  "${TAVGPS_TLB};${CMAKE_CURRENT_SOURCE_DIR}/About1.rc;${CMAKE_CURRENT_SOURCE_DIR}/Bitmaps.rc")

add_library(TavGPSReceiverAXControl MODULE
  Bstr.cpp
  ClassFactory.cpp
  Dispatch.cpp
  Enumerators.cpp
  ErrorTrap.cpp
  EventConnectionPoint.cpp
  EventSinkWrapper.cpp
  KeepAliveTimers.cpp
  Registration.cpp
  RegistryKey.cpp
  RegistryViews.cpp
  ServerExports.cpp
  ServerModule.cpp
  TavGPSReceiverAEntries.cpp
  TavGPSReceiverAEvents.cpp
  TavGPSReceiverAImpl.cpp
  TypeLibrary.cpp
  ${TAVGPS_MODULE_DEF}
  ${TAVGPS_RC}
  ${TAVGPS_TLB})
set_target_properties(TavGPSReceiverAXControl PROPERTIES PREFIX "" SUFFIX ".ocx")
target_include_directories(TavGPSReceiverAXControl PRIVATE
  ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR} ${TAVGPS_TLB_DIR})
# winspool.h (pulled in by a full windows.h) renames the component's SetPort to SetPortA.
target_compile_definitions(TavGPSReceiverAXControl PRIVATE WIN32_LEAN_AND_MEAN)
target_compile_options(TavGPSReceiverAXControl PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:${TAVGPS_WARNINGS} -Werror>)
target_link_options(TavGPSReceiverAXControl PRIVATE -static)
target_link_libraries(TavGPSReceiverAXControl PRIVATE
  tavgps_core tavgps_activex_tlb oleaut32 ole32 uuid gdi32 user32 advapi32)
