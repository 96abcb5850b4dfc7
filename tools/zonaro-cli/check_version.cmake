# `zonaro-cli version` must name the plugin's version and the version in the tzdata.zi the zone
# table is made from.
file(STRINGS ${ZONEINFO}/tzdata.zi line REGEX "^# version " LIMIT_COUNT 1)
string(REGEX REPLACE "^# version +" "" version "${line}")
if(version STREQUAL "")
  message(FATAL_ERROR "no version line in ${ZONEINFO}/tzdata.zi")
endif()
execute_process(COMMAND ${EMULATOR} ${CLI} version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
string(REPLACE "\r" "" out "${out}")
set(expected "Zonaro ${PLUGIN_VERSION}, tz database ${version}")
if(NOT rc EQUAL 0 OR NOT out STREQUAL "${expected}\n")
  message(FATAL_ERROR "zonaro-cli version: exit ${rc}, printed '${out}', expected '${expected}'")
endif()
