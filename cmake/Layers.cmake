# tavgps_add_layer(NAME SOURCES... [DEPS layer targets...])
# One static library per folder of src/; a layer links only the layers below it, so a call
# upwards fails to link here before the layering check names it.
function(tavgps_add_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(tavgps_${name} STATIC ${L_SOURCES} ${L_UNPARSED_ARGUMENTS})
  target_include_directories(tavgps_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(tavgps_${name} PRIVATE ${TAVGPS_WARNINGS} -Werror)
  target_link_libraries(tavgps_${name} PUBLIC ${L_DEPS})
endfunction()
