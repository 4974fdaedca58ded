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

function(vortan_discover_tests target)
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
