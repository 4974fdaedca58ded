#pragma once

// The chooser of a multisample for an oscillator zone or of a drum sample for a drum-kit key:
// the catalogue's multisamples by category, or the engine's drum samples by category and
// expansion board, narrowed by a search text. The item browser popup hosts it.

#include "presets/MultisampleList.h"
#include "ui/browsers/ItemChooser.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zorv::vortan
{

class VortanLibrary;

namespace multisample
{
/** A multisample: bank 0 internal, 1 user, 2..10 expansion boards; the number within it. */
struct Identifier
{
    int bank = 0;
    int number = 0;
};
} // namespace multisample

/** A drum category: 0..14 ranges of the internal drum samples, 15 "RAM", 16..24 the
    expansion boards' whole drum-sample banks. */
struct DrumSampleCategory
{
    std::string name;
    size_t count = 0;
};
inline constexpr int kDrumSampleCategoryCount = 25;
/** Name and count of a drum category; an empty name and no samples outside 0..24. */
DrumSampleCategory getDrumSampleCategory(int index);
/** How many drum samples a sample bank holds (0 for banks without any and outside 0..10). */
int drumSampleBankSize(int bank);

/** The identifier cells: "FACTORY-025", "USER-004", "OPB-PCM03-005". */
juce::String multisampleIdText(int bank, int number);
juce::String drumSampleIdText(int bank, int number);

/** What both sample models share: rows of catalogue entries, found by bank and number. */
class SampleRowsModel : public ItemListModel
{
public:
    int getNumRows() override { return static_cast<int>(rows.size()); }
    const std::vector<MultisampleListEntry>& getRows() const { return rows; }

protected:
    /** The row's bank and number; 0 and 0 outside the list. */
    std::pair<int, int> bankAndNumber(int row) const;
    /** The first row of that bank and number, or -1. */
    int find(int bank, int number) const;

    std::vector<MultisampleListEntry> rows;
};

/** The rows of the multisample catalogue. */
class SampleListModel : public SampleRowsModel
{
public:
    /** Replaces the rows with what the catalogue yields for the filter. */
    void rebuild(const MultisampleFilter& filter);
    /** Hands the names to the process-wide list of user multisamples; the rows stay. */
    void setUserMultisampleNames(const std::vector<std::string>& names);
    /** Bank 0 and number 0 outside the list. */
    multisample::Identifier getIdentifier(int row) const;
    /** The first row of that bank and number, or -1. */
    int indexOf(const multisample::Identifier& identifier) const;

    juce::String cellText(int row, int columnId) const override;
};

/** The rows of the engine's drum samples. */
class DrumSampleListModel : public SampleRowsModel
{
public:
    struct DrumSampleIdentifier
    {
        int bank = 0;
        int number = 0;
    };

    /** The engine names the drum samples; without one the list stays empty. */
    explicit DrumSampleListModel(VortanLibrary* engine);

    /** Every non-empty bank in bank and number order, or only the filter's category; names
        that contain the search text, without regard to case. */
    void rebuild(const MultisampleFilter& filter);
    DrumSampleIdentifier getIdentifier(int row) const;
    int indexOf(const DrumSampleIdentifier& identifier) const;

    juce::String cellText(int row, int columnId) const override;

private:
    void appendRange(int bank, int first, int count, int category, const juce::String& search);

    VortanLibrary* engine;
};

class SampleBrowser : public ItemChooser
{
public:
    static constexpr int kMultisamples = 0;
    static constexpr int kDrumSamples = 1;

    /** kind 0 multisamples, any other drum samples. Filled, with "All" chosen. */
    SampleBrowser(VortanLibrary* engine, int kind);
    ~SampleBrowser() override;

    /** Shows and selects the sample (a user multisample by its slot); with clearFilters
        an entry the search hides is looked up in the whole list. A negative number does
        nothing. The selection is reported like a click. */
    void setSelection(int bank, int number, bool clearFilters);
    void refilter() override;

    std::function<void(const multisample::Identifier&)> onMultisampleSelected;
    std::function<void(const DrumSampleListModel::DrumSampleIdentifier&)> onDrumSampleSelected;
    std::function<void()> onItemConfirmed;

    bool isDrumSampleKind() const { return kind != kMultisamples; }
    /** The model of the browser's kind; the other is null. */
    SampleListModel* getSampleListModel() const { return sampleModel; }
    DrumSampleListModel* getDrumSampleListModel() const { return drumModel; }

private:
    static std::unique_ptr<ItemListModel> makeModel(VortanLibrary* engine, int kind);
    MultisampleFilter currentFilter() const;
    void rebuildModel(const MultisampleFilter& filter);
    void handOverUserNames();

    VortanLibrary* engine;
    int kind;
    SampleListModel* sampleModel = nullptr;
    DrumSampleListModel* drumModel = nullptr;
};

} // namespace zorv::vortan
