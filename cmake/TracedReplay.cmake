# Runs a replay with the game's trace on (KIT_GAME_TRACE names TRACE): it passes
# when the replay passes, so that the trace changes nothing a replay checks, and
# the trace tells the screens the replay went through.
# Run as: cmake "-DCOMMAND=<program>;<argument>;..." -DTRACE=<file> -P TracedReplay.cmake
file(REMOVE "${TRACE}")
set(ENV{KIT_GAME_TRACE} "${TRACE}")
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the traced replay failed (${result})")
endif()
if(NOT EXISTS "${TRACE}")
    message(FATAL_ERROR "no trace was written to ${TRACE}")
endif()
file(READ "${TRACE}" trace)
if(NOT trace MATCHES "update [0-9]+: screen ")
    message(FATAL_ERROR "the trace tells no screen: ${trace}")
endif()
