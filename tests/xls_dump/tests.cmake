# The dump tool on the fixtures: the whole output against the expected one, and the refused files.
set(xls_fixtures ${CMAKE_CURRENT_LIST_DIR}/../fixtures/xls)
foreach(name basic records dates1904)
  add_test(NAME xls_dump/${name}
    COMMAND ${CMAKE_COMMAND} -DDUMP=$<TARGET_FILE:velontra-xls-dump> -DINPUT=${xls_fixtures}/${name}.xls
            -DEXPECTED=${xls_fixtures}/${name}.dump.txt -P ${CMAKE_CURRENT_LIST_DIR}/run_dump.cmake)
endforeach()
foreach(name encrypted sst_count_lies biff5 biff4 no_workbook not_xls chain_loop)
  add_test(NAME xls_dump/refuses_${name}
    COMMAND ${CMAKE_COMMAND} -DDUMP=$<TARGET_FILE:velontra-xls-dump> -DINPUT=${xls_fixtures}/${name}.xls
            -P ${CMAKE_CURRENT_LIST_DIR}/run_dump.cmake)
endforeach()
