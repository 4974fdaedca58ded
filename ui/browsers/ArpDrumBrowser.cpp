/*
 * Lists the built-in entries of one manager as rows of pointers into its library, narrows them by
 * title and search text, and reports the row that is picked. Refiltering turns the chosen title
 * into group ids, has the model rebuild its rows from them, and then puts the highlight back on
 * the same entry. Row numbers change with a rebuild, so the highlight is carried across as an
 * entry pointer read from the table beforehand.
 */
#include "ui/browsers/ArpDrumBrowser.h"

namespace zorv::vortan
{

namespace
{
constexpr int kAllItemId = 1;
// Titles take ids from 2 up, clear of "All" at 1; JUCE keeps item id 0 for no selection.
constexpr int kFirstTitleItemId = 2;
} // namespace

juce::String programIdText(const Program& entry)
{
    return entry.bank + juce::String::formatted("-%03u", static_cast<unsigned>(entry.number));
}

// ---------------------------------------------------------------------------------------------
// Rows

ArpDrumListModel::ArpDrumListModel(ProgramManagerBase* managerToUse, const juce::StringArray& ids)
    : manager(managerToUse), groupIds(ids)
{
}

void ArpDrumListModel::rebuild(const juce::StringArray& groups, const juce::String& search)
{
    // Cleared ahead of the early returns, so a null manager or a library without built-in groups
    // leaves an empty list and no old pointers.
    rows.clear();
    if (manager == nullptr) return;
    const ProgramLibraryState::Library& library = manager->getLibrary();
    const auto builtIn = library.find(juce::String());
    if (builtIn == library.end()) return;
    for (const juce::String& id : groupIds)
    {
        const auto group = builtIn->second.find(id);
        if (group == builtIn->second.end()) continue;
        if (!groups.isEmpty() && !groups.contains(id)) continue;
        // Rows hold addresses, not copies, so they are valid only while the library keeps these
        // entries in place.
        for (const Program& entry : group->second)
            if (search.isEmpty() || entry.name.containsIgnoreCase(search)) rows.push_back(&entry);
    }
}

const Program* ArpDrumListModel::getItem(int row) const
{
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
}

int ArpDrumListModel::indexOf(int64_t bankIndex, int64_t programIndex) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->bankNumber == bankIndex && rows[i]->programNumber == programIndex) return static_cast<int>(i);
    return -1;
}

int ArpDrumListModel::rowOf(const Program* entry) const
{
    if (entry == nullptr) return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == entry) return static_cast<int>(i);
    return -1;
}

// The row must lie within the list; a column other than id and name gives empty text.
juce::String ArpDrumListModel::cellText(int row, int columnId) const
{
    const Program& entry = *rows[static_cast<size_t>(row)];
    if (columnId == ItemChooser::kIdColumn) return programIdText(entry);
    if (columnId == ItemChooser::kNameColumn) return entry.name;
    return {};
}

// ---------------------------------------------------------------------------------------------
// Browser

ArpDrumBrowser::ArpDrumBrowser(ProgramManagerBase* managerToUse, const juce::StringArray& ids,
                               const juce::StringArray& titles)
    : ItemChooser(std::make_unique<ArpDrumListModel>(managerToUse, ids), {"BANK", 0.0f, true}),
      manager(managerToUse), groupIds(ids), groupTitles(titles)
{
    addChildren({&filterBox, &table, &filterLabel, &searchLabel, &searchBox});

    filterBox.addItem("All", kAllItemId);
    juce::StringArray distinct = groupTitles;
    distinct.removeDuplicates(false);
    // With titles A, A, B the box gets A as 2 and B as 3, and choosing A later brings in both of
    // its groups.
    for (int i = 0; i < distinct.size(); ++i) filterBox.addItem(distinct[i], i + kFirstTitleItemId);
    filterBox.setSelectedId(kAllItemId, juce::dontSendNotification);

    ArpDrumListModel& rows = getListModel();
    rows.onSelectionChanged = [this](int row)
    {
        if (row >= 0 && onProgramSelected) onProgramSelected(getListModel().getItem(row));
    };
    rows.onCellDoubleClicked = [this](int, int, const juce::MouseEvent&)
    {
        if (onItemConfirmed) onItemConfirmed();
    };
    rows.onReturnKey = [this](int)
    {
        if (onItemConfirmed) onItemConfirmed();
    };

    refilter();
    setSize(800, 400);
}

ArpDrumBrowser::~ArpDrumBrowser() = default;

const Program* ArpDrumBrowser::highlightedEntry() const
{
    // With no row selected the table gives -1, which getItem turns into null.
    return getListModel().getItem(table.getSelectedRow());
}

void ArpDrumBrowser::rebuildKeepingHighlight(const juce::StringArray& groups, const juce::String& search,
                                             const Program* highlighted)
{
    ArpDrumListModel& rows = getListModel();
    rows.rebuild(groups, search);
    // Set before updateContent, since a shrinking list can make the table drop its selected row
    // and report that as a change.
    const juce::ScopedValueSetter<bool> quiet(rows.quiet, true);
    // The table must learn the new row count before a row is selected by number.
    table.updateContent();
    const int row = rows.rowOf(highlighted);
    if (row >= 0)
        table.selectRow(row, true, true);
    else
        table.deselectAllRows();
}

void ArpDrumBrowser::refilter()
{
    refilterKeeping(highlightedEntry());
}

void ArpDrumBrowser::refilterKeeping(const Program* highlighted)
{
    // Stays empty for "All", which the model reads as every group.
    juce::StringArray groups;
    if (filterBox.getSelectedId() != kAllItemId)
    {
        const juce::String title = filterBox.getText();
        for (int i = 0; i < groupTitles.size() && i < groupIds.size(); ++i)
            if (groupTitles[i] == title) groups.add(groupIds[i]);
    }
    rebuildKeepingHighlight(groups, searchBox.getText(), highlighted);
    table.repaint();
}

void ArpDrumBrowser::setSelection(int64_t bankIndex, int64_t programIndex, bool clearFilters)
{
    // The entry highlighted before stays so through both rebuilds, even where the search
    // hides it in between.
    const Program* highlighted = highlightedEntry();
    // Changed without a notification, since the rebuild follows at once with the highlight saved
    // above.
    filterBox.setSelectedId(kAllItemId, juce::dontSendNotification);
    refilterKeeping(highlighted);
    int row = getListModel().indexOf(bankIndex, programIndex);
    if (row < 0 && clearFilters)
    {
        // The miss may be due to the search text, so the rows are rebuilt with no limit of group
        // or text and searched once more.
        rebuildKeepingHighlight({}, {}, highlighted);
        row = getListModel().indexOf(bankIndex, programIndex);
    }
    selectAndReveal(row);
}

} // namespace zorv::vortan
