# tavgps_reorder_typelib(INPUT <widl's .tlb> OUTPUT <.tlb>
#                        ORDER <type name>...
#                        [VERSION_OF <type name> <major.minor>]...)
# Adds the command that writes OUTPUT: INPUT with its type descriptions in the ORDER given, which
# must name each of them once, and the versions given by VERSION_OF; everything else unchanged.
# Cross-built, the tool runs under CMAKE_CROSSCOMPILING_EMULATOR in the build tree's own Wine
# prefix TAVGPS_BUILD_WINEPREFIX (by default the one scripts/wine-env.sh gives the tests), never
# in the user's ~/.wine.

# The command line that runs a Windows program of the build: under Wine, in the build's prefix.
function(_tavgps_build_wine_env out)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(arch win64)
  else()
    set(arch win32)
  endif()
  # mscoree/mshtml off: a new prefix would otherwise offer to install Mono and Gecko.
  set(${out} ${CMAKE_COMMAND} -E env WINEPREFIX=${TAVGPS_BUILD_WINEPREFIX} WINEARCH=${arch}
      WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" ${CMAKE_CROSSCOMPILING_EMULATOR}
      PARENT_SCOPE)
endfunction()

if(CMAKE_CROSSCOMPILING)
  set(TAVGPS_BUILD_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix
      CACHE PATH "Wine prefix for the Windows programs the build runs")
  # The prefix is made once, by one command: two programs starting at once in a missing prefix
  # would both try to create it.
  if(NOT TARGET tavgps_build_wineprefix)
    _tavgps_build_wine_env(env)
    set(stamp ${CMAKE_BINARY_DIR}/CMakeFiles/tavgps_build_wineprefix.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${env} cmd /c exit
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      COMMENT "Wine prefix for the build: ${TAVGPS_BUILD_WINEPREFIX}"
      VERBATIM)
    add_custom_target(tavgps_build_wineprefix DEPENDS ${stamp})
  endif()
endif()

function(tavgps_reorder_typelib)
  cmake_parse_arguments(R "" "INPUT;OUTPUT" "ORDER;VERSION_OF" ${ARGN})
  if(NOT R_INPUT OR NOT R_OUTPUT OR NOT R_ORDER OR R_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tavgps_reorder_typelib: INPUT, OUTPUT and ORDER are required")
  endif()
  list(LENGTH R_VERSION_OF n)
  math(EXPR odd "${n} % 2")
  if(odd)
    message(FATAL_ERROR "tavgps_reorder_typelib: VERSION_OF takes a name and a version each")
  endif()
  set(versions)
  while(R_VERSION_OF)
    list(POP_FRONT R_VERSION_OF name version)
    list(APPEND versions --version-of ${name} ${version})
  endwhile()
  set(run)
  set(prefix)
  if(CMAKE_CROSSCOMPILING)
    _tavgps_build_wine_env(run)
    set(prefix tavgps_build_wineprefix)
  endif()
  # Relative paths: both in the binary directory, where widl's output usually is.
  get_filename_component(in ${R_INPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(out ${R_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(name ${out} NAME)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${run} $<TARGET_FILE:tavgps_reorder_typelib> ${in} ${out}
            --order ${R_ORDER} ${versions}
    DEPENDS ${in} tavgps_reorder_typelib ${prefix}
    COMMENT "Type library ${name}: types in order"
    VERBATIM)
endfunction()
