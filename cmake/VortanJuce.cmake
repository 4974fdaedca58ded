# The JUCE part of the build: the VST3 plug-in and the standalone program from one shared
# code base. JUCE comes from Debian's juce-modules-source; its codecs are the system ones.
#
# juce_add_plugin makes the static target `Vortan` (the shared code), which compiles the
# JUCE modules once together with our plugin/ sources. The VST3 bundle, the standalone
# program, the plug-in tests, the test host and the benchmark all link that one library.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XIPH REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)

juce_add_plugin(Vortan
    PRODUCT_NAME "Vortan"
    PLUGIN_NAME "VORTAN"
    DESCRIPTION "Vortan music workstation"
    COMPANY_NAME "Zorv"
    VERSION 1.4.1
    PLUGIN_MANUFACTURER_CODE Zorv
    PLUGIN_CODE Vrtn
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Synth
    FORMATS VST3 Standalone
    COPY_PLUGIN_AFTER_BUILD FALSE)

# Embedded resources (images drawn by our generator, fonts, UI script).
include(${CMAKE_SOURCE_DIR}/resources/VortanResources.cmake OPTIONAL)

# Our JUCE-based code: the processor and host integration, the preset library and import,
# and the scripted editor with its browsers and graphical editors.
file(GLOB_RECURSE VORTAN_PLUGIN_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/plugin/*.cpp ${CMAKE_SOURCE_DIR}/presets/*.cpp ${CMAKE_SOURCE_DIR}/ui/*.cpp)
target_sources(Vortan PRIVATE ${VORTAN_PLUGIN_SOURCES} ${VORTAN_RESOURCE_SOURCES})

# The editor decodes its own plain PNG pictures with zlib (ui/runtime/ImageCache.cpp).
find_package(ZLIB REQUIRED)
target_link_libraries(Vortan
    PRIVATE
        ZLIB::ZLIB
        juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
        juce::juce_gui_basics juce::juce_gui_extra juce::juce_cryptography
        juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
        juce::juce_audio_processors juce::juce_audio_utils
    PUBLIC
        vortan_engine
        PkgConfig::XIPH
        juce::juce_recommended_config_flags)

target_compile_definitions(Vortan
    PUBLIC
        JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=1
        JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0
        # The standalone program offers JACK beside ALSA; the framework loads libjack when
        # it looks for JACK devices, so a machine without it still runs on ALSA.
        JUCE_JACK=1
        # Our own application class runs the standalone program.
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
        # The VST3 test host loads the built bundle through JUCE's own hosting code.
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        # Sanitized builds are Release builds: have JUCE's assertions logged there too, so the
        # GUI tests see every one of them.
        $<$<BOOL:${VORTAN_SANITIZE}>:JUCE_LOG_ASSERTIONS=1>)

# Users of the library (tests, tools) see the module headers and their configuration.
target_include_directories(Vortan PUBLIC
    ${CMAKE_SOURCE_DIR}
    $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)

# Our sources meet JUCE's recommended warnings and ours; JUCE's own sources are not held to them
# (they compile with warnings off, each a translation unit of its own), nor is the generated
# resource data.
set(VORTAN_JUCE_OWN_WARNINGS
    $<TARGET_PROPERTY:juce::juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS>
    -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor $<$<BOOL:${VORTAN_WERROR}>:-Werror>)
target_compile_options(Vortan PRIVATE ${VORTAN_JUCE_OWN_WARNINGS})
vortan_unity(Vortan)
file(GLOB VORTAN_JUCE_MODULE_SOURCES ${JUCE_MODULES_DIR}/*/*.cpp)
set_source_files_properties(${VORTAN_JUCE_MODULE_SOURCES} ${VORTAN_RESOURCE_SOURCES} PROPERTIES
    COMPILE_OPTIONS -w SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
if(VORTAN_SANITIZE)
    # In the sanitized build the framework's sources run under ASan, and under UBSan's checks
    # of values (conversions, overflows, shifts, bounds, bools and enums: where what our code
    # hands the framework goes wrong), but not under its checks of pointers (null, alignment,
    # pointer overflow, object size, dynamic type). Those would only test the framework's own
    # handling of its pointers, ASan watches the memory they reach, and they took two fifths of
    # the build time of its largest module. libFuzzer's coverage goes into the modules whose
    # parsers and files the fuzzed readers use, not into the drawing, device and audio-utility
    # modules that no reader reaches. The build tools' copies stay uninstrumented, compiled as
    # in the ThreadSanitizer build, which takes them from the compiler cache.
    set_property(SOURCE ${VORTAN_JUCE_MODULE_SOURCES} APPEND PROPERTY COMPILE_OPTIONS
        "$<${VORTAN_INSTRUMENTED_TARGET}:-fno-sanitize=vptr,null,alignment,pointer-overflow,object-size>")
    if(VORTAN_FUZZ)
        set(VORTAN_JUCE_UNREAD_SOURCES ${VORTAN_JUCE_MODULE_SOURCES})
        list(FILTER VORTAN_JUCE_UNREAD_SOURCES EXCLUDE REGEX "/(juce_core|juce_data_structures|juce_audio_processors|juce_audio_formats)/")
        set_property(SOURCE ${VORTAN_JUCE_UNREAD_SOURCES} APPEND PROPERTY COMPILE_OPTIONS
            "$<${VORTAN_INSTRUMENTED_TARGET}:-fno-sanitize=fuzzer-no-link>")
    endif()
endif()
target_precompile_headers(Vortan PRIVATE ${VORTAN_JUCE_PCH})

# The plug-in's thread-local data (the framework's VST3 wrapper keeps one flag) lives in the
# static block the loader sets up for every thread when it loads the module; otherwise each
# host thread allocates its copy on first use, and the audio thread's first host automation
# would allocate.
target_compile_options(Vortan_VST3 PRIVATE -ftls-model=initial-exec)
# Clang links the sanitizers' run-time into executables only: in the sanitized build the module
# takes it from the host that loads it (the test host), so its undefined symbols are allowed.
if(VORTAN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_link_options(Vortan_VST3 PRIVATE -Wl,--allow-shlib-undefined -Wl,-z,undefs)
endif()

# ~/.vst3 is where Linux hosts look for user plug-ins.
add_custom_target(vortan_install_plugin
    COMMAND ${CMAKE_COMMAND} -E make_directory "$ENV{HOME}/.vst3"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "$ENV{HOME}/.vst3/Vortan.vst3"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "$<GENEX_EVAL:$<TARGET_PROPERTY:Vortan_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
            "$ENV{HOME}/.vst3/Vortan.vst3"
    DEPENDS Vortan_VST3
    COMMENT "Installing Vortan.vst3 to ~/.vst3"
    VERBATIM)

# The JUCE-based test executables read the same framework headers: the first of them compiles
# them, the others reuse its precompiled header. GCC uses a header only where every macro it was
# made with is defined alike, so that first one carries no definitions of its own (those of the
# others do not appear in the headers), and GCC is told to say where it cannot use one, which
# the release build's -Werror turns into a failure. (The benchmark, whose libraries bring macros
# of the C library's own, makes its own.)
function(vortan_juce_test_pch name)
    get_property(owner GLOBAL PROPERTY VORTAN_JUCE_TEST_PCH_OWNER)
    if(owner)
        target_precompile_headers(${name} REUSE_FROM ${owner})
    else()
        set_property(GLOBAL PROPERTY VORTAN_JUCE_TEST_PCH_OWNER ${name})
        target_precompile_headers(${name} PRIVATE ${VORTAN_JUCE_PCH} ${VORTAN_GTEST_PCH})
    endif()
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Winvalid-pch>)
endfunction()

# JUCE-based test suites, one executable per folder under tests/: the processor, its
# parameters and state, the shell and the VST3 host test (tests/plugin); the preset library
# and import (tests/presets); the scripted editor (tests/ui). SOURCES names the files under
# dir to take instead of all of them.
function(vortan_juce_tests name dir)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    if(ARG_SOURCES)
        list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/${dir}/ OUTPUT_VARIABLE sources)
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    endif()
    vortan_test_sources(sources)
    vortan_has_tests(any ${sources})
    if(NOT any)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE Vortan GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_options(${name} PRIVATE ${VORTAN_JUCE_OWN_WARNINGS})
    vortan_juce_test_pch(${name})
    vortan_unity(${name})
    target_compile_definitions(${name} PRIVATE
        VORTAN_VST3_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Vortan_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        VORTAN_STANDALONE_EXE="$<TARGET_FILE:Vortan_Standalone>"
        VORTAN_CONTENT_BUILD_RESOURCES="${CMAKE_BINARY_DIR}/resources")
    # The host and shell suites load the built bundle and start the built program; a build kind
    # that runs a chosen set of tests runs none of them.
    if(VORTAN_TEST_REGEX STREQUAL "")
        add_dependencies(${name} Vortan_VST3 Vortan_Standalone)
    endif()
    if(TARGET vortan_content_files)
        add_dependencies(${name} vortan_content_files)
    endif()
    vortan_discover_tests(${name})
