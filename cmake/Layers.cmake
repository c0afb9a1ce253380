# tavgps_add_layer(NAME SOURCES... [DEPS layer targets...])
# One static library per folder of src/, linking only the layers below it; the layering test
# checks that its includes agree.
function(tavgps_add_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(tavgps_${name} STATIC ${L_SOURCES} ${L_UNPARSED_ARGUMENTS})
  target_include_directories(tavgps_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(tavgps_${name} PRIVATE ${TAVGPS_WARNINGS} -Werror)
  target_link_libraries(tavgps_${name} PUBLIC ${L_DEPS})
endfunction()
