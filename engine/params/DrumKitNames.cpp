/*
 * Looks up a kit's display name by using the kit number directly as an index into a constant
 * array. The pointers refer to string literals, so callers neither free them nor need to copy them
 * to keep them.
 */
#include "engine/params/DrumKitNames.h"

namespace zorv::vortan
{

namespace
{
// Position is the kit number, so an entry must be replaced in place: removing one would shift the
// names of all later kits. The two nulls hold places 14 and 15, which keeps "Std Drum Kit 1" at
// 16.
constexpr const char* kKitNames[kListedDrumKitCount] = {
    "Standard Kit", "Standard Kit 2", "Processed Kit", "Jazz/Brush Kit",
    "House Kit", "Tricky Kit", "Drum'n'Bass Kit", "Hip Hop Kit",
    "Psycho Kit", "Percussion Kit", "Orchestra&Ethnic", "Cymbals Catalog",
    "BD&SD Catalog 1", "BD&SD Catalog 2", nullptr, nullptr,
    "Std Drum Kit 1", "Std Drum Kit 2", "Std Drum Kit 3", "Jaz Drum Kit 1",
    "Jaz Drum Kit 2", "Jaz Drum Kit 3", "DnB Drum Kit 1", "DnB Drum Kit 2",
    "DnB Drum Kit 3", "Hip Drum Kit 1", "Hip Drum Kit 2", "Hip Drum Kit 3",
    "Hus Drum Kit 1", "Hus Drum Kit 2", "Hus Drum Kit 3", "User's Slot",
    "RAW RnB Kit", "Night Kit", "Hit Parade", "StinkyDOG  Kit",
    "Under Hip Kit", "Wild Soul Kit", "Feelin' Kit", "Floor Kit",
    "Hyper DB Kit", "Big Pop Kit", "Street Kit", "Sampler Kit",
    "Cool Down Kit", "User's Slot 1", "User's Slot 2", "User's Slot 3",
    "Beat Box Kit", "Lounge Kit", "OPB Orch. Kit 1", "ROM Orch. Kit",
    "OPB Orch. Kit 2", "Harp Kit(maj)", "Harp Kit(min)", "Major Hit Kit",
    "Minor Hit Kit", "OPB Cymbals set", "TekNo Kit 1", "TekNo Kit 2",
    "Trance Kit 1", "Trance Kit 2", "Hard Kit 1", "Hard Kit 2",
    "Pumpin' Kit", "PhatBoy Kit", "Nu Trix Kit", "Xtreme Kit",
    "Grand Slam Kit", "Techno Perc", "STANDARD", "ROOM",
    "POWER", "ELECTRONIC", "ANALOG", "JAZZ",
    "BRUSH", "ORCHESTRA", "SFX",
};
} // namespace

const char* listedDrumKitName(int kitNumber) noexcept
{
    // The range test comes first because the array has no guard of its own; 78 gives "SFX", while
    // 79 and -1 give null.
    return kitNumber >= 0 && kitNumber < kListedDrumKitCount ? kKitNames[kitNumber] : nullptr;
}

} // namespace zorv::vortan
