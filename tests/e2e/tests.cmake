# One test per journey file; each runs the shipped executable of this build folder on a screen of its own.
# The journeys need the program, the simulator and the template beside them.
file(GLOB e2e_journeys CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/journeys/*.sh)
foreach(j ${e2e_journeys})
  get_filename_component(name ${j} NAME_WE)
  add_test(NAME e2e/${name} COMMAND ${CMAKE_CURRENT_LIST_DIR}/run ${CMAKE_BINARY_DIR} ${name})
  set_tests_properties(e2e/${name} PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77 LABELS e2e)
endforeach()
