#pragma once

// The built-in drum kits, grouped by source (factory, expansion boards, GM), applied to the
// current program or to one timbre of the current combination.

#include "presets/BuiltInGroupManager.h"

namespace zorv::vortan
{

class DrumKitManager : public BuiltInGroupManager
{
public:
    using BuiltInGroupManager::BuiltInGroupManager;
    ProgramLibraryState& sharedLibrary() const override;

protected:
    juce::String userFolderName() const override { return "Drum Kit"; }
    juce::String fileNameFormatText() const override { return "DrumKit_%03d"; }
    void buildLibrary() override;
    void buildGroupLists() override;
    void applyBuiltIn(const Program& entry, const juce::var& target) override;
};

} // namespace zorv::vortan
