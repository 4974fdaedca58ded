#pragma once

// The rows of the multisample chooser: the multisamples an oscillator can play, sorted into
// the 15 internal categories, one category per expansion board and the user multisamples,
// filtered by a search text.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace zorv::vortan
{

/** The internal and expansion categories 0..22, then the user multisamples. */
inline constexpr int kUserMultisampleCategory = 23;
inline constexpr int kMultisampleCategoryCount = 24;

struct MultisampleListEntry
{
    int32_t category = 0;
    juce::String name; // 16 characters as stored, trailing blanks kept
    int32_t bank = 0;  // sample bank number
    int32_t index = 0; // index within the bank
};

struct MultisampleFilter
{
    bool limitToCategory = false;
    int32_t category = 0;
    juce::String searchText;

    /** Clears rows and appends the rows of every category in order (only the filter's category
        when limited to one of 0..23); returns the number of rows. The user category lists the
        names of the process-wide list, each with bank 1 and its position in the list as index
        (the engine's slot); the empty name of slot 0 is not listed. */
    int collect(std::vector<MultisampleListEntry>& rows) const;
};

/** Categories 0..14 by name, 15..22 by the title of their sample bank, 23 "User"; "---"
    otherwise. */
juce::String multisampleCategoryName(int category);

/** The process-wide list of user multisample names, replaced as a whole. */
void setUserSampleNameList(const juce::StringArray& names);
juce::StringArray getUserSampleNameList();

} // namespace zorv::vortan
