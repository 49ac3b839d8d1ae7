cmake_minimum_required(VERSION 3.25)
# Checks the includes of platform/ against the layer table without building: a layer includes
# only itself and the layers beneath it, never Corvane/ (the library on top), and never a path
# that climbs out of its folder. Run from the repository root: cmake -P cmake/LintLayering.cmake
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
corvane_compute_visible_layers()

set(problems "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_LIST_DIR}/../platform
  ${CMAKE_CURRENT_LIST_DIR}/../platform/*)
foreach(layer ${folders})
  if(NOT layer IN_LIST CORVANE_LAYER_NAMES)
    string(APPEND problems "platform/${layer} is not a layer of cmake/Layers.cmake\n")
    continue()
  endif()
  file(GLOB_RECURSE files ${CMAKE_CURRENT_LIST_DIR}/../platform/${layer}/*.hpp
    ${CMAKE_CURRENT_LIST_DIR}/../platform/${layer}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    file(RELATIVE_PATH shown ${CMAKE_CURRENT_LIST_DIR}/.. ${file})
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
      if(path MATCHES "^platform/([^/]+)/")
        if(NOT CMAKE_MATCH_1 IN_LIST CORVANE_VISIBLE_${layer})
          string(APPEND problems "${shown}: ${layer} may not include ${path}\n")
        endif()
      elseif(path MATCHES "^Corvane/")
        string(APPEND problems "${shown}: the platform may not include the library (${path})\n")
      elseif(path MATCHES "\\.\\./")
        string(APPEND problems "${shown}: include ${path} from the repository root instead\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Layering broken:\n${problems}")
endif()
message(STATUS "layering: every platform include stays within its layer or beneath it")
