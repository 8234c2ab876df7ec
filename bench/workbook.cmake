# The workbook benchmark: its 65,536 x 10 workbook is made by the fixture script at build time, and FreeXL
# reads the same file as the yardstick.
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
target_link_libraries(workbook_bench PRIVATE PkgConfig::FREEXL)
set(bench_xls ${CMAKE_BINARY_DIR}/bench_65536x10.xls)
add_custom_command(OUTPUT ${bench_xls}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/fixtures/xls/make_fixtures.py --bench ${bench_xls}
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/xls/make_fixtures.py
  COMMENT "Making the benchmark workbook")
add_custom_target(workbook_bench_file DEPENDS ${bench_xls})
add_dependencies(workbook_bench workbook_bench_file)
target_compile_definitions(workbook_bench PRIVATE VELONTRA_BENCH_XLS="${bench_xls}")
