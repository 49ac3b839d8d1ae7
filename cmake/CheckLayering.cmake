cmake_minimum_required(VERSION 3.25)
# Checks that the build keeps the layers apart: compiled with the include directories of its own
# library target, each framework layer reaches the headers of itself and of the layers beneath
# it, and fails to find those of any other layer and of the library on top; each subsystem of the
# library reaches every framework layer and the subsystems beneath it, and fails to find the
# subsystems above or beside it.
#
# cmake -DCXX=... -DSOURCE_DIR=... -DWORK_DIR=... -DLAYERS=a|b -DVISIBLE_a=a|... \
#       -DINCLUDES_a=dir|dir ... -DSUBSYSTEMS=s|t -DVISIBLE_SUBSYSTEM_s=s|... \
#       -DINCLUDES_SUBSYSTEM_s=dir|dir ... -P CheckLayering.cmake
string(REPLACE "|" ";" layers "${LAYERS}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# One header of each layer stands for the whole layer.
foreach(layer ${layers})
  file(GLOB headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/platform/${layer}/*.hpp")
  list(SORT headers)
  list(GET headers 0 header_${layer})
endforeach()
file(GLOB_RECURSE library_headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/Corvane/*.hpp")
list(SORT library_headers)
list(GET library_headers 0 header_library)

string(REPLACE "|" ";" subsystems "${SUBSYSTEMS}")
foreach(subsystem ${subsystems})
  file(GLOB headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/Corvane/${subsystem}/*.hpp")
  list(SORT headers)
  list(GET headers 0 header_subsystem_${subsystem})
endforeach()

# Preprocesses a file that includes each of `headers` with the include directories `includes`;
# sets `result` and `errors`.
function(probe name includes)
  set(flags "")
  foreach(dir ${includes})
    list(APPEND flags "-I${dir}")
  endforeach()
  set(probe "${WORK_DIR}/${name}.cpp")
  set(content "")
  foreach(header ${ARGN})
    string(APPEND content "#include \"${header}\"\n")
  endforeach()
  file(WRITE "${probe}" "${content}")
  execute_process(COMMAND "${CXX}" -std=c++20 -E ${flags} "${probe}" -o /dev/null
    RESULT_VARIABLE code ERROR_VARIABLE output)
  set(result ${code} PARENT_SCOPE)
  set(errors "${output}" PARENT_SCOPE)
endfunction()

# Appends to `failures` unless `who` reaches every one of `headers`. They are preprocessed together
# (the standard headers they share once), and one by one only to name the one that fails.
function(expect_reachable who name includes)
  probe(${name} "${includes}" ${ARGN})
  if(result EQUAL 0)
    return()
  endif()
  foreach(header ${ARGN})
    string(MAKE_C_IDENTIFIER "${header}" suffix)
    probe(${name}_${suffix} "${includes}" "${header}")
    if(NOT result EQUAL 0)
      string(APPEND failures "${who} cannot include its own or a lower ${header}:\n${errors}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Appends to `failures` unless `header` is out of `who`'s reach (not found, not broken).
function(expect_unreachable who name includes header)
  probe(${name} "${includes}" "${header}")
  if(result EQUAL 0)
    string(APPEND failures "${who} can include ${header}, which is above it or beside it\n")
  elseif(NOT errors MATCHES "No such file or directory")
    string(APPEND failures "${who} including ${header} failed for another reason:\n${errors}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(subsystem ${subsystems})
  string(REPLACE "|" ";" visible "${VISIBLE_SUBSYSTEM_${subsystem}}")
  string(REPLACE "|" ";" includes "${INCLUDES_SUBSYSTEM_${subsystem}}")
  # Every framework layer, and the subsystem itself and those beneath it.
  set(reachable "")
  foreach(target_layer ${layers})
    list(APPEND reachable "${header_${target_layer}}")
  endforeach()
  foreach(target ${subsystems})
    if(target IN_LIST visible)
      list(APPEND reachable "${header_subsystem_${target}}")
    else()
      expect_unreachable(Corvane/${subsystem} Corvane_${subsystem}_includes_Corvane_${target}
        "${includes}" "${header_subsystem_${target}}")
    endif()
  endforeach()
  expect_reachable(Corvane/${subsystem} Corvane_${subsystem}_reaches "${includes}" ${reachable})
endforeach()

foreach(layer ${layers})
  string(REPLACE "|" ";" visible "${VISIBLE_${layer}}")
  string(REPLACE "|" ";" includes "${INCLUDES_${layer}}")
  set(reachable "")
  foreach(target_layer ${layers} library)
    if(target_layer IN_LIST visible)
      list(APPEND reachable "${header_${target_layer}}")
    else()
      expect_unreachable(${layer} ${layer}_includes_${target_layer} "${includes}"
        "${header_${target_layer}}")
    endif()
  endforeach()
  expect_reachable(${layer} ${layer}_reaches "${includes}" ${reachable})
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH layers count)
list(LENGTH subsystems subsystem_count)
message(STATUS "${count} framework layers and ${subsystem_count} subsystems keep to their places")
