# Runs PROGRAM headless on SCRIPT and checks its exit status (EXIT), that its
# output holds OUTPUT and, when given, that it does not hold ABSENT. With TEXT the
# script is that one line (written to SCRIPT first); with ARGS the program gets
# those arguments after --headless instead of a script.
if(DEFINED TEXT)
  file(WRITE ${SCRIPT} "${TEXT}\n")
endif()
if(DEFINED ARGS)
  separate_arguments(args UNIX_COMMAND "${ARGS}")
else()
  set(args --script ${SCRIPT})
endif()
execute_process(COMMAND ${PROGRAM} --headless ${args}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT status EQUAL EXIT)
  message(FATAL_ERROR "exit status ${status}, expected ${EXIT}; output:\n${all}")
endif()
string(FIND "${all}" "${OUTPUT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the output does not say \"${OUTPUT}\"; output:\n${all}")
endif()
if(DEFINED ABSENT)
  string(FIND "${all}" "${ABSENT}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the output says \"${ABSENT}\"; output:\n${all}")
  endif()
endif()
