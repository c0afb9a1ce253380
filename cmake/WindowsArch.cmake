# What differs between the 32-bit and the 64-bit Windows module: the type library's SYSKIND
# (widl's target), Wine's DLL folder that holds stdole2.tlb for that target, and the export file
# (stdcall names carry @N on x86 only).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TAVGPS_WINDOWS_ARCH x64)
  set(TAVGPS_WIDL_NAMES x86_64-w64-mingw32-widl widl)
  set(TAVGPS_WIDL_ARCH_FLAGS --win64)
  set(TAVGPS_WINE_DLL_DEFAULT /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
  set(TAVGPS_MODULE_DEF TavGPSReceiverAXControl_x64.def)
else()
  set(TAVGPS_WINDOWS_ARCH x86)
  set(TAVGPS_WIDL_NAMES i686-w64-mingw32-widl widl)
  set(TAVGPS_WIDL_ARCH_FLAGS --win32)
  set(TAVGPS_WINE_DLL_DEFAULT /usr/lib/i386-linux-gnu/wine/i386-windows)
  set(TAVGPS_MODULE_DEF TavGPSReceiverAXControl.def)
endif()

# Release, the configuration that is shipped: -O2, no debug information, symbols stripped.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-s>)
