#pragma once

// The chooser of an arpeggio pattern for an arpeggiator or of a drum kit for a timbre: the
// built-in entries of the pattern or kit manager, group after group, narrowed to the groups of
// one title and by a search text. The item browser popup hosts it.

#include "presets/ProgramManagerBase.h"
#include "ui/browsers/ItemChooser.h"

#include <functional>
#include <vector>

namespace zorv::vortan
{

/** "FACTORY-010": the entry's group id and its number within the group. */
juce::String programIdText(const Program& entry);

/** Rows that point at the entries of a manager's library (its built-in groups). */
class ArpDrumListModel : public ItemListModel
{
public:
    /** groupIds fixes the order of the list; the manager may be null (no rows). */
    ArpDrumListModel(ProgramManagerBase* manager, const juce::StringArray& groupIds);

    /** The entries of the groups listed (every group for an empty list) whose names contain
        search without regard to case. The library is only looked up, never added to. */
    void rebuild(const juce::StringArray& groups, const juce::String& search);
    /** Null outside the list. */
    const Program* getItem(int row) const;
    /** The first row of an entry with that bank index and program index, or -1. */
    int indexOf(int64_t bankIndex, int64_t programIndex) const;
    /** The row of that very entry, or -1. */
    int rowOf(const Program* entry) const;

    int getNumRows() override { return static_cast<int>(rows.size()); }
    juce::String cellText(int row, int columnId) const override;

private:
    ProgramManagerBase* manager;
    juce::StringArray groupIds;
    std::vector<const Program*> rows;
};

class ArpDrumBrowser : public ItemChooser
{
public:
    /** groupTitles parallels groupIds; titles may repeat. Filled, with "All" chosen. */
    ArpDrumBrowser(ProgramManagerBase* manager, const juce::StringArray& groupIds, const juce::StringArray& groupTitles);
    ~ArpDrumBrowser() override;

    /** Shows and selects the first entry with these indexes; with clearFilters an entry the
        search hides is looked up in the whole list. The selection is reported like a click,
        unless that entry is already the one highlighted. */
    void setSelection(int64_t bankIndex, int64_t programIndex, bool clearFilters);
    /** The groups of the chosen title and the search text. The highlighted entry stays
        highlighted where it still is in the list, nothing is highlighted otherwise; neither is
        reported. */
    void refilter() override;

    std::function<void(const Program*)> onProgramSelected;
    std::function<void()> onItemConfirmed;

    ArpDrumListModel& getListModel() const { return static_cast<ArpDrumListModel&>(model()); }

private:
    const Program* highlightedEntry() const;
    void refilterKeeping(const Program* highlighted);
    /** Rebuilds the rows and highlights `highlighted` where it now stands, or nothing, quietly. */
    void rebuildKeepingHighlight(const juce::StringArray& groups, const juce::String& search,
                                 const Program* highlighted);

    ProgramManagerBase* manager;
    juce::StringArray groupIds;
    juce::StringArray groupTitles;
};

} // namespace zorv::vortan
