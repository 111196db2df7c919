# Runs a command that must fail: it passes when the command exits with a code
# other than 0 and its output (standard output and error together) matches EXPECT.
# Run as: cmake "-DCOMMAND=<program>;<argument>;..." -DEXPECT=<regex> -P ExpectFailure.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(result EQUAL 0)
    message(FATAL_ERROR "the command succeeded; it should have failed")
endif()
if(NOT output MATCHES "${EXPECT}")
    message(FATAL_ERROR "the command failed (${result}) without saying: ${EXPECT}")
endif()
