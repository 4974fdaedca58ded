# The libFuzzer targets (tests/fuzz): one per reader of data that comes from outside the
# program, each linking only what its reader needs. The readers of JSON documents, bank
# files and user-sample scripts live in the JUCE-based code, so that code is compiled here
# once, in one static library with only the JUCE modules the processor needs (no plug-in
# wrappers, no plug-in hosting, no devices): the linker takes from it what a target uses.
find_package(JUCE CONFIG REQUIRED)

file(GLOB_RECURSE VORTAN_FUZZ_JUCE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/plugin/*.cpp ${CMAKE_SOURCE_DIR}/presets/*.cpp ${CMAKE_SOURCE_DIR}/ui/*.cpp)
# The standalone program's shell needs the device modules; what the shared code knows of it
# (StandaloneShell) is compiled here, and its settings target reads the file as it does.
list(FILTER VORTAN_FUZZ_JUCE_SOURCES EXCLUDE REGEX "/plugin/VortanStandaloneApp\\.cpp$")
include(${CMAKE_SOURCE_DIR}/resources/VortanResources.cmake OPTIONAL)

set(VORTAN_FUZZ_JUCE_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_processors)
add_library(vortan_fuzz_juce STATIC ${VORTAN_FUZZ_JUCE_SOURCES} ${VORTAN_RESOURCE_SOURCES})
# JUCE decodes images with the system libraries.
target_link_libraries(vortan_fuzz_juce PUBLIC vortan_engine juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
# Our sources spend most of their compile time reading the framework's headers: they share
# one precompiled copy. The modules' own sources set up what they include themselves.
target_precompile_headers(vortan_fuzz_juce PRIVATE
    <juce_gui_extra/juce_gui_extra.h> <juce_audio_processors/juce_audio_processors.h>)
foreach(module ${VORTAN_FUZZ_JUCE_MODULES})
    # Privately: the module's source compiles here once; its users get its settings below.
    target_link_libraries(vortan_fuzz_juce PRIVATE juce::${module})
    target_compile_definitions(vortan_fuzz_juce INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
    get_target_property(module_sources juce::${module} INTERFACE_SOURCES)
    list(FILTER module_sources INCLUDE REGEX "\\.(c|cpp)$")
    set_source_files_properties(${module_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
        SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS -w)
    if(module MATCHES "^juce_(graphics|gui_basics|gui_extra)$")
        # No reader draws or runs a widget: the framework's graphics and widgets serve only the
        # processor's set-up here and compile plain, in a third of the time.
        set_source_files_properties(${module_sources} PROPERTIES
            COMPILE_OPTIONS "-w;-fno-sanitize=fuzzer-no-link,address,undefined;-O0")
    endif()
endforeach()
# The same settings as the shared code of the plug-in, so our classes and JUCE's agree.
target_compile_definitions(vortan_fuzz_juce PUBLIC
    JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0
    JUCE_PLUGINHOST_VST3=0 JUCE_MODAL_LOOPS_PERMITTED=0)
target_include_directories(vortan_fuzz_juce PUBLIC
    ${CMAKE_SOURCE_DIR}
    $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
vortan_unity(vortan_fuzz_juce)
target_compile_options(vortan_fuzz_juce PRIVATE -Wall -Wextra -Wnon-virtual-dtor $<$<BOOL:${VORTAN_WERROR}>:-Werror>)
set_source_files_properties(${VORTAN_RESOURCE_SOURCES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The effect types read the same framework headers each: one precompiled copy serves them.
target_precompile_headers(vortan_effects PRIVATE
    <algorithm> <array> <cmath> <cstring> <memory> <vector> "${CMAKE_SOURCE_DIR}/effects/framework/FxOwnParams.h")

# The readers of the user-sample files on bytes in memory need no JUCE.
add_library(vortan_fuzz_user_samples STATIC
    ${CMAKE_SOURCE_DIR}/presets/ZmpData.cpp ${CMAKE_SOURCE_DIR}/presets/ZscScript.cpp)
target_link_libraries(vortan_fuzz_user_samples PUBLIC vortan_engine)
vortan_warnings(vortan_fuzz_user_samples)

set(VORTAN_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)
add_custom_target(vortan_fuzz)

# The shared harness, compiled once: libFuzzer's entry points, the scratch folders and the
# JUCE set-up of the targets that need it.
add_library(vortan_fuzz_harness OBJECT ${VORTAN_FUZZ_DIR}/FuzzHarness.cpp)
add_library(vortan_fuzz_entry OBJECT ${VORTAN_FUZZ_DIR}/FuzzEntry.cpp)
add_library(vortan_fuzz_juce_harness OBJECT ${VORTAN_FUZZ_DIR}/FuzzJuce.cpp)
target_link_libraries(vortan_fuzz_juce_harness PRIVATE vortan_fuzz_juce)
foreach(harness vortan_fuzz_harness vortan_fuzz_entry vortan_fuzz_juce_harness)
    target_include_directories(${harness} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    vortan_warnings(${harness})
    target_compile_options(${harness} PRIVATE -Werror)
endforeach()

# vortan_fuzz_target(name source... [JUCE] [LIBS lib...]): one fuzz target with the shared
# harness; JUCE for a reader in the JUCE-based code, with the harness's JUCE part.
function(vortan_fuzz_target name)
    cmake_parse_arguments(ARG "JUCE" "" "LIBS" ${ARGN})
    if(ARG_JUCE)
        list(APPEND ARG_LIBS vortan_fuzz_juce_harness vortan_fuzz_juce)
    endif()
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE vortan_fuzz_entry vortan_fuzz_harness ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # The engine's sources are held to -Werror by the GCC builds; the targets' own by clang here.
    vortan_warnings(${name})
    target_compile_options(${name} PRIVATE -Werror)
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
target_link_libraries(vortan_fuzz_seeds PRIVATE vortan_fuzz_harness vortan_fuzz_juce_harness vortan_fuzz_juce GTest::gtest)
vortan_warnings(vortan_fuzz_seeds)
