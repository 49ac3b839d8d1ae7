# The code point facts table of the edit-distance score (Corvane/util/CodePointFacts.hpp),
# written at build time by a small program from the data of the ICU the library is built with,
# so that the table never falls behind it.
function(corvane_add_code_point_facts target)
  add_executable(corvane-code-point-facts
    ${PROJECT_SOURCE_DIR}/tools/code-point-facts/main.cpp
    ${PROJECT_SOURCE_DIR}/Corvane/util/CodePointFactsFromIcu.cpp
    ${PROJECT_SOURCE_DIR}/platform/foundation/CharacterClasses.cpp)
  target_include_directories(corvane-code-point-facts PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(corvane-code-point-facts PRIVATE Corvane::ICU)
  corvane_warnings(corvane-code-point-facts)
  set(output "${PROJECT_BINARY_DIR}/generated/Corvane/util/CodePointFactsTable.cpp")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/generated/Corvane/util"
    COMMAND corvane-code-point-facts "${output}"
    DEPENDS corvane-code-point-facts
    COMMENT "Generating the code point facts table"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
