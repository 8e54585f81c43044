# Helpers shared by every folder: our own targets get warnings as errors,
# third-party code never sees these flags.

set(VISTELLO_WARNINGS -Wall -Wextra -Werror)
set(VISTELLO_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

function(vistello_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_compile_options(${target} PRIVATE ${VISTELLO_WARNINGS})
    target_compile_definitions(${target} PRIVATE QT_NO_FOREACH)
    if(VISTELLO_SANITIZE)
        target_compile_options(${target} PRIVATE ${VISTELLO_SANITIZE_FLAGS})
        target_link_options(${target} PUBLIC ${VISTELLO_SANITIZE_FLAGS})
    endif()
endfunction()

# vistello_add_module(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library named vistello_<name>; includes are rooted at src/.
function(vistello_add_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    set(target vistello_${name})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    vistello_target_defaults(${target})
endfunction()

# Limits of a test run. A test function that runs longer than
# VISTELLO_TEST_FUNCTION_TIMEOUT seconds is stopped by Qt Test's watchdog
# (QTEST_FUNCTION_TIMEOUT), which prints "Test function timed out" with the
# function's name and every thread's stack and aborts: a deadlock fails in
# seconds and says where. The slowest function takes about 5 s (the crash
# tests); the sanitizers make code several times slower. CTest's TIMEOUT, for
# the whole executable, stays as the last resort.
if(VISTELLO_SANITIZE)
    set(vistello_function_timeout 120)
else()
    set(vistello_function_timeout 30)
endif()
set(VISTELLO_TEST_FUNCTION_TIMEOUT ${vistello_function_timeout} CACHE STRING
    "Seconds one test function may run before the watchdog aborts it")
set(VISTELLO_TEST_TIMEOUT 600 CACHE STRING "Seconds one test executable may run before CTest stops it")

# vistello_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s])
# One Qt Test executable registered with CTest, run without a display, under
# the watchdog above.
function(vistello_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    vistello_target_defaults(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${VISTELLO_TEST_TIMEOUT})
    endif()
    math(EXPR function_timeout_ms "${VISTELLO_TEST_FUNCTION_TIMEOUT} * 1000")
    set(environment "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${function_timeout_ms}"
        "VISTELLO_SOURCE_DIR=${PROJECT_SOURCE_DIR};VISTELLO_BINARY_DIR=${PROJECT_BINARY_DIR}")
    if(VISTELLO_SANITIZE)
        # Leaks are checked; those of the system's sound and multimedia
        # libraries are suppressed, which needs whole allocation stacks.
        list(APPEND environment "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0"
             "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}")
endfunction()
