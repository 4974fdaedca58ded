#pragma once

// Shared pieces of the preset-library tests: the shared processor's program manager, fixture
// files written under the run's temporary HOME, and a listener that records what it hears.

#include "plugin/PluginTestSupport.h"
#include "presets/ProgramManager.h"

#include <string>
#include <vector>

namespace zorv::vortan::test
{

inline ProgramManager& programManager()
{
    return *sharedProcessor().getProgramManager();
}

/** A fresh temporary folder under the run's root. */
inline juce::File freshFolder(const juce::String& name)
{
    static int counter = 0;
    juce::File folder = testRoot().getChildFile("fixtures").getChildFile(name + juce::String(++counter));
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

inline juce::File writeFixture(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text, false, false, "\n");
    return file;
}

/** A one-line preset document with the program information given (object members text). */
inline juce::String patchText(const juce::String& information, const juce::String& settings = "[]")
{
    return "{\"version\": 1280, \"general_program_information\": {" + information +
           "}, \"dsp_settings\": " + settings + ", \"data_type\": \"program\"}";
}

/** The exception text of f, or "" when it raises nothing. */
template <typename F>
std::string errorOf(F&& f)
{
    try
    {
        f();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return {};
}

/** Scans the real user folder again, so the shared library shows it after a test's own tree. */
inline void rescanUserFolder()
{
    programManager().scanFolder(1, 0, programManager().getUserFolder(), {}, {});
}

struct RecordingListener : IProgramListener
{
    std::vector<std::string> heard;
    void programChanged() override { heard.push_back("changed"); }
    void programAboutToBeSaved() override { heard.push_back("aboutToBeSaved"); }
    void programSaved() override { heard.push_back("saved"); }
    void programChangeReceived(int number) override { heard.push_back("received " + std::to_string(number)); }
    void programEditedChanged(bool edited) override { heard.push_back(edited ? "edited" : "unedited"); }
    int count(const std::string& what) const
    {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }
};

} // namespace zorv::vortan::test
