# In the sanitizer build: each kind of finding is reported, with the options make test gives.
if(VELONTRA_SANITIZE)
  add_executable(sanitizer_canary ${CMAKE_CURRENT_LIST_DIR}/canary.cpp)
  foreach(fault leak overflow undefined)
    add_test(NAME sanitizers/reports_${fault} COMMAND sanitizer_canary ${fault})
  endforeach()
  set_tests_properties(sanitizers/reports_leak PROPERTIES
    PASS_REGULAR_EXPRESSION "LeakSanitizer: detected memory leaks")
  set_tests_properties(sanitizers/reports_overflow PROPERTIES
    PASS_REGULAR_EXPRESSION "AddressSanitizer: heap-buffer-overflow")
  set_tests_properties(sanitizers/reports_undefined PROPERTIES
    PASS_REGULAR_EXPRESSION "runtime error: signed integer overflow")
endif()
