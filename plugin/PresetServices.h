#pragma once

// The preset library as the processor sees it: the program manager and its entries, the user
// sample importer, and the kit and pattern managers the processor owns.

#include "presets/ArpeggioPatternManager.h"
#include "presets/DrumKitManager.h"
#include "presets/ProgramManager.h"
#include "presets/UserSampleImporter.h"

