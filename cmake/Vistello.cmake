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

# vistello_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s])
# One Qt Test executable registered with CTest, run without a display.
function(vistello_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    vistello_target_defaults(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VISTELLO_SOURCE_DIR=${PROJECT_SOURCE_DIR};VISTELLO_BINARY_DIR=${PROJECT_BINARY_DIR}"
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}")
endfunction()
