/*
 * Fills the chooser with either multisamples or drum samples and reports the chosen one as a bank
 * and number. The kind given at construction decides the model, and just one of sampleModel and
 * drumModel is set from then on. Refiltering turns the combo and search box into a filter, has
 * that model rebuild its rows and then refreshes the table. Drum categories are computed here:
 * ranges of bank 0 come first, then one category for each further bank. Row numbers are valid only
 * until the next rebuild, so selections are found again by bank and number.
 */
#include "ui/browsers/SampleBrowser.h"

#include "engine/core/SampleTables.h"
#include "engine/core/VortanLibrary.h"

#include <array>

namespace zorv::vortan
{

namespace
{
// JUCE keeps item id 0 for nothing selected, so real items need other ids.
constexpr int kAllItemId = 1;
constexpr int kFirstCategoryItemId = 3; // item id = category + 3; id 2 is never used
// Also the index of the first category after the internal ranges, which is why kRamCategory has
// the same value.
constexpr int kInternalDrumCategories = 15;
constexpr int kRamCategory = 15;

struct FixedDrumCategory
{
    const char* name;
    int count;
};

/** The internal drum samples divide in number order into these ranges. */
constexpr std::array<FixedDrumCategory, kInternalDrumCategories> kInternalDrumRanges = {{
    {"BD Normal", 17}, {"BD Dance", 23},   {"SD Normal", 27},  {"SD Dance", 34},  {"Tom", 17},
    {"HH Normal", 14}, {"HHDance", 20},    {"CrashRide", 14},  {"Orchestra", 7},  {"Analog", 35},
    {"ScratchHit", 19}, {"Percussion", 91}, {"Industrial", 7}, {"Voice", 29},     {"SE", 59},
}};

/** The first internal drum sample of a category 0..14. */
int firstOfRange(int category)
{
    // Summing the counts before the category gives its start: category 2 begins at 17 + 23 = 40.
    int first = 0;
    for (int c = 0; c < category; ++c) first += kInternalDrumRanges[static_cast<size_t>(c)].count;
    return first;
}

/** The category 0..14 whose range holds an internal drum sample. */
int rangeOf(int number)
{
    // The end is exclusive: 39 is below 17 + 23 = 40 and falls in category 1, while 40 falls in
    // category 2. The counts add up to 413, and a number from there on is put in the last
    // category.
    int end = 0;
    for (int c = 0; c < kInternalDrumCategories; ++c)
    {
        end += kInternalDrumRanges[static_cast<size_t>(c)].count;
        if (number < end) return c;
    }
    return kInternalDrumCategories - 1;
}

juce::String boardName(int board)
{
    return juce::String::formatted("OPB-PCM%02d", board);
}

juce::String numbered(const juce::String& bankText, int number)
{
    return bankText + "-" + juce::String::formatted("%03d", number);
}
} // namespace

DrumSampleCategory getDrumSampleCategory(int index)
{
    // The sixteen fixed names, made once.
    static const std::array<std::string, kInternalDrumCategories + 1> fixedNames = []
    {
        std::array<std::string, kInternalDrumCategories + 1> names;
        for (size_t c = 0; c < kInternalDrumRanges.size(); ++c) names[c] = kInternalDrumRanges[c].name;
        names[kRamCategory] = "RAM";
        return names;
    }();
    // An index outside the categories gives an empty entry, whose count of 0 also keeps it out of
    // the combo.
    if (index < 0 || index >= kDrumSampleCategoryCount) return {};
    if (index < kInternalDrumCategories)
        return {fixedNames[static_cast<size_t>(index)],
                static_cast<size_t>(kInternalDrumRanges[static_cast<size_t>(index)].count)};
    if (index == kRamCategory) return {fixedNames[kRamCategory], 0};
    // Category 16 is board 1 and sample bank 2, so the board is the index less 15 and the bank is
    // the index less 14. appendRange reverses this with bank + 14.
    return {boardName(index - 15).toStdString(), static_cast<size_t>(drumSampleBankSize(index - 14))};
}

int drumSampleBankSize(int bank)
{
    return sampleBankInfo(bank).drumSamples;
}

juce::String multisampleIdText(int bank, int number)
{
    // Bank 0 with number 5 reads FACTORY-005, and bank 2 reads OPB-PCM01-005, as board numbers
    // start one below the bank. A bank outside the named cases still gets a readable text.
    if (bank == 0) return numbered("FACTORY", number);
    if (bank == kUserSampleBank) return numbered("USER", number);
    if (bank >= 2 && bank <= 10) return numbered(boardName(bank - 1), number);
    return numbered("BANK " + juce::String(bank), number);
}

juce::String drumSampleIdText(int bank, int number)
{
    if (bank == 0) return numbered("FACTORY", number);
    // Unlike the multisample text, this has no user bank case and no upper limit on boards; bank 1
    // falls through to the plain BANK text.
    if (bank >= 2) return numbered(boardName(bank - 1), number);
    return numbered("BANK " + juce::String(bank), number);
}

// ---------------------------------------------------------------------------------------------
// Rows

std::pair<int, int> SampleRowsModel::bankAndNumber(int row) const
{
    // The fallback {0, 0} is also the identifier of a real row in bank 0, so callers must check
    // the row themselves if they need to tell the two apart.
    if (row < 0 || row >= static_cast<int>(rows.size())) return {0, 0};
    const MultisampleListEntry& entry = rows[static_cast<size_t>(row)];
    return {entry.bank, entry.index};
}

int SampleRowsModel::find(int bank, int number) const
{
    // A linear search that returns the first match. The result -1 means only that the current rows
    // lack the sample, which a filter can cause.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].bank == bank && rows[i].index == number) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Multisample rows

void SampleListModel::rebuild(const MultisampleFilter& filter)
{
    filter.collect(rows);
}

void SampleListModel::setUserMultisampleNames(const std::vector<std::string>& names)
{
    // The order of the names is kept.
    juce::StringArray list;
    for (const std::string& name : names) list.add(juce::String(name));
    setUserSampleNameList(list);
}

multisample::Identifier SampleListModel::getIdentifier(int row) const
{
    const auto [bank, number] = bankAndNumber(row);
    return {bank, number};
}

int SampleListModel::indexOf(const multisample::Identifier& identifier) const
{
    return find(identifier.bank, identifier.number);
}

juce::String SampleListModel::cellText(int row, int columnId) const
{
    // The row is not checked here; paintCell does that before it asks for the text.
    const MultisampleListEntry& entry = rows[static_cast<size_t>(row)];
    if (columnId == ItemChooser::kIdColumn) return multisampleIdText(entry.bank, entry.index);
    if (columnId == ItemChooser::kNameColumn) return entry.name;
    return {};
}

// ---------------------------------------------------------------------------------------------
// Drum-sample rows

DrumSampleListModel::DrumSampleListModel(VortanLibrary* engineToUse) : engine(engineToUse) {}

// Covers first up to but not including first + count, and needs a non-null engine, which rebuild
// checks beforehand. A negative category means that it is worked out for each sample.
void DrumSampleListModel::appendRange(int bank, int first, int count, int category, const juce::String& search)
{
    for (int number = first; number < first + count; ++number)
    {
        const juce::String name(engine->getDrumSampleName(static_cast<size_t>(bank), static_cast<size_t>(number)));
        if (search.isNotEmpty() && !name.containsIgnoreCase(search)) continue;
        // In bank 0 the category follows from the number, so 40 gives 2; for other banks it is
        // bank + 14, so bank 2 gives 16.
        rows.push_back({category < 0 ? (bank == 0 ? rangeOf(number) : bank + 14) : category, name, bank, number});
    }
}

void DrumSampleListModel::rebuild(const MultisampleFilter& filter)
{
    // Clearing comes before the early returns, so a missing engine or an unknown category leaves
    // an empty list rather than the old rows.
    rows.clear();
    if (engine == nullptr) return;
    const juce::String& search = filter.searchText;
    if (!filter.limitToCategory)
    {
        // The banks are walked in number order, each from sample 0, with the category left to
        // appendRange.
        for (int bank = 0; bank < kSampleBankCount; ++bank)
            appendRange(bank, 0, drumSampleBankSize(bank), -1, search);
        return;
    }
    const int c = filter.category;
    if (c < 0 || c >= kDrumSampleCategoryCount) return;
    const auto count = static_cast<int>(getDrumSampleCategory(c).count);
    // Internal categories are slices of bank 0, so category 2 covers samples 40 to 66. Later ones
    // take a bank from its start, and category 15 has a count of 0 and adds no rows.
    if (c < kInternalDrumCategories)
        appendRange(0, firstOfRange(c), count, c, search);
    else
        appendRange(c - 14, 0, count, c, search);
}

DrumSampleListModel::DrumSampleIdentifier DrumSampleListModel::getIdentifier(int row) const
{
    const auto [bank, number] = bankAndNumber(row);
    return {bank, number};
}

int DrumSampleListModel::indexOf(const DrumSampleIdentifier& identifier) const
{
    return find(identifier.bank, identifier.number);
}

juce::String DrumSampleListModel::cellText(int row, int columnId) const
{
    const MultisampleListEntry& entry = rows[static_cast<size_t>(row)];
    if (columnId == ItemChooser::kIdColumn) return drumSampleIdText(entry.bank, entry.index);
    if (columnId == ItemChooser::kNameColumn) return entry.name;
    return {};
}

// ---------------------------------------------------------------------------------------------
// Browser

std::unique_ptr<ItemListModel> SampleBrowser::makeModel(VortanLibrary* engine, int kind)
{
    // Any kind other than kMultisamples gets the drum model; the constructor tests the kind in the
    // same way, which its casts depend on.
    if (kind == kMultisamples) return std::make_unique<SampleListModel>();
    return std::make_unique<DrumSampleListModel>(engine);
}

SampleBrowser::SampleBrowser(VortanLibrary* engineToUse, int kindToUse)
    : ItemChooser(makeModel(engineToUse, kindToUse), {kindToUse == kMultisamples ? "CATEGORY" : "BANK", 0.001f, false}),
      engine(engineToUse), kind(kindToUse)
{
    // JUCE stacks children in the order they are added, so this order is part of the layout.
    addChildren({&searchBox, &filterBox, &table, &filterLabel, &searchLabel});

    filterBox.addItem("All", kAllItemId);
    if (kind == kMultisamples)
    {
        for (int c = 0; c < kMultisampleCategoryCount; ++c)
            filterBox.addItem(multisampleCategoryName(c), c + kFirstCategoryItemId);
    }
    else
    {
        // Empty categories are left out, but the others keep their id of category + 3, so the gaps
        // do not disturb the conversion back in currentFilter.
        for (int c = 0; c < kDrumSampleCategoryCount; ++c)
            if (const DrumSampleCategory category = getDrumSampleCategory(c); category.count != 0)
                filterBox.addItem(juce::String(category.name), c + kFirstCategoryItemId);
    }
    // Set without a notification, because the model pointers are still null; the list is filled by
    // the direct refilter call further down.
    filterBox.setSelectedId(kAllItemId, juce::dontSendNotification);

    if (kind == kMultisamples)
    {
        // The cast is valid because makeModel chose the type from the same kind.
        sampleModel = static_cast<SampleListModel*>(&model());
        handOverUserNames();
    }
    else
    {
        drumModel = static_cast<DrumSampleListModel*>(&model());
    }
    // The callbacks capture this, which is sound because the chooser owns the model that holds
    // them.
    model().onSelectionChanged = [this](int row)
    {
        // Deselecting reports a negative row, which bankAndNumber would turn into {0, 0}, a sample
        // nobody chose.
        if (row < 0) return;
        if (sampleModel != nullptr && onMultisampleSelected) onMultisampleSelected(sampleModel->getIdentifier(row));
        if (drumModel != nullptr && onDrumSampleSelected) onDrumSampleSelected(drumModel->getIdentifier(row));
    };
    model().onCellDoubleClicked = [this](int, int, const juce::MouseEvent&)
    {
        if (onItemConfirmed) onItemConfirmed();
    };
    model().onReturnKey = [this](int)
    {
        if (onItemConfirmed) onItemConfirmed();
    };

    // Has to follow the pointer set-up, since rebuildModel skips a null model. A virtual call from
    // this constructor runs this class's own version.
    refilter();
    setSize(800, 400);
}

SampleBrowser::~SampleBrowser() = default;

void SampleBrowser::handOverUserNames()
{
    // Called on each refilter, so user names changed in the engine since the last one are picked
    // up.
    if (sampleModel != nullptr && engine != nullptr) sampleModel->setUserMultisampleNames(engine->getUserMultisampleNames());
}

MultisampleFilter SampleBrowser::currentFilter() const
{
    MultisampleFilter filter;
    filter.limitToCategory = false;
    filter.category = -1;
    // The combo id is turned back into a category, so id 5 means category 2. With nothing selected
    // the id is 0 and the category -3, which the drum model answers with an empty list.
    if (filterBox.getSelectedId() != kAllItemId)
    {
        filter.limitToCategory = true;
        filter.category = filterBox.getSelectedId() - kFirstCategoryItemId;
    }
    filter.searchText = searchBox.getText();
    return filter;
}

void SampleBrowser::rebuildModel(const MultisampleFilter& filter)
{
    if (sampleModel != nullptr) sampleModel->rebuild(filter);
    if (drumModel != nullptr) drumModel->rebuild(filter);
}

void SampleBrowser::refilter()
{
    handOverUserNames();
    rebuildModel(currentFilter());
    // After a rebuild the same row number can stand for another sample, so the old highlight is
    // dropped before the table takes in the new row count.
    table.deselectAllRows();
    table.updateContent();
    table.repaint();
}

// Looks for the sample first under the current search text, and rebuilds without that text only if
// it is missing and clearFilters allows it. A sample that is still not found leaves the table with
// no selection.
void SampleBrowser::setSelection(int bank, int number, bool clearFilters)
{
    // A negative number names no sample, and the list, filter and highlight stay as they are.
    if (number < 0) return;
    // A user multisample's parameter holds its slot, the number its row carries.
    const auto find = [&]
    {
        return sampleModel != nullptr ? sampleModel->indexOf({bank, number})
                                      : drumModel->indexOf({bank, number});
    };

    // The category is reset in either case, without a notification, so the list is rebuilt once by
    // the explicit call and not again by the listener.
    filterBox.setSelectedId(kAllItemId, juce::dontSendNotification);
    refilter();
    int row = find();
    if (row < 0 && clearFilters)
    {
        // This filter is built by hand with an empty search, so the search box itself is not
        // changed.
        rebuildModel(MultisampleFilter{false, -1, {}});
        // The table must learn the new row count before a row beyond the old one can be selected.
        table.updateContent();
        row = find();
    }
    // A row selected here is reported through onSelectionChanged like a user's click, unless the
    // model's quiet flag is set.
    selectAndReveal(row);
}

} // namespace zorv::vortan
