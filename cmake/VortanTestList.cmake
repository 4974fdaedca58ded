# Run after a test executable is linked (cmake -P): lists its tests and writes the CTest file
# that registers them, one CTest test per suite, a suite of more than TEST_BATCH tests in even
# parts. One process serves many tests, so the process start, the framework's set-up and the
# wave data are paid once a batch instead of once a test.
#
# A parameterised suite instantiated as "Parts/" is one long check cut into parts: each of
# its tests runs in a process of its own.
#
# TEST_EXECUTABLE, CTEST_FILE, TEST_BATCH, TEST_ENVIRONMENT (a list), TEST_REGEX (a
# regular expression of full test names; empty takes every test) and TEST_LONG_SUITES (the
# suites CTest starts first, longest first) come from the caller.

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}")
endif()

# The listing names a suite on a line of its own, ending in '.', and its tests indented under
# it; either may carry a comment after '#' (type or value parameters).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" name)
    if(name STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^ ")
        string(REGEX REPLACE "\\.$" "" suite "${name}")
        string(MAKE_C_IDENTIFIER "${suite}" key)
        set(tests_${key} "")
        list(APPEND suites "${suite}")
    elseif(NOT suite STREQUAL "" AND NOT suite MATCHES "(^|/)DISABLED_" AND NOT name MATCHES "^DISABLED_")
        if(TEST_REGEX STREQUAL "" OR "${suite}.${name}" MATCHES "${TEST_REGEX}")
            string(MAKE_C_IDENTIFIER "${suite}" key)
            list(APPEND tests_${key} "${name}")
        endif()
    endif()
endforeach()

set(content "")
foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    list(LENGTH tests_${key} count)
    if(count EQUAL 0)
        continue()
    endif()
    if(suite MATCHES "^Parts/")
        # A long check cut into parts (instantiated as "Parts/"): each part a process of its
        # own, so the parts run side by side.
        set(parts ${count})
    else()
        math(EXPR parts "(${count} + ${TEST_BATCH} - 1) / ${TEST_BATCH}")
    endif()
    foreach(part RANGE 1 ${parts})
        if(parts EQUAL 1 AND TEST_REGEX STREQUAL "")
            set(filter "${suite}.*")
            set(ctest_name "${suite}")
        else()
            # Part p of n takes every n-th test from the p-th on: the slow and the quick
            # cases of a suite, usually written side by side, spread over the parts.
            set(filter "")
            set(index 0)
            foreach(test IN LISTS tests_${key})
                math(EXPR owner "${index} % ${parts} + 1")
                if(owner EQUAL part)
                    string(APPEND filter "${suite}.${test}:")
                endif()
                math(EXPR index "${index} + 1")
            endforeach()
            string(REGEX REPLACE ":$" "" filter "${filter}")
            if(parts EQUAL 1)
                set(ctest_name "${suite}")
            else()
                set(ctest_name "${suite}/${part}of${parts}")
            endif()
        endif()
        string(APPEND content "add_test([=[${ctest_name}]=] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
        string(APPEND content "set_tests_properties([=[${ctest_name}]=] PROPERTIES ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
        list(FIND TEST_LONG_SUITES "${suite}" long)
        if(suite MATCHES "^Parts/")
            # Started first, before CTest has timed a run of its own, so the parts never end
            # the run alone.
            string(APPEND content "set_tests_properties([=[${ctest_name}]=] PROPERTIES COST 1000)\n")
        elseif(long GREATER -1)
            # The first of the long suites costs most.
            math(EXPR cost "900 - ${long}")
            string(APPEND content "set_tests_properties([=[${ctest_name}]=] PROPERTIES COST ${cost})\n")
        endif()
    endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
