# SPDX-License-Identifier: MIT
# CLI11 and nlohmann-json are header-only: a cross build takes them from the
# build machine. The package configurations beside this file offer only
# their headers, never the host's /usr/include as a whole, whose C library
# headers would shadow the target's.
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE PATH "CLI11 headers from the build machine")
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE PATH "nlohmann-json headers from the build machine")
