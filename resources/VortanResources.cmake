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
set(VORTAN_UI_SCRIPT ${CMAKE_SOURCE_DIR}/resources/ui/vortan_ui.js)

add_custom_command(
    OUTPUT ${VORTAN_RESOURCE_OUT}/ResourceData.cpp
    COMMAND vortan_image_gen ${VORTAN_RESOURCE_OUT} ${CMAKE_SOURCE_DIR}/resources/fonts ${VORTAN_UI_SCRIPT}
    DEPENDS vortan_image_gen ${VORTAN_FONT_FILES} ${VORTAN_UI_SCRIPT}
    COMMENT "Drawing the editor's pictures and embedding the resources"
    VERBATIM)

set(VORTAN_RESOURCE_SOURCES ${VORTAN_RESOURCE_OUT}/ResourceData.cpp)
