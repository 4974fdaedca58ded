# JUCE from Debian's juce-modules-source, compiled once into one static library
# that the plug-in, the standalone program, the tools and the GUI tests share.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XIPH REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)

add_library(vortan_juce STATIC)
target_link_libraries(vortan_juce
    PRIVATE
        juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
        juce::juce_gui_basics juce::juce_gui_extra juce::juce_cryptography
        juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
        juce::juce_audio_processors juce::juce_audio_utils
    PUBLIC
        PkgConfig::XIPH
        juce::juce_recommended_config_flags juce::juce_recommended_lto_flags)
target_compile_definitions(vortan_juce
    PUBLIC
        JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=1
        JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0)
# JUCE's own sources are not held to our warning flags.
target_compile_options(vortan_juce PRIVATE -w)
# Make the module headers and their definitions visible to users of the library.
target_include_directories(vortan_juce INTERFACE
    $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