endfunction()

# The preset suites come first: their precompiled header serves the other suites.
vortan_juce_tests(vortan_presets_tests tests/presets)
# The preset suites drive real processors under the same temporary HOME set-up.
if(TARGET vortan_presets_tests)
    target_sources(vortan_presets_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/plugin/PluginTestSupport.cpp)
endif()
vortan_juce_tests(vortan_plugin_tests tests/plugin)
# The real-time test counts the audio thread's calls with rtcount, our measuring library
# beside the project; it is built from there into this build folder when it is there (not
# in sanitizer builds: it replaces the allocator the sanitizers need for themselves).
set(VORTAN_RTCOUNT_DIR ${CMAKE_SOURCE_DIR}/../shared/tools/rtcount CACHE PATH "Where the rtcount tool's source is")
set(VORTAN_RTCOUNT_SOURCE ${VORTAN_RTCOUNT_DIR}/rtcount.cpp)
if(TARGET vortan_plugin_tests AND EXISTS ${VORTAN_RTCOUNT_SOURCE} AND NOT VORTAN_SANITIZE AND NOT VORTAN_TSAN)
    set(VORTAN_RTCOUNT_LIBRARY ${CMAKE_BINARY_DIR}/rtcount/librtcount.so)
    add_custom_command(OUTPUT ${VORTAN_RTCOUNT_LIBRARY}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/rtcount
        COMMAND ${CMAKE_CXX_COMPILER} -O2 -g -fPIC -shared -o ${VORTAN_RTCOUNT_LIBRARY}
                ${VORTAN_RTCOUNT_SOURCE} -ldl -lpthread
        DEPENDS ${VORTAN_RTCOUNT_SOURCE}
        COMMENT "Building rtcount from ${VORTAN_RTCOUNT_SOURCE}"
        VERBATIM)
    add_custom_target(vortan_rtcount DEPENDS ${VORTAN_RTCOUNT_LIBRARY})
    add_dependencies(vortan_plugin_tests vortan_rtcount)
    target_compile_definitions(vortan_plugin_tests PRIVATE VORTAN_RTCOUNT_LIBRARY="${VORTAN_RTCOUNT_LIBRARY}")
