# The framework layers of platform/ and the layers each builds on directly, bottom up. The build
# gives each layer's library only these (CMakeLists.txt) and `./dev lint` checks the sources
# against them (LintLayering.cmake).
set(CORVANE_LAYER_NAMES foundation quartz uikit swiftui security combine storekit messageui)
set(CORVANE_LAYER_DEPENDS_foundation "")
set(CORVANE_LAYER_DEPENDS_quartz foundation)
set(CORVANE_LAYER_DEPENDS_uikit quartz)
set(CORVANE_LAYER_DEPENDS_swiftui uikit)
set(CORVANE_LAYER_DEPENDS_security foundation)
set(CORVANE_LAYER_DEPENDS_combine foundation)
set(CORVANE_LAYER_DEPENDS_storekit uikit)
set(CORVANE_LAYER_DEPENDS_messageui uikit)

# Sets CORVANE_VISIBLE_<layer> for every layer: itself and every layer beneath it.
macro(corvane_compute_visible_layers)
  foreach(_layer ${CORVANE_LAYER_NAMES})
    set(CORVANE_VISIBLE_${_layer} ${_layer})
    foreach(_dependency ${CORVANE_LAYER_DEPENDS_${_layer}})
      list(APPEND CORVANE_VISIBLE_${_layer} ${CORVANE_VISIBLE_${_dependency}})
    endforeach()
    list(REMOVE_DUPLICATES CORVANE_VISIBLE_${_layer})
  endforeach()
endmacro()
