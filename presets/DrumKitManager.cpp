/*
 * Builds the drum-kit library from a fixed table of groups and selects a kit by writing a bank and
 * a kit number as a pair. The running index made in buildLibrary serves both to look up the kit's
 * name and, later, as the number sent to the engine. In mode 1 the pair goes to the program,
 * otherwise to the timbre the target gives.
 */
#include "presets/DrumKitManager.h"

#include "engine/core/SampleTables.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/DrumKitNames.h"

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
// Order and counts decide the kit numbers, since the running index adds up the counts: OPB-PCM03
// starts at 16 and GM covers 70 to 78. Changing a row shifts every kit after it.
constexpr KitGroup kKitGroups[] = {
    {"FACTORY", -1, 16},  {"OPB-PCM03", 4, 16}, {"OPB-PCM04", 5, 16}, {"OPB-PCM05", 6, 2},
    {"OPB-PCM06", 7, 1},  {"OPB-PCM07", 8, 7},  {"OPB-PCM09", 10, 12}, {"GM", -1, 9},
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
            // A listed name wins over the stored one; with neither, the name is only padding.
            const char* listed = listedDrumKitName(running);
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
        // The program offsets are reused inside each timbre's block: timbre 2 starts at 11682, so
        // its kit number goes to 11819.
        const int block = kTimbreBlockFirst + kTimbreBlockSize * t;
        writeCombinationParameter(block + kProgramOsc1HighBank, bank);
        writeCombinationParameter(block + kProgramOsc1HighNumber, kit);
    }
}

} // namespace zorv::vortan
