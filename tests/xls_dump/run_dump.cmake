# Runs velontra-xls-dump on INPUT. With EXPECTED: the output must match it and the exit code be 0.
# Without: the file must be refused, exit code 1, a message on stderr and nothing on stdout.
execute_process(COMMAND ${DUMP} --locale en_US ${INPUT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exit code ${rc}: ${err}")
  endif()
  if(NOT out STREQUAL expected)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/actual.dump.txt "${out}")
    message(FATAL_ERROR "output differs from ${EXPECTED}; see ${CMAKE_CURRENT_BINARY_DIR}/actual.dump.txt")
  endif()
else()
  if(NOT rc EQUAL 1 OR err STREQUAL "" OR NOT out STREQUAL "")
    message(FATAL_ERROR "expected a refusal, got exit code ${rc}, stderr '${err}'")
  endif()
  message(STATUS "refused: ${err}")
endif()
