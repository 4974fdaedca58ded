# Test registration. A test executable's tests reach CTest in batches, one process for a suite
# (or for each even part of a suite of more than VORTAN_TEST_BATCH tests), listed from the
# executable each time it is linked. VORTAN_TEST_REGEX, when set, registers only the tests
# whose full names (Suite.Test) it matches: a build kind that runs a chosen set.
set(VORTAN_TEST_BATCH 16 CACHE STRING "The most tests one test process runs")
set(VORTAN_TEST_REGEX "" CACHE STRING "Register only the tests whose full names match")
# The suites that take longest in every build kind, longest first. CTest starts the tests it
# has timed before by their last times, longest first; a fresh build folder has no times yet,
# so these are started first, and a parallel run does not end waiting on one of them alone.
set(VORTAN_LONG_SUITES GeneratedContentBuild Vst3Host Standalone RealTime FilterAmpLfoPages PageLayout
    WriteDialogState GeneratedContent StandaloneEditor Vst3EditorOnScreen RoutingAndSettingsPages)

# vortan_test_sources(var): drops from the source list in var the test files of which the build's
# filter registers no test, so a build kind that runs a chosen set compiles only what it runs.
# Files without tests (fixtures, support) and files of parameterised suites stay.
function(vortan_test_sources var)
    if(VORTAN_TEST_REGEX STREQUAL "")
        return()
    endif()
    set(kept "")
    foreach(source IN LISTS ${var})
        file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
        # A parameterised test's full name starts with the name it is instantiated under.
        file(STRINGS ${source} instantiations REGEX "^INSTANTIATE_TEST_SUITE_P\\(")
        set(prefixes "")
        foreach(line IN LISTS instantiations)
            if(line MATCHES "^INSTANTIATE_TEST_SUITE_P\\( *([A-Za-z0-9_]+)")
                list(APPEND prefixes "${CMAKE_MATCH_1}/")
            endif()
        endforeach()
        set(keep TRUE)
        if(lines)
            set(keep FALSE)
            foreach(line IN LISTS lines)
                if(line MATCHES "^TEST(_F)?\\( *([A-Za-z0-9_]+) *, *([A-Za-z0-9_]+)")
                    if("${CMAKE_MATCH_2}.${CMAKE_MATCH_3}" MATCHES "${VORTAN_TEST_REGEX}")
                        set(keep TRUE)
                    endif()
                elseif(line MATCHES "^TEST_P\\( *([A-Za-z0-9_]+) *, *([A-Za-z0-9_]+)" AND prefixes)
                    foreach(prefix IN LISTS prefixes)
                        if("${prefix}${CMAKE_MATCH_1}.${CMAKE_MATCH_2}" MATCHES "${VORTAN_TEST_REGEX}")
                            set(keep TRUE)
                        endif()
                    endforeach()
                else()
                    set(keep TRUE)
                endif()
            endforeach()
        endif()
        if(keep)
            list(APPEND kept ${source})
        endif()
    endforeach()
    set(${var} ${kept} PARENT_SCOPE)
endfunction()

# vortan_has_tests(var sources...): whether any of the sources holds a test.
function(vortan_has_tests var)
    set(${var} FALSE PARENT_SCOPE)
    foreach(source IN LISTS ARGN)
        file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
        if(lines)
            set(${var} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# Every test executable the build makes, for a build kind that makes only its tests.
add_custom_target(vortan_test_executables)

function(vortan_discover_tests target)
    add_dependencies(vortan_test_executables ${target})
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DTEST_EXECUTABLE=$<TARGET_FILE:${target}> -DCTEST_FILE=${ctest_file}
            -DTEST_BATCH=${VORTAN_TEST_BATCH} -DTEST_ENVIRONMENT=VORTAN_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp
            -DTEST_REGEX=${VORTAN_TEST_REGEX} "-DTEST_LONG_SUITES=${VORTAN_LONG_SUITES}"
            -P ${CMAKE_SOURCE_DIR}/cmake/VortanTestList.cmake
        BYPRODUCTS ${ctest_file}
        VERBATIM)
    file(WRITE ${include_file}
        "if(EXISTS [==[${ctest_file}]==])\n  include([==[${ctest_file}]==])\n"
        "else()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
