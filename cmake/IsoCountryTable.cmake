# The ISO 3166-1 country table of the reviews service, generated at build time from the JSON that
# the iso-codes package installs, so the codes follow the packaged standard instead of a copy.
set(CORVANE_ISO_3166_JSON "/usr/share/iso-codes/json/iso_3166-1.json" CACHE FILEPATH
  "ISO 3166-1 table of the iso-codes package")
set(CORVANE_COUNTRY_TABLE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/GenerateIsoCountryTable.cmake")

function(corvane_add_country_table target)
  if(NOT EXISTS "${CORVANE_ISO_3166_JSON}")
    message(FATAL_ERROR "${CORVANE_ISO_3166_JSON} is missing: install the iso-codes package")
  endif()
  set(output "${PROJECT_BINARY_DIR}/generated/Corvane/devmessage/IsoCountryTable.cpp")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CORVANE_ISO_3166_JSON} -DOUTPUT=${output}
            -P "${CORVANE_COUNTRY_TABLE_SCRIPT}"
    DEPENDS "${CORVANE_ISO_3166_JSON}" "${CORVANE_COUNTRY_TABLE_SCRIPT}"
    COMMENT "Generating the ISO 3166-1 country table"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
