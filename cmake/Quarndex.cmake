# Shared build rules: one static library per source folder, one test program per test folder.

add_library(qv_warnings INTERFACE)
target_compile_options(qv_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast
    -Wimplicit-fallthrough -Wconversion -Wsign-conversion)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 warns of overlapping copies inside std::string's own append and replace when
    # optimising (its bug 105651); the warning says nothing about our code.
    target_compile_options(qv_warnings INTERFACE -Wno-restrict)
endif()
if(QV_WERROR)
    # The test build (scripts/test.sh, CI) fails on any new warning.
    target_compile_options(qv_warnings INTERFACE -Werror)
endif()

if(QV_SANITIZE AND QV_TSAN)
    message(FATAL_ERROR "QV_SANITIZE and QV_TSAN exclude each other: build them in two trees.")
endif()
if(QV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(QV_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# qv_library(<folder> [DEPENDS <public libs>] [PRIVATE <private libs>])
# Builds every .cpp of the current folder into the static library qv_<folder>.
function(qv_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(qv_${name} STATIC ${sources})
    target_include_directories(qv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qv_${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE} qv_warnings)
endfunction()

# qv_test(<folder> [DEPENDS <libs>] [MAIN])
# Builds every .cpp of the current folder into the test program test_<folder>.
# Without MAIN the program uses GoogleTest's own main.
function(qv_test name)
    cmake_parse_arguments(ARG "MAIN" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(test_${name} ${sources})
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPENDS} GTest::gmock qv_warnings)
    if(NOT ARG_MAIN)
        target_link_libraries(test_${name} PRIVATE GTest::gtest_main)
    endif()
    target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # A test that hangs (a peer that never answers, a loop that never ends) fails on its own
    # instead of stalling the whole run.
    # Each test carries its folder as a label: `ctest -L windows`.
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QV_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT ${QV_TEST_TIMEOUT}
                   LABELS ${name})
endfunction()

include(GoogleTest)
