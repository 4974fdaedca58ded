# Built-in banks: the factory and expansion bank images, the General MIDI banks and kits, the
# name tables and the preset attributes, made at build time by our own generator from the
# engine's program writers and the generated sample tables. The blob is embedded with an
# .incbin directive, so no large array is compiled. Nothing generated is committed.

set(VORTAN_BANKS_SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/banks)
set(VORTAN_BANKS_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/banks)
set(VORTAN_BANKS_BLOB ${VORTAN_BANKS_GENERATED_DIR}/BuiltinBanks.bin)
set(VORTAN_BANKS_EMBED ${VORTAN_BANKS_GENERATED_DIR}/BuiltinBankBlob.cpp)

# The generator writes programs through the parameter model's own writers, so it compiles
# the parameter sources (they need only the effect library) with the sample tables.
file(GLOB VORTAN_BANKS_PARAMS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/params/*.cpp)
add_executable(vortan_bank_gen
    ${VORTAN_BANKS_SOURCE_DIR}/BankGen.cpp
    ${VORTAN_BANKS_SOURCE_DIR}/BankPrograms.cpp
    ${VORTAN_BANKS_PARAMS_SOURCES}
    ${CMAKE_SOURCE_DIR}/engine/core/SampleTables.cpp
    ${VORTAN_CONTENT_TABLES})
target_include_directories(vortan_bank_gen PRIVATE ${CMAKE_SOURCE_DIR})
# vortan_effects is defined after this file is included; the name resolves at generate time.
target_link_libraries(vortan_bank_gen PRIVATE vortan_effects)
vortan_warnings(vortan_bank_gen)

add_custom_command(
    OUTPUT ${VORTAN_BANKS_BLOB} ${VORTAN_BANKS_EMBED}
    COMMAND vortan_bank_gen ${VORTAN_BANKS_GENERATED_DIR}
    DEPENDS vortan_bank_gen
    COMMENT "Generating the built-in banks"
    VERBATIM)
set_source_files_properties(${VORTAN_BANKS_EMBED} PROPERTIES GENERATED TRUE OBJECT_DEPENDS ${VORTAN_BANKS_BLOB})

list(APPEND VORTAN_GENERATED_PARAMS_SOURCES ${VORTAN_BANKS_EMBED})

# The sound test of the built-in banks plays them through the engine root with the
# generated wave data; the parameter tests link the engine for it once it is defined.
function(vortan_banks_link_tests)
    if(TARGET vortan_params_tests AND TARGET vortan_core)
        target_link_libraries(vortan_params_tests PRIVATE vortan_core)
        target_compile_definitions(vortan_params_tests PRIVATE
            VORTAN_BANKS_WAVE_DIR="${VORTAN_CONTENT_RESOURCE_DIR}")
        if(TARGET vortan_content_files)
            add_dependencies(vortan_params_tests vortan_content_files)
        endif()
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vortan_banks_link_tests)

# vortan_survey_tool(name source...): a tool that plays the built-in content through the engine
# root and measures it, on the wave data this build makes.
function(vortan_survey_tool name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE VORTAN_CONTENT_BUILD_RESOURCES="${VORTAN_CONTENT_RESOURCE_DIR}")
    vortan_warnings(${name})
    set_property(GLOBAL APPEND PROPERTY VORTAN_SURVEY_TOOLS ${name})
endfunction()
# The engine and the content are defined after this file is read.
function(vortan_survey_tools_link)
    get_property(tools GLOBAL PROPERTY VORTAN_SURVEY_TOOLS)
    foreach(name IN LISTS tools)
        target_link_libraries(${name} PRIVATE vortan_engine)
        if(TARGET vortan_content_files)
            add_dependencies(${name} vortan_content_files)
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vortan_survey_tools_link)

# What the built-in kits play, key by key.
vortan_survey_tool(vortan_drum_survey ${VORTAN_BANKS_SOURCE_DIR}/DrumSurveyTool.cpp)

# How the built-in programs and combinations play (velocity, decay, effects, stereo,
# loudness) and whether the samples tick at note-on or step inside; the test runs it over
# every 40th preset and sample and fails when a goal is missed.
vortan_survey_tool(vortan_content_survey ${VORTAN_BANKS_SOURCE_DIR}/ContentSurveyTool.cpp
    ${VORTAN_BANKS_SOURCE_DIR}/BankPrograms.cpp)
if(VORTAN_TEST_REGEX STREQUAL "" OR "ContentSurvey.FactoryGoals" MATCHES "${VORTAN_TEST_REGEX}")
    add_test(NAME ContentSurvey.FactoryGoals COMMAND vortan_content_survey --stride 40)
endif()
# Every program and combination of the Gamelan (a mode of it lies next to the survey's band of
# upper partials) and of the bright variants (their filter opens furthest before the stroke):
# the harder stroke must still brighten each of them, and the other goals hold.
if(VORTAN_TEST_REGEX STREQUAL "" OR "ContentSurvey.StruckProgramsBrightenWithVelocity" MATCHES "${VORTAN_TEST_REGEX}")
    add_test(NAME ContentSurvey.StruckProgramsBrightenWithVelocity
        COMMAND vortan_content_survey --only Gamelan --only Brite)
endif()
