# SPDX-License-Identifier: MIT
set(K7_HOST_HEADER_DIRS nlohmann)
include(${CMAKE_CURRENT_LIST_DIR}/host_headers.cmake)
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${K7_HOST_HEADERS})
endif()
set(nlohmann_json_FOUND TRUE)
