#pragma once

// What the shared code knows of the standalone program it may run in: the properties file the
// program keeps its device set-up, window position and state in, and the one request the
// editor makes of it. The program itself (VortanStandaloneApp) needs the device modules,
// which the plug-in's readers and their tests do without.

#include <juce_data_structures/juce_data_structures.h>

namespace zorv::vortan
{

/** The properties file options of the standalone program: "standalone.settings" in
    ~/.config/ZORV/VORTAN. The framework never writes the file itself (it would delete the old
    file before its rename and check no write): saveStandaloneSettings does. */
juce::PropertiesFile::Options standaloneSettingsOptions();

/** The program's settings as it opens them at start. The framework's XML reader walks its text
    unchecked, so the file is set aside (renamed "standalone.settings.unreadable") unless it is
    XML text the reader gets through: UTF-8 without NULs, at most 24 MiB, at most 1024 '<', no
    processing instruction after the declaration, no element holding text beside elements; the
    binary forms, which the program never writes, are set aside too. A value that is no such text (the reader decodes character
    references into anything) is dropped. */
juce::PropertiesFile* openStandaloneSettings(juce::ApplicationProperties& properties);

/** Writes the settings when they have changed, in the framework's XML form byte for byte,
    through the one checked writer. When the file cannot be written, logs "Could not overwrite
    file " + path + ".", keeps the old file and returns false; the settings still count as
    changed. */
bool saveStandaloneSettings(juce::PropertiesFile& settings);

/** The application object of the standalone program, as the editor sees it. */
class StandaloneShell
{
public:
    virtual ~StandaloneShell() = default;
    /** Opens the audio and MIDI settings dialog (the editor's "audiomidi" action). */
    virtual void showAudioSettings() = 0;
};

} // namespace zorv::vortan
