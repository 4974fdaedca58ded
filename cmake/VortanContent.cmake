# Factory content: the wave data files and the sample tables, made at build time by our
# own generator from tools/content/manifest.txt. Nothing generated is committed.

set(VORTAN_CONTENT_SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/content)
set(VORTAN_CONTENT_MANIFEST ${VORTAN_CONTENT_SOURCE_DIR}/manifest.txt)
set(VORTAN_CONTENT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/content)
set(VORTAN_CONTENT_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
set(VORTAN_CONTENT_TABLES ${VORTAN_CONTENT_GENERATED_DIR}/SampleTableData.cpp)
set(VORTAN_CONTENT_TEST_DATA ${VORTAN_CONTENT_GENERATED_DIR}/ContentTestData.cpp)
set(VORTAN_CONTENT_WAVE_FILES
    ${VORTAN_CONTENT_RESOURCE_DIR}/VortanPcm1.bin
    ${VORTAN_CONTENT_RESOURCE_DIR}/VortanPcm2.bin
    ${VORTAN_CONTENT_RESOURCE_DIR}/VortanPcm3.bin)

# The generator shares the record layouts (SampleTables.h) and the scramble scheme
# (WaveScramble.cpp) with the engine.
set(VORTAN_CONTENT_GENERATOR_SOURCES
    ${VORTAN_CONTENT_SOURCE_DIR}/ContentBuilder.cpp
    ${VORTAN_CONTENT_SOURCE_DIR}/ContentSynth.cpp
    ${VORTAN_CONTENT_SOURCE_DIR}/ContentDsp.cpp
    ${VORTAN_CONTENT_SOURCE_DIR}/ContentSampled.cpp
    ${VORTAN_CONTENT_SOURCE_DIR}/Sf2Reader.cpp
    ${VORTAN_CONTENT_SOURCE_DIR}/ContentInstall.cpp
    ${VORTAN_CONTENT_SOURCE_DIR}/ContentCache.cpp
    ${CMAKE_SOURCE_DIR}/engine/core/WaveScramble.cpp)

# The content tests make the content again with these sources: they keep the build's full
# optimisation there too, where the tests' own code compiles at -O1.
set_source_files_properties(${VORTAN_CONTENT_GENERATOR_SOURCES} PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Release>:-O3>")

add_executable(vortan_content_gen ${VORTAN_CONTENT_SOURCE_DIR}/ContentGen.cpp ${VORTAN_CONTENT_GENERATOR_SOURCES})
target_include_directories(vortan_content_gen PRIVATE ${CMAKE_SOURCE_DIR})
vortan_warnings(vortan_content_gen)

# The acoustic families are built from the SoundFont of Debian's fluid-soundfont-gm
# (tools/install-deps.sh installs it). Without it the generator stops with a message
# naming the file and the package.
set(VORTAN_CONTENT_SOUNDFONT /usr/share/sounds/sf2/FluidR3_GM.sf2)
set(VORTAN_CONTENT_SOUNDFONT_DEPENDS)
if(EXISTS ${VORTAN_CONTENT_SOUNDFONT})
    set(VORTAN_CONTENT_SOUNDFONT_DEPENDS ${VORTAN_CONTENT_SOUNDFONT})
else()
    message(WARNING "${VORTAN_CONTENT_SOUNDFONT} is missing: install the package fluid-soundfont-gm, "
                    "or the factory content cannot be built.")
endif()
# Its licence notice lies beside the wave data.
set(VORTAN_CONTENT_SOUNDFONT_NOTICE ${VORTAN_CONTENT_RESOURCE_DIR}/FluidR3_GM-LICENSE.txt)

add_custom_command(
    OUTPUT ${VORTAN_CONTENT_TABLES} ${VORTAN_CONTENT_TEST_DATA} ${VORTAN_CONTENT_WAVE_FILES}
    COMMAND vortan_content_gen ${VORTAN_CONTENT_MANIFEST} ${VORTAN_CONTENT_GENERATED_DIR} ${VORTAN_CONTENT_RESOURCE_DIR}
    DEPENDS vortan_content_gen ${VORTAN_CONTENT_MANIFEST} ${VORTAN_CONTENT_SOUNDFONT_DEPENDS}
    COMMENT "Generating the factory wave data and sample tables"
    VERBATIM)

list(APPEND VORTAN_GENERATED_CORE_SOURCES ${VORTAN_CONTENT_TABLES})

# The user's manual lies beside the wave data, in the build's resource folder as where it is
# installed; the editor's MENU opens it from there.
set(VORTAN_MANUAL_FILE ${VORTAN_CONTENT_RESOURCE_DIR}/VortanManual.html)
add_custom_command(
    OUTPUT ${VORTAN_MANUAL_FILE}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/manual/VortanManual.html ${VORTAN_MANUAL_FILE}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/manual/VortanManual.html
    COMMENT "Copying the manual"
    VERBATIM)

add_custom_command(
    OUTPUT ${VORTAN_CONTENT_SOUNDFONT_NOTICE}
    COMMAND ${CMAKE_COMMAND} -E copy ${VORTAN_CONTENT_SOURCE_DIR}/FluidR3_GM-LICENSE.txt ${VORTAN_CONTENT_SOUNDFONT_NOTICE}
    DEPENDS ${VORTAN_CONTENT_SOURCE_DIR}/FluidR3_GM-LICENSE.txt
    COMMENT "Copying the SoundFont's licence notice"
    VERBATIM)

# Copies the three wave data files, the manual and the SoundFont's licence notice to
# $VORTAN_RESOURCE_DIR, else /opt/Zorv/Vortan/Resource.
add_custom_target(vortan_install_content
    COMMAND vortan_content_gen --install ${VORTAN_CONTENT_RESOURCE_DIR}
    DEPENDS ${VORTAN_CONTENT_WAVE_FILES} ${VORTAN_MANUAL_FILE} ${VORTAN_CONTENT_SOUNDFONT_NOTICE}
    COMMENT "Installing the wave data files and the manual"
    VERBATIM)

# Listening: renders every multisample of bank 0 at three keys into one WAV file.
add_executable(vortan_content_listen
    ${VORTAN_CONTENT_SOURCE_DIR}/ContentListen.cpp
    ${VORTAN_CONTENT_SOURCE_DIR}/ContentInstall.cpp
    ${CMAKE_SOURCE_DIR}/engine/core/SampleTables.cpp
    ${CMAKE_SOURCE_DIR}/engine/core/WaveScramble.cpp
    ${VORTAN_CONTENT_TABLES})
target_include_directories(vortan_content_listen PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(vortan_content_listen PRIVATE
    VORTAN_CONTENT_BUILD_RESOURCES="${VORTAN_CONTENT_RESOURCE_DIR}")
vortan_warnings(vortan_content_listen)

file(GLOB VORTAN_CONTENT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/content/*.cpp)
vortan_test_sources(VORTAN_CONTENT_TEST_SOURCES)
vortan_has_tests(VORTAN_CONTENT_HAS_TESTS ${VORTAN_CONTENT_TEST_SOURCES})
if(VORTAN_CONTENT_HAS_TESTS)
    add_executable(vortan_content_tests ${VORTAN_CONTENT_TEST_SOURCES} ${VORTAN_CONTENT_TEST_DATA}
        ${VORTAN_CONTENT_GENERATOR_SOURCES})
    # vortan_core is defined after this file is included; the name resolves at generate time.
    target_link_libraries(vortan_content_tests PRIVATE vortan_core GTest::gtest GTest::gtest_main)
    target_include_directories(vortan_content_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(vortan_content_tests PRIVATE
        VORTAN_CONTENT_MANIFEST="${VORTAN_CONTENT_MANIFEST}"
        VORTAN_CONTENT_BUILD_RESOURCES="${VORTAN_CONTENT_RESOURCE_DIR}"
        VORTAN_CONTENT_BUILD_TABLES="${VORTAN_CONTENT_TABLES}"
        VORTAN_CONTENT_BUILD_TEST_DATA="${VORTAN_CONTENT_TEST_DATA}")
    add_dependencies(vortan_content_tests vortan_content_files)
    # The content is made again here, under the sanitizers too: optimised further than the
    # rest of a sanitized build it takes a third less time, and it is checked as closely.
    if(VORTAN_SANITIZE)
        target_compile_options(vortan_content_tests PRIVATE -O2)
    endif()
    vortan_warnings(vortan_content_tests)
    vortan_discover_tests(vortan_content_tests)
endif()

# The wave files as a target of their own, so targets that read them at run time
# (the tests) are built after them.
add_custom_target(vortan_content_files DEPENDS ${VORTAN_CONTENT_WAVE_FILES} ${VORTAN_MANUAL_FILE}
                                               ${VORTAN_CONTENT_SOUNDFONT_NOTICE})
