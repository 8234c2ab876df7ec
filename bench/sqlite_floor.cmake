# The database floors of the address-book and import benchmarks: the sqlite3 command line, with a
# loadable Turkish collation (ICU) for the sorted select.
pkg_check_modules(SQLITE_FLOOR REQUIRED IMPORTED_TARGET sqlite3 icu-i18n icu-uc)
add_library(turkishcollation MODULE ${CMAKE_CURRENT_SOURCE_DIR}/turkish_collation.cpp)
target_link_libraries(turkishcollation PRIVATE PkgConfig::SQLITE_FLOOR)
set_target_properties(turkishcollation PROPERTIES PREFIX "" OUTPUT_NAME turkishcollation
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
foreach(b address_book_bench contact_import_bench)
  add_dependencies(${b} turkishcollation)
  target_compile_definitions(${b} PRIVATE VELONTRA_TURKISH_COLLATION="${CMAKE_BINARY_DIR}/turkishcollation")
endforeach()
