# SPDX-License-Identifier: MIT
# A directory holding links to the named header folders of the build
# machine's /usr/include, and nothing else.
set(K7_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir IN LISTS K7_HOST_HEADER_DIRS)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: install the package that provides it")
  endif()
  file(MAKE_DIRECTORY ${K7_HOST_HEADERS})
  file(CREATE_LINK /usr/include/${dir} ${K7_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()
