#pragma once

// The built-in arpeggio patterns, grouped by source (factory, expansion boards), applied to the
// current program or to one arpeggiator of the current combination.

#include "presets/BuiltInGroupManager.h"

namespace zorv::vortan
{

class ArpeggioPatternManager : public BuiltInGroupManager
{
public:
    using BuiltInGroupManager::BuiltInGroupManager;
    ProgramLibraryState& sharedLibrary() const override;

protected:
    juce::String userFolderName() const override { return "Arpeggio Pattern"; }
    juce::String fileNameFormatText() const override { return "ArpeggioPattern_%03d"; }
    void buildLibrary() override;
    void buildGroupLists() override;
    void applyBuiltIn(const Program& entry, const juce::var& target) override;
};

} // namespace zorv::vortan
