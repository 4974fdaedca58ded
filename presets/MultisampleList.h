#pragma once

// The rows of the multisample chooser: the multisamples an oscillator can play, sorted into
// the 15 internal categories and one category per expansion board, filtered by a search text.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace zorv::vortan
{

inline constexpr int kMultisampleCategoryCount = 23;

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
        when limited to one of 0..22); returns the number of rows. */
    int collect(std::vector<MultisampleListEntry>& rows) const;
};

/** Categories 0..14 by name, 15..22 by the title of their sample bank; "---" otherwise. */
juce::String multisampleCategoryName(int category);

/** The process-wide list of user multisample names, replaced as a whole. */
void setUserSampleNameList(const juce::StringArray& names);
juce::StringArray getUserSampleNameList();

} // namespace zorv::vortan
