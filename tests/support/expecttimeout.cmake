# cmake -DPROBE=<deadlockprobe> -P expecttimeout.cmake
# Runs the probe under a 2 s watchdog: it must end in failure, within seconds,
# naming the test function that hung.
set(ENV{QTEST_FUNCTION_TIMEOUT} 2000)
execute_process(COMMAND ${PROBE} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 60)
if(result EQUAL 0)
    message(FATAL_ERROR "the deadlocked probe ended successfully:\n${output}")
endif()
if(NOT output MATCHES "DeadlockProbe::hangs\\(deadlocks\\) Test function timed out")
    message(FATAL_ERROR "the probe did not end with the watchdog's message (${result}):\n${output}")
endif()
message(STATUS "the watchdog stopped the deadlocked test function: ${result}")
