# Finds what the Corvane libraries link against, for the build and for the installed package alike.
#
# Everything happens inside a function under names of the package's own, so a project that finds
# the package keeps its variables: CMake packages are found where they exist (Threads, OpenSSL,
# nlohmann_json), and the libraries known only to pkg-config become imported targets in the
# Corvane namespace (Corvane::ICU, Corvane::CURL, Corvane::EXPAT, Corvane::CAIRO), looked up
# quietly under private prefixes. Sets `result_var` in the caller to an empty string on success,
# else to a message naming what is missing.

# An INTERFACE IMPORTED target Corvane::<name> carrying what pkg-config says about `modules`.
function(_corvane_pkg_config_target name result_var)
  set(prefix _CORVANE_PKG_${name})
  pkg_check_modules(${prefix} QUIET ${ARGN})
  if(NOT ${prefix}_FOUND)
    set(${result_var} "pkg-config modules ${ARGN}" PARENT_SCOPE)
    return()
  endif()
  add_library(Corvane::${name} INTERFACE IMPORTED)
  set_target_properties(Corvane::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${${prefix}_INCLUDE_DIRS}"
    INTERFACE_COMPILE_OPTIONS "${${prefix}_CFLAGS_OTHER}"
    INTERFACE_LINK_LIBRARIES "${${prefix}_LINK_LIBRARIES}"
    INTERFACE_LINK_OPTIONS "${${prefix}_LDFLAGS_OTHER}")
  set(${result_var} "" PARENT_SCOPE)
endfunction()

# The pkg-config modules behind each imported target, as "NAME,module,module..." entries; the
# package's corvane.pc requires the same modules.
function(_corvane_pkg_config_groups out_var)
  set(${out_var} "ICU,icu-uc,icu-i18n" "CURL,libcurl" "EXPAT,expat"
    "CAIRO,cairo,pangocairo,pangoft2,fontconfig" PARENT_SCOPE)
endfunction()

# Sets `out_var` to every pkg-config module the libraries use.
function(corvane_pkg_config_modules out_var)
  set(modules "")
  _corvane_pkg_config_groups(groups)
  foreach(group ${groups})
    string(REPLACE "," ";" group "${group}")
    list(POP_FRONT group name)
    list(APPEND modules ${group})
  endforeach()
  set(${out_var} ${modules} PARENT_SCOPE)
endfunction()

function(corvane_find_dependencies result_var)
  set(missing "")
  find_package(Threads QUIET)
  if(NOT Threads_FOUND)
    list(APPEND missing "Threads")
  endif()
  find_package(OpenSSL QUIET)
  if(NOT OpenSSL_FOUND)
    list(APPEND missing "OpenSSL")
  endif()
  find_package(nlohmann_json 3 QUIET)
  if(NOT nlohmann_json_FOUND)
    list(APPEND missing "nlohmann_json 3")
  endif()
  find_package(PkgConfig QUIET)
  if(NOT PKG_CONFIG_FOUND)
    list(APPEND missing "pkg-config")
  elseif(NOT TARGET Corvane::ICU)
    _corvane_pkg_config_groups(groups)
    foreach(group ${groups})
      string(REPLACE "," ";" group "${group}")
      list(POP_FRONT group name)
      _corvane_pkg_config_target(${name} failure ${group})
      if(failure)
        list(APPEND missing "${failure}")
      endif()
    endforeach()
  endif()
  list(JOIN missing ", " message)
  set(${result_var} "${message}" PARENT_SCOPE)
endfunction()
