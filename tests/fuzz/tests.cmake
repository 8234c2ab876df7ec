# Fuzz targets. With VELONTRA_FUZZ (clang) they are libFuzzer binaries; in every build a plain driver
# replays their corpus, so that past findings stay fixed.
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
foreach(target workbook number_format)
  add_executable(${target}_fuzz_replay ${fuzz_dir}/replay_main.cpp ${fuzz_dir}/${target}_fuzz.cpp)
  target_link_libraries(${target}_fuzz_replay PRIVATE velontra_platform)
  if(VELONTRA_FUZZ)
    add_executable(${target}_fuzz ${fuzz_dir}/${target}_fuzz.cpp)
    target_link_libraries(${target}_fuzz PRIVATE velontra_platform)
    target_link_options(${target}_fuzz PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
add_test(NAME fuzz/workbook_replay
  COMMAND workbook_fuzz_replay ${fuzz_dir}/corpus/workbook ${CMAKE_CURRENT_LIST_DIR}/../fixtures/xls)
add_test(NAME fuzz/number_format_replay COMMAND number_format_fuzz_replay ${fuzz_dir}/corpus/number_format)
