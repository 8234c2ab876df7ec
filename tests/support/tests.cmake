# GatewayProcess runs the built gateway simulator and reads its logs with the simulator's own rules.
add_dependencies(velontra_testsupport velontra-gateway)
target_link_libraries(velontra_testsupport PUBLIC velontra_gatewaysim)
