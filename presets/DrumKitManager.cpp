#include "presets/DrumKitManager.h"

#include "engine/core/SampleTables.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/BuiltinBanks.h"

namespace zorv::vortan
{

namespace
{
/** The kit groups in display order: id, title (a sample bank's title, or the id), kit count. */
struct KitGroup
{
    const char* id;
    int titleBank; // -1: the id is the title
    int kits;
};
constexpr KitGroup kKitGroups[] = {
    {"FACTORY", -1, 16},  {"OPB-PCM03", 4, 16}, {"OPB-PCM04", 5, 16}, {"OPB-PCM05", 6, 2},
    {"OPB-PCM06", 7, 1},  {"OPB-PCM07", 8, 7},  {"OPB-PCM09", 10, 12}, {"GM", -1, 9},
};

/** The kit names by running index; the two left open (null) are the names the factory kits
    14 and 15 carry in the bank memory. */
constexpr const char* kKitNames[79] = {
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

constexpr int kProgramOsc1HighBank = 138;
constexpr int kProgramOsc1HighNumber = 137;
constexpr int kTimbreBlockFirst = 502;
constexpr int kTimbreBlockSize = 5590;
} // namespace

ProgramLibraryState& DrumKitManager::sharedLibrary() const
{
    static ProgramLibraryState state;
    return state;
}

void DrumKitManager::buildLibrary()
{
    int running = 0;
    for (const KitGroup& group : kKitGroups)
        for (int k = 0; k < group.kits; ++k, ++running)
        {
            const char* listed = kKitNames[static_cast<size_t>(running)];
            juce::String name(listed != nullptr ? listed : "");
            if (listed == nullptr)
                if (const uint8_t* stored = BuiltinBanks::instance().drumKitName(running))
                    name = juce::String(std::string(nameField(stored)));
            appendEntry(group.id, name.paddedRight(' ', kSampleNameLength), running);
        }
}

void DrumKitManager::buildGroupLists()
{
    for (const KitGroup& group : kKitGroups)
    {
        groupIds.add(group.id);
        groupTitles.add(group.titleBank < 0 ? juce::String(group.id)
                                            : juce::String(std::string(sampleBankName(group.titleBank))));
    }
}

void DrumKitManager::applyBuiltIn(const Program& entry, const juce::var& target)
{
    const int kit = static_cast<int>(entry.programNumber);
    const int bank = static_cast<int>(entry.bankNumber);
    if (engine.getMode() == 1)
    {
        writeProgramParameter(kProgramOsc1HighBank, bank);
        writeProgramParameter(kProgramOsc1HighNumber, kit);
    }
    else if (const int t = targetIndex(target, "timbre", 8); t >= 0)
    {
        const int block = kTimbreBlockFirst + kTimbreBlockSize * t;
        writeCombinationParameter(block + kProgramOsc1HighBank, bank);
        writeCombinationParameter(block + kProgramOsc1HighNumber, kit);
    }
}

} // namespace zorv::vortan
