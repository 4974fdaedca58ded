/*
 * Files the built-in arpeggio patterns into groups by their label and selects one by writing its
 * running index to the engine. The base class's initialise calls buildLibrary before
 * buildGroupLists, which lists only boards whose group was filled. The library is one static
 * object for the class, while each manager has its own group lists.
 */
#include "presets/ArpeggioPatternManager.h"

#include "engine/core/SampleTables.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/ArpeggioPatternNames.h"

namespace zorv::vortan
{

namespace
{
constexpr int kProgramPatternNumber = 81;
constexpr int kCombinationPatternNumber[2] = {84, 98}; // arpeggiators A and B
constexpr int kBoardCount = 9;

/** The group of a pattern text by its label letter. */
juce::String groupOf(const juce::String& text)
{
    if (text.length() < 3) return "UNKNOWN";
    const juce::juce_wchar letter = text[0];
    if (letter == 'P' || letter == 'I') return "FACTORY";
    // The digit picks the board, so a text starting E3 goes to OPB-PCM03. Entries under UNKNOWN
    // stay in the library but enter no group list.
    if (letter == 'E' && juce::CharacterFunctions::isDigit(text[1]))
        return juce::String::formatted("OPB-PCM%02d", static_cast<int>(text[1] - '0'));
    return "UNKNOWN";
}
} // namespace

ProgramLibraryState& ArpeggioPatternManager::sharedLibrary() const
{
    static ProgramLibraryState state;
    return state;
}

void ArpeggioPatternManager::buildLibrary()
{
    for (int running = 0; running < kArpeggioPatternTextCount; ++running)
    {
        const juce::String text(arpeggioPatternText(running));
        // The first five characters are dropped as the label; a text no longer than that gives an
        // empty name.
        appendEntry(groupOf(text), text.length() > 5 ? text.substring(5) : juce::String(), running);
    }
}

void ArpeggioPatternManager::buildGroupLists()
{
    if (getGroup("FACTORY") != nullptr)
    {
        groupIds.add("FACTORY");
        groupTitles.add("FACTORY");
    }
    for (int board = 1; board <= kBoardCount; ++board)
    {
        const juce::String id = juce::String::formatted("OPB-PCM%02d", board);
        // A skipped board adds neither id nor title, which keeps both lists aligned by index.
        if (getGroup(id) == nullptr) continue;
        groupIds.add(id);
        groupTitles.add(juce::String(std::string(sampleBankName(board + 1))));
    }
}

void ArpeggioPatternManager::applyBuiltIn(const Program& entry, const juce::var& target)
{
    const int pattern = static_cast<int>(entry.programNumber);
    if (engine.getMode() == 1)
        writeProgramParameter(kProgramPatternNumber, pattern);
    else if (const int a = targetIndex(target, "arpeggiator", 2); a >= 0)
        writeCombinationParameter(kCombinationPatternNumber[a], pattern);
}

} // namespace zorv::vortan
