# The workbook benchmark: two 65,536 x 10 workbooks made by the fixture script at build time, one with a
# column of dates and one with a column of formulas in its place; FreeXL reads the same files as the yardstick.
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
target_link_libraries(workbook_bench PRIVATE PkgConfig::FREEXL)
set(bench_dates ${CMAKE_BINARY_DIR}/bench_65536x10.xls)
set(bench_plain ${CMAKE_BINARY_DIR}/bench_65536x10_without_dates.xls)
set(fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures/xls/make_fixtures.py)
add_custom_command(OUTPUT ${bench_dates}
  COMMAND /usr/bin/python3 ${fixtures} --bench ${bench_dates}
  DEPENDS ${fixtures} COMMENT "Making the benchmark workbook with dates")
add_custom_command(OUTPUT ${bench_plain}
  COMMAND /usr/bin/python3 ${fixtures} --bench-without-dates ${bench_plain}
  DEPENDS ${fixtures} COMMENT "Making the benchmark workbook without dates")
add_custom_target(workbook_bench_file DEPENDS ${bench_dates} ${bench_plain})
add_dependencies(workbook_bench workbook_bench_file)
target_compile_definitions(workbook_bench PRIVATE VELONTRA_BENCH_XLS="${bench_dates}"
  VELONTRA_BENCH_XLS_WITHOUT_DATES="${bench_plain}")
