# plugin-host interrupted, the signal sent to it alone: it ends with the interrupt's status and no
# check's process outlives it, not even when it is killed outright (natively the system ends each
# child with its parent; on Windows the child's job object ends with the parent's last handle).
find_program(QUORBELIX_BASH bash)
if(QUORBELIX_BASH)
  foreach(signal_status INT:130 TERM:143 HUP:129 KILL:137)
    string(REPLACE ":" ";" signal_status "${signal_status}")
    list(GET signal_status 0 signal)
    list(GET signal_status 1 status)
    string(TOLOWER "${signal}" name)
    add_test(NAME cli.check_interrupted_by_${name}
             COMMAND ${QUORBELIX_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/interrupt_case.sh ${signal}
                     ${status} $<TARGET_FILE:hangs_in_service_start_plugin> child
                     ${CMAKE_CROSSCOMPILING_EMULATOR} -- $<TARGET_FILE:plugin-host> check
                     --timeout 60 --filter lifecycle.start-stop-call-nothing PLUGIN_COPY)
    set_tests_properties(cli.check_interrupted_by_${name} PROPERTIES TIMEOUT 60)
  endforeach()
  add_test(NAME cli.demo_interrupted
           COMMAND ${QUORBELIX_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/interrupt_case.sh INT 130
                   $<TARGET_FILE:Quorbelix> input ${CMAKE_CROSSCOMPILING_EMULATOR} --
                   $<TARGET_FILE:plugin-host> --plugin PLUGIN_COPY -)
  set_tests_properties(cli.demo_interrupted PROPERTIES TIMEOUT 60)
endif()
