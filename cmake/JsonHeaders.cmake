# nlohmann-json for the core (gpsd's replies): header-only. The cross build must not see the
# host's /usr/include, so it gets a copy of just that folder.
add_library(tavgps_json_headers INTERFACE)
if(CMAKE_CROSSCOMPILING)
  find_path(TAVGPS_JSON_DIR nlohmann/json.hpp PATHS /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(COPY ${TAVGPS_JSON_DIR}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/json/include)
  target_include_directories(tavgps_json_headers SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/json/include)
else()
  find_package(nlohmann_json 3 REQUIRED)
  target_link_libraries(tavgps_json_headers INTERFACE nlohmann_json::nlohmann_json)
endif()
