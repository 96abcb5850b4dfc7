# Runs one generated case of changes or meet: its arguments from CASE.args, its whole stdout
# expected in CASE.expected, exit code 0 and on stderr only whose clock the times are.
file(READ "${CASE}.args" ARGS)
set(EXPECTED_OUT "${CASE}.expected")
set(EXPECTED_RC 0)
set(ERR_REGEX "^zonaro-cli: Seen from [^\n]*\n$")
include(${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)
