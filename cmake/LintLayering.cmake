cmake_minimum_required(VERSION 3.25)
# Checks the includes against the layer tables without building: a framework layer of platform/
# includes only itself and the layers beneath it, never Corvane/ (the library on top); a subsystem
# of Corvane/ includes only itself and the subsystems beneath it (and any framework layer); no
# include climbs out of its folder. Run from the repository root: cmake -P cmake/LintLayering.cmake
# (-DROOT=<tree> checks another tree laid out the same way).
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
corvane_compute_visible_layers()
if(NOT ROOT)
  get_filename_component(ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
endif()

set(problems "")

# Appends to `problems` what the quoted includes of the sources of <tree>/<layer> reach beyond
# the visible layers of the tree's table (<names>, <visible>_<layer>).
function(corvane_lint_tree tree names visible)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT}/${tree} ${ROOT}/${tree}/*)
  foreach(layer ${folders})
    if(NOT IS_DIRECTORY ${ROOT}/${tree}/${layer})
      continue()
    endif()
    if(NOT layer IN_LIST ${names})
      string(APPEND problems "${tree}/${layer} is not a layer of cmake/Layers.cmake\n")
      continue()
    endif()
    file(GLOB_RECURSE files ${ROOT}/${tree}/${layer}/*.hpp ${ROOT}/${tree}/${layer}/*.cpp)
    foreach(file ${files})
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      file(RELATIVE_PATH shown ${ROOT} ${file})
      foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
        if(path MATCHES "^${tree}/([^/]+)/")
          if(NOT CMAKE_MATCH_1 IN_LIST ${visible}_${layer})
            string(APPEND problems "${shown}: ${layer} may not include ${path}\n")
          endif()
        elseif(tree STREQUAL "platform" AND path MATCHES "^Corvane/")
          string(APPEND problems "${shown}: the platform may not include the library (${path})\n")
        elseif(tree STREQUAL "Corvane" AND path MATCHES "^(tests|examples|tools)/")
          string(APPEND problems "${shown}: the library may not include a host program (${path})\n")
        elseif(path MATCHES "\\.\\./")
          string(APPEND problems "${shown}: include ${path} from the repository root instead\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

corvane_lint_tree(platform CORVANE_LAYER_NAMES CORVANE_VISIBLE)
corvane_lint_tree(Corvane CORVANE_LIBRARY_LAYER_NAMES CORVANE_LIBRARY_VISIBLE)

if(problems)
  message(FATAL_ERROR "Layering broken:\n${problems}")
endif()
message(STATUS "layering: every include stays within its layer or beneath it")
