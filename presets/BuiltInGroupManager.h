#pragma once

// What the drum-kit and arpeggio-pattern managers share: a library of built-in entries grouped
// by source, with group ids and titles in display order, applied by writing the engine
// parameter that selects the entry. They read, scan and write no preset files.

#include "presets/ProgramManagerBase.h"

namespace zorv::vortan
{

class VortanLibrary;
class VortanPluginAudioProcessor;

class BuiltInGroupManager : public ProgramManagerBase
{
public:
    BuiltInGroupManager(VortanPluginAudioProcessor& processor, VortanLibrary& engine);
    ~BuiltInGroupManager() override;

    void initialise() override;
    void selectProgram(const juce::String&, const juce::String&, int64_t) override {}
    void loadProgram(const Program*) override {}
    void applyProgram(const Program* entry, const juce::var& target) override;
    bool canSaveProgram() const override { return currentProgram == nullptr || !currentProgram->builtIn; }
    void deleteProgram(const Program*) override {}
    const Program* getAdjacentProgram(bool) const override { return currentProgram; }

    const juce::StringArray& getGroupIds() const { return groupIds; }
    const juce::StringArray& getGroupTitles() const { return groupTitles; }
    /** The entries of a group, or null. */
    const ProgramLibraryState::Bank* getGroup(const juce::String& id) const;

protected:
    /** The class's own folder name under Presets and file-name format. */
    virtual juce::String userFolderName() const = 0;
    virtual juce::String fileNameFormatText() const = 0;
    /** Appends the built-in entries to the (empty) class-wide library. */
    virtual void buildLibrary() = 0;
    /** Fills groupIds and groupTitles for this object. */
    virtual void buildGroupLists() = 0;
    /** Writes a built-in entry into the current program or the target of a combination. */
    virtual void applyBuiltIn(const Program& entry, const juce::var& target) = 0;

    /** Appends one built-in entry under group id with the running index. */
    void appendEntry(const juce::String& group, const juce::String& name, int64_t runningIndex);
    /** Writes a program or combination parameter and shows the engine's value in the processor's
        parameter, so the state document holds it. */
    void writeProgramParameter(int index, int value);
    void writeCombinationParameter(int index, int value);
    /** The target's property as an integer 0..count-1, or -1. */
    static int targetIndex(const juce::var& target, const char* property, int count);

    VortanPluginAudioProcessor& owner;
    VortanLibrary& engine;
    juce::StringArray groupIds;
    juce::StringArray groupTitles;
};

} // namespace zorv::vortan
