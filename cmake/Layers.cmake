# The layers of the tree and the layers each builds on directly, bottom up. The build gives each
# layer's library only itself and these (CMakeLists.txt), and `./dev lint` checks the sources
# against them (LintLayering.cmake).

# The framework layers of platform/: platform/<layer> is the library corvane_<layer>.
set(CORVANE_LAYER_NAMES foundation quartz uikit swiftui security combine storekit messageui)
set(CORVANE_LAYER_DEPENDS_foundation "")
set(CORVANE_LAYER_DEPENDS_quartz foundation)
set(CORVANE_LAYER_DEPENDS_uikit quartz)
set(CORVANE_LAYER_DEPENDS_swiftui uikit)
set(CORVANE_LAYER_DEPENDS_security foundation)
set(CORVANE_LAYER_DEPENDS_combine foundation)
set(CORVANE_LAYER_DEPENDS_storekit uikit)
set(CORVANE_LAYER_DEPENDS_messageui uikit)

# The subsystems of the library, Corvane/<subsystem>: the library corvane_lib_<subsystem>. Every
# subsystem may use the whole platform. The review engine sits above the developer message screen
# that it presents, and the screen is handed its Write Review action; Corvane::testing (the
# fixture for hosts' tests) sits on top of everything. The gallery (Corvane::gallery, the live
# preview server) uses only the platform, and no subsystem uses it.
set(CORVANE_LIBRARY_LAYER_NAMES
  util storage uikit swiftui controls controllers appicon devmessage review testing gallery)
set(CORVANE_LIBRARY_DEPENDS_util "")
set(CORVANE_LIBRARY_DEPENDS_storage util)
set(CORVANE_LIBRARY_DEPENDS_uikit util)
set(CORVANE_LIBRARY_DEPENDS_swiftui util)
set(CORVANE_LIBRARY_DEPENDS_controls uikit)
set(CORVANE_LIBRARY_DEPENDS_controllers controls)
set(CORVANE_LIBRARY_DEPENDS_appicon uikit)
set(CORVANE_LIBRARY_DEPENDS_devmessage util)
set(CORVANE_LIBRARY_DEPENDS_review devmessage uikit)
set(CORVANE_LIBRARY_DEPENDS_testing review)
set(CORVANE_LIBRARY_DEPENDS_gallery "")

# Sets <visible>_<layer> for every layer of the list <names>: itself and every layer beneath it,
# from the table <depends>_<layer>.
macro(corvane_compute_visible _names _depends _visible)
  foreach(_layer ${${_names}})
    set(${_visible}_${_layer} ${_layer})
    foreach(_dependency ${${_depends}_${_layer}})
      list(APPEND ${_visible}_${_layer} ${${_visible}_${_dependency}})
    endforeach()
    list(REMOVE_DUPLICATES ${_visible}_${_layer})
  endforeach()
endmacro()

# Both tables: CORVANE_VISIBLE_<layer> and CORVANE_LIBRARY_VISIBLE_<subsystem>.
macro(corvane_compute_visible_layers)
  corvane_compute_visible(CORVANE_LAYER_NAMES CORVANE_LAYER_DEPENDS CORVANE_VISIBLE)
  corvane_compute_visible(CORVANE_LIBRARY_LAYER_NAMES CORVANE_LIBRARY_DEPENDS CORVANE_LIBRARY_VISIBLE)
endmacro()
