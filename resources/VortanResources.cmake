# Embedded resources: the pictures drawn by our own generator at build time, the Jost fonts
# (converted once from the npm package by tools/fonts/woff_to_ttf.py and committed) and the
# UI script. The generator also writes the source that embeds all of them.
find_package(ZLIB REQUIRED)

add_executable(vortan_image_gen ${CMAKE_SOURCE_DIR}/tools/images/ImageGen.cpp)
target_include_directories(vortan_image_gen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(vortan_image_gen PRIVATE ZLIB::ZLIB)
vortan_warnings(vortan_image_gen)

set(VORTAN_RESOURCE_OUT ${CMAKE_BINARY_DIR}/generated/resources)
file(GLOB VORTAN_FONT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/fonts/*.ttf)
# The script is assembled below; the embedding source only names its path (the assembler reads
# the file when it compiles ResourceData.cpp), so a script change does not redraw the pictures.
set(VORTAN_UI_SCRIPT ${VORTAN_RESOURCE_OUT}/vortan_ui.js)

add_custom_command(
    OUTPUT ${VORTAN_RESOURCE_OUT}/ResourceData.cpp
    COMMAND vortan_image_gen ${VORTAN_RESOURCE_OUT} ${CMAKE_SOURCE_DIR}/resources/fonts ${VORTAN_UI_SCRIPT}
    DEPENDS vortan_image_gen ${VORTAN_FONT_FILES}
    COMMENT "Drawing the editor's pictures and embedding the resources"
    VERBATIM)

# The UI script: the hand-written files of resources/ui/script and the blocks generated from the
# layout table of resources/ui/layout, checked against the parameter ids the processor
# registers (dumped by a tool linked with the parameter code only) and the registered images.
add_executable(vortan_parameter_ids ${CMAKE_SOURCE_DIR}/tools/ui_script/ParameterIds.cpp)
target_link_libraries(vortan_parameter_ids PRIVATE vortan_params)
vortan_warnings(vortan_parameter_ids)

add_library(vortan_ui_script_generator STATIC ${CMAKE_SOURCE_DIR}/tools/ui_script/ScriptGenerator.cpp)
target_include_directories(vortan_ui_script_generator PUBLIC ${CMAKE_SOURCE_DIR})
vortan_warnings(vortan_ui_script_generator)
add_executable(vortan_ui_script_gen ${CMAKE_SOURCE_DIR}/tools/ui_script/ScriptGen.cpp)
target_link_libraries(vortan_ui_script_gen PRIVATE vortan_ui_script_generator)
vortan_warnings(vortan_ui_script_gen)

set(VORTAN_UI_SCRIPT_OUT ${CMAKE_BINARY_DIR}/generated/ui_script)
set(VORTAN_PARAMETER_IDS ${VORTAN_UI_SCRIPT_OUT}/parameter_ids.txt)
set(VORTAN_UI_BINDINGS ${VORTAN_UI_SCRIPT_OUT}/bindings.txt)
file(GLOB VORTAN_UI_SCRIPT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/ui/script/*.js)
file(GLOB VORTAN_UI_LAYOUT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/ui/layout/*.layout)

add_custom_command(
    OUTPUT ${VORTAN_PARAMETER_IDS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORTAN_UI_SCRIPT_OUT}
    COMMAND vortan_parameter_ids ${VORTAN_PARAMETER_IDS}
    DEPENDS vortan_parameter_ids
    COMMENT "Listing the processor's parameter ids"
    VERBATIM)

add_custom_command(
    OUTPUT ${VORTAN_UI_SCRIPT} ${VORTAN_UI_BINDINGS}
    COMMAND vortan_ui_script_gen ${VORTAN_PARAMETER_IDS} ${VORTAN_RESOURCE_OUT}/ResourceData.cpp
            ${CMAKE_SOURCE_DIR}/resources/ui/script ${CMAKE_SOURCE_DIR}/resources/ui/layout
            ${VORTAN_UI_SCRIPT} ${VORTAN_UI_BINDINGS}
    DEPENDS vortan_ui_script_gen ${VORTAN_PARAMETER_IDS} ${VORTAN_RESOURCE_OUT}/ResourceData.cpp
            ${VORTAN_UI_SCRIPT_FILES} ${VORTAN_UI_LAYOUT_FILES}
    COMMENT "Generating and checking the UI script"
    VERBATIM)
add_custom_target(vortan_ui_script DEPENDS ${VORTAN_UI_SCRIPT} ${VORTAN_UI_BINDINGS})
set_source_files_properties(${VORTAN_RESOURCE_OUT}/ResourceData.cpp PROPERTIES OBJECT_DEPENDS ${VORTAN_UI_SCRIPT})

# The build's recording of the UI script's run: the calls it makes, which the editor replays
# instead of running the script, made by the framework's own interpreter (a tool linked with the
# framework's core and the editor's recording code only).
juce_add_console_app(vortan_ui_script_record)
target_sources(vortan_ui_script_record PRIVATE ${CMAKE_SOURCE_DIR}/tools/ui_script/ScriptRecord.cpp
               ${CMAKE_SOURCE_DIR}/ui/runtime/ScriptRecording.cpp)
target_include_directories(vortan_ui_script_record PRIVATE ${CMAKE_SOURCE_DIR})
# It reads no generated header. Without the build folder's include folder its copy of the
# framework's core compiles with the same command in the sanitized and the ThreadSanitizer
# build, and the compiler cache serves the second.
get_target_property(VORTAN_RECORD_INCLUDES vortan_ui_script_record INCLUDE_DIRECTORIES)
list(FILTER VORTAN_RECORD_INCLUDES EXCLUDE REGEX "JUCE_GENERATED_SOURCES_DIRECTORY")
set_target_properties(vortan_ui_script_record PROPERTIES INCLUDE_DIRECTORIES "${VORTAN_RECORD_INCLUDES}")
target_compile_definitions(vortan_ui_script_record PRIVATE JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0 JUCE_MODAL_LOOPS_PERMITTED=0)
# It runs for a fraction of a second in each build: compiling its copy of the framework's core
# for speed would cost more than it saves.
target_compile_options(vortan_ui_script_record PRIVATE -O1)
target_link_libraries(vortan_ui_script_record PRIVATE juce::juce_core)
vortan_warnings(vortan_ui_script_record)

set(VORTAN_UI_RECORDING ${VORTAN_UI_SCRIPT_OUT}/vortan_ui.recording)
set(VORTAN_UI_RECORDING_SOURCE ${VORTAN_UI_SCRIPT_OUT}/ScriptRecordingData.cpp)
add_custom_command(
    OUTPUT ${VORTAN_UI_RECORDING} ${VORTAN_UI_RECORDING_SOURCE}
    COMMAND vortan_ui_script_record ${VORTAN_UI_RECORDING} ${VORTAN_UI_RECORDING_SOURCE} ${VORTAN_UI_SCRIPT}
    DEPENDS vortan_ui_script_record ${VORTAN_UI_SCRIPT}
    COMMENT "Recording the UI script's run"
    VERBATIM)
set_source_files_properties(${VORTAN_UI_RECORDING_SOURCE} PROPERTIES OBJECT_DEPENDS ${VORTAN_UI_RECORDING})

set(VORTAN_RESOURCE_SOURCES ${VORTAN_RESOURCE_OUT}/ResourceData.cpp ${VORTAN_UI_RECORDING_SOURCE})

# The generator's own tests and the coverage test live in vortan_ui_tests, made after this file.
function(vortan_link_ui_script_tests)
    if(TARGET vortan_ui_tests)
        target_link_libraries(vortan_ui_tests PRIVATE vortan_ui_script_generator)
        add_dependencies(vortan_ui_tests vortan_ui_script)
        target_compile_definitions(vortan_ui_tests PRIVATE
            VORTAN_UI_BINDINGS="${VORTAN_UI_BINDINGS}" VORTAN_PARAMETER_IDS="${VORTAN_PARAMETER_IDS}"
            VORTAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    endif()
endfunction()
cmake_language(DEFER CALL vortan_link_ui_script_tests)
