#pragma once

// The preset library as the processor sees it: the program manager and its entries, the user
// sample importer, and the kit and pattern managers the processor owns.

#include "presets/ProgramManager.h"
#include "presets/UserSampleImporter.h"

#include <juce_core/juce_core.h>

namespace zorv::vortan
{

class VortanLibrary;
class VortanPluginAudioProcessor;

class ArpeggioPatternManager
{
public:
    ArpeggioPatternManager(VortanPluginAudioProcessor&, VortanLibrary&) {}
    void initialise() {}
};

class DrumKitManager
{
public:
    DrumKitManager(VortanPluginAudioProcessor&, VortanLibrary&) {}
    void initialise() {}
};

} // namespace zorv::vortan
