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

# Preprocesses a file that includes `header` with the include directories `includes`; sets
# `result` and `errors`.
function(probe name header includes)
  set(flags "")
  foreach(dir ${includes})
    list(APPEND flags "-I${dir}")
  endforeach()
  set(probe "${WORK_DIR}/${name}.cpp")
  file(WRITE "${probe}" "#include \"${header}\"\n")
  execute_process(COMMAND "${CXX}" -std=c++20 -E ${flags} "${probe}" -o /dev/null
    RESULT_VARIABLE code ERROR_VARIABLE output)
  set(result ${code} PARENT_SCOPE)
  set(errors "${output}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(subsystem ${subsystems})
  string(REPLACE "|" ";" visible "${VISIBLE_SUBSYSTEM_${subsystem}}")
  string(REPLACE "|" ";" includes "${INCLUDES_SUBSYSTEM_${subsystem}}")
  foreach(target_layer ${layers})
    probe(Corvane_${subsystem}_includes_${target_layer} "${header_${target_layer}}" "${includes}")
    if(NOT result EQUAL 0)
      string(APPEND failures "Corvane/${subsystem} cannot include ${header_${target_layer}}:\n${errors}\n")
    endif()
  endforeach()
  foreach(target ${subsystems})
    set(header "${header_subsystem_${target}}")
    probe(Corvane_${subsystem}_includes_Corvane_${target} "${header}" "${includes}")
    if(target IN_LIST visible)
      if(NOT result EQUAL 0)
        string(APPEND failures "Corvane/${subsystem} cannot include its own or a lower ${header}:\n${errors}\n")
      endif()
    elseif(result EQUAL 0)
      string(APPEND failures "Corvane/${subsystem} can include ${header}, which is above it or beside it\n")
    elseif(NOT errors MATCHES "No such file or directory")
      string(APPEND failures "Corvane/${subsystem} including ${header} failed for another reason:\n${errors}\n")
    endif()
  endforeach()
endforeach()

foreach(layer ${layers})
  string(REPLACE "|" ";" visible "${VISIBLE_${layer}}")
  string(REPLACE "|" ";" includes "${INCLUDES_${layer}}")
  set(flags "")
  foreach(dir ${includes})
    list(APPEND flags "-I${dir}")
  endforeach()
  foreach(target_layer ${layers} library)
    set(header "${header_${target_layer}}")
    set(probe "${WORK_DIR}/${layer}_includes_${target_layer}.cpp")
    file(WRITE "${probe}" "#include \"${header}\"\n")
    execute_process(COMMAND "${CXX}" -std=c++20 -E ${flags} "${probe}" -o /dev/null
      RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(target_layer IN_LIST visible)
      if(NOT result EQUAL 0)
        string(APPEND failures "${layer} cannot include its own or a lower layer's ${header}:\n${errors}\n")
      endif()
    elseif(result EQUAL 0)
      string(APPEND failures "${layer} can include ${header}, which is above it or beside it\n")
    elseif(NOT errors MATCHES "No such file or directory")
      string(APPEND failures "${layer} including ${header} failed for another reason:\n${errors}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH layers count)
list(LENGTH subsystems subsystem_count)
message(STATUS "${count} framework layers and ${subsystem_count} subsystems keep to their places")