endif()
if(VORTAN_TSAN)
    # Under ThreadSanitizer the editor side is headless: the filter editor paints while the
    # audio thread renders and a host automates its parameters, and the first editor's pictures
    # are decoded on worker threads.
    vortan_juce_tests(vortan_ui_thread_tests tests/ui SOURCES editors/GraphEditorsTest.cpp runtime/ImageCacheTest.cpp
        support/UiTestSupport.cpp support/TestEditor.cpp support/TestControls.cpp)
else()
    vortan_juce_tests(vortan_ui_tests tests/ui)
endif()
# The product editor's import tests write their user-sample files with the preset tests' writers.
if(TARGET vortan_ui_tests)
    target_sources(vortan_ui_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/presets/UserSampleFiles.cpp)
    # The page-script suites read the hand-written script files and their reference pictures.
    target_compile_definitions(vortan_ui_tests PRIVATE
        VORTAN_UI_SCRIPT_SOURCES="${CMAKE_SOURCE_DIR}/resources/ui/script"
        VORTAN_UI_SCRIPT_REFERENCES="${CMAKE_SOURCE_DIR}/tests/ui/script/references")
endif()

# The benchmark measures the processor too.
if(TARGET vortan_bench)
    target_sources(vortan_bench PRIVATE ${CMAKE_SOURCE_DIR}/tools/bench/ProcessorBench.cpp)
    # The editor benches use the editor tests' fixture processor, test editor and controls.
    file(GLOB VORTAN_UI_BENCH_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/ui/support/*.cpp)
    list(FILTER VORTAN_UI_BENCH_SUPPORT EXCLUDE REGEX "(UiTestSupport|BrowserFixture)\\.cpp$")
    target_sources(vortan_bench PRIVATE ${CMAKE_SOURCE_DIR}/tools/bench/JuceShutdownList.cpp
        ${CMAKE_SOURCE_DIR}/tools/bench/UiRuntimeBench.cpp
        ${CMAKE_SOURCE_DIR}/tools/bench/EffectPageBench.cpp ${CMAKE_SOURCE_DIR}/tools/bench/ProductControlsBench.cpp
        ${CMAKE_SOURCE_DIR}/tools/bench/ItemBrowserBench.cpp ${CMAKE_SOURCE_DIR}/tools/bench/BrowserBench.cpp
        ${CMAKE_SOURCE_DIR}/tools/bench/GraphicalEditorsBench.cpp ${CMAKE_SOURCE_DIR}/tools/bench/UiScriptBench.cpp
        ${CMAKE_SOURCE_DIR}/tools/bench/ProductEditorBench.cpp ${CMAKE_SOURCE_DIR}/tools/bench/EditorOpenBench.cpp
        ${CMAKE_SOURCE_DIR}/tests/ui/product/ProductEditorSupport.cpp
        ${CMAKE_SOURCE_DIR}/tests/ui/product/TopScreenScript.cpp
        ${VORTAN_UI_BENCH_SUPPORT})
    target_include_directories(vortan_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_precompile_headers(vortan_bench PRIVATE ${VORTAN_JUCE_PCH} ${VORTAN_GTEST_PCH})
    # The editor tests' support reports stray alerts as test failures.
    target_link_libraries(vortan_bench PRIVATE Vortan GTest::gtest)
    target_compile_definitions(vortan_bench PRIVATE
        VORTAN_CONTENT_BUILD_RESOURCES="${CMAKE_BINARY_DIR}/resources")
endif()
