# The libFuzzer targets (tests/fuzz): one per reader of data that comes from outside the
# program, each linking only what its reader needs. They are built in the clang sanitize build
# beside the sanitized tests and link the same libraries: the readers of JSON documents, bank
# files and user-sample scripts from the plug-in's shared code (`Vortan`), whose objects the
# linker takes as a target uses them.
#
# libFuzzer's coverage goes into the readers the targets fuzz, and only there: without
# libFuzzer its hooks do nothing, but they are called at every branch and comparison all the
# same, and every test that runs the code would run at a half or a third of its speed for no
# finding. So the plug-in's shared code (the JSON, state, preset and import readers with the
# framework's parsers) and the parameter model (the bank-image reader and the records an
# import writes) carry it; the voice engine and the effects, which the tests run for most of
# their time and no reader reaches, do not.
set_target_properties(vortan_params Vortan PROPERTIES VORTAN_FUZZ_COVERAGE ON)

# The readers of the user-sample files on bytes in memory need no JUCE.
add_library(vortan_fuzz_user_samples STATIC
    ${CMAKE_SOURCE_DIR}/presets/ZmpData.cpp ${CMAKE_SOURCE_DIR}/presets/ZscScript.cpp)
target_link_libraries(vortan_fuzz_user_samples PUBLIC vortan_engine)
set_target_properties(vortan_fuzz_user_samples PROPERTIES VORTAN_FUZZ_COVERAGE ON)
vortan_warnings(vortan_fuzz_user_samples)

set(VORTAN_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)
add_custom_target(vortan_fuzz)

# The shared harness, compiled once: libFuzzer's entry points, the scratch folders and the
# JUCE set-up of the targets that need it.
add_library(vortan_fuzz_harness OBJECT ${VORTAN_FUZZ_DIR}/FuzzHarness.cpp)
add_library(vortan_fuzz_entry OBJECT ${VORTAN_FUZZ_DIR}/FuzzEntry.cpp)
add_library(vortan_fuzz_juce_harness OBJECT ${VORTAN_FUZZ_DIR}/FuzzJuce.cpp)
target_link_libraries(vortan_fuzz_juce_harness PRIVATE Vortan)
foreach(harness vortan_fuzz_harness vortan_fuzz_entry vortan_fuzz_juce_harness)
    target_include_directories(${harness} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    vortan_warnings(${harness})
    target_compile_options(${harness} PRIVATE -Werror)
    set_target_properties(${harness} PROPERTIES VORTAN_FUZZ_COVERAGE ON)
endforeach()

# vortan_fuzz_target(name source... [JUCE] [LIBS lib...]): one fuzz target with the shared
# harness; JUCE for a reader in the JUCE-based code, with the harness's JUCE part.
function(vortan_fuzz_target name)
    cmake_parse_arguments(ARG "JUCE" "" "LIBS" ${ARGN})
    if(ARG_JUCE)
        list(APPEND ARG_LIBS vortan_fuzz_juce_harness Vortan)
    endif()
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE vortan_fuzz_entry vortan_fuzz_harness ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # Our sources are held to -Werror by the GCC release build; the targets' own by clang here.
    vortan_warnings(${name})
    target_compile_options(${name} PRIVATE -Werror)
    set_target_properties(${name} PROPERTIES VORTAN_FUZZ_COVERAGE ON)
    add_dependencies(vortan_fuzz ${name})
endfunction()

vortan_fuzz_target(vortan_fuzz_zsf ${VORTAN_FUZZ_DIR}/ZsfFuzz.cpp LIBS vortan_fuzz_user_samples)
vortan_fuzz_target(vortan_fuzz_zmp ${VORTAN_FUZZ_DIR}/ZmpFuzz.cpp LIBS vortan_fuzz_user_samples)
vortan_fuzz_target(vortan_fuzz_zmp_names ${VORTAN_FUZZ_DIR}/ZmpNamesFuzz.cpp LIBS vortan_fuzz_user_samples)
vortan_fuzz_target(vortan_fuzz_zsc_import ${VORTAN_FUZZ_DIR}/ZscImportFuzz.cpp JUCE)
vortan_fuzz_target(vortan_fuzz_pcg_import ${VORTAN_FUZZ_DIR}/PcgImportFuzz.cpp JUCE)
vortan_fuzz_target(vortan_fuzz_patch_file ${VORTAN_FUZZ_DIR}/PatchFileFuzz.cpp JUCE)
vortan_fuzz_target(vortan_fuzz_patch_header ${VORTAN_FUZZ_DIR}/PatchHeaderFuzz.cpp JUCE)
vortan_fuzz_target(vortan_fuzz_favourites ${VORTAN_FUZZ_DIR}/FavouritesFuzz.cpp JUCE)
vortan_fuzz_target(vortan_fuzz_state ${VORTAN_FUZZ_DIR}/StateFuzz.cpp JUCE)
vortan_fuzz_target(vortan_fuzz_global_settings ${VORTAN_FUZZ_DIR}/GlobalSettingsFuzz.cpp JUCE)
vortan_fuzz_target(vortan_fuzz_ui_settings ${VORTAN_FUZZ_DIR}/UiSettingsFuzz.cpp JUCE)
vortan_fuzz_target(vortan_fuzz_standalone_settings ${VORTAN_FUZZ_DIR}/StandaloneSettingsFuzz.cpp JUCE)

# Writes the seed corpora from our own writers (tools/run-fuzz.sh --seeds).
add_executable(vortan_fuzz_seeds ${VORTAN_FUZZ_DIR}/MakeSeeds.cpp ${CMAKE_SOURCE_DIR}/tests/presets/UserSampleFiles.cpp)
target_include_directories(vortan_fuzz_seeds PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(vortan_fuzz_seeds PRIVATE vortan_fuzz_harness vortan_fuzz_juce_harness Vortan GTest::gtest)
set_target_properties(vortan_fuzz_seeds PROPERTIES EXCLUDE_FROM_ALL ON)
vortan_warnings(vortan_fuzz_seeds)
