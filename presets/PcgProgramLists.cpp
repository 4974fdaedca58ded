/*
 * Draws the rows of one bank as a table and lets the user change the check mark and destination
 * slot of a row. The table points to the caller's vector and the cell components point to single
 * rows in it, so a click writes straight to the row. The vector must therefore outlive the cells
 * and must not be refilled or grown while they are in use.
 */
#include "presets/PcgProgramLists.h"

#include "presets/PresetTables.h"

#include <numeric>

namespace zorv::vortan
{

namespace
{
const juce::Colour kTextColour(0xFFD9EBFA);
const juce::Colour kSelectedRow(62, 69, 74);
const juce::Colour kArrowColour(136, 147, 156);
constexpr int kArrowSpace = 19;
constexpr int kMenuBankStride = 256;
const char* const kNameTitle = "Name";

juce::String slotText(size_t number)
{
    return juce::String::formatted("%03d", static_cast<int>(number));
}
} // namespace

// Destination --------------------------------------------------------------------------------

juce::String DestinationSelector::getText() const
{
    if (row == nullptr || row->destinationBank >= static_cast<size_t>(UserBankList.size())) return {};
    return UserBankList[static_cast<int>(row->destinationBank)] + " " + slotText(row->destinationNumber);
}

void DestinationSelector::paint(juce::Graphics& g)
{
    if (row == nullptr) return;
    g.setFont(font);
    g.setColour(kTextColour);
    g.drawText(getText(), 0, 0, getWidth() - kArrowSpace, getHeight(), juce::Justification::centred, true);
    // The arrow starts where the text area ends. In a cell 120 wide and 21 high it spans x 101 to
    // 109 and y 7 to 14, narrowing to a tip one pixel wide.
    const float a = static_cast<float>(getWidth() - kArrowSpace);
    const float e = static_cast<float>((getHeight() - 7) / 2), h = static_cast<float>((getHeight() + 7) / 2);
    juce::Path arrow;
    arrow.startNewSubPath(a, e);
    arrow.lineTo(a, e + 1.0f);
    arrow.lineTo(a + 3.5f, h);
    arrow.lineTo(a + 4.5f, h);
    arrow.lineTo(a + 8.0f, e + 1.0f);
    arrow.lineTo(a + 8.0f, e);
    arrow.closeSubPath();
    g.setColour(kArrowColour);
    g.fillPath(arrow);
}

// The + 1 keeps id 0 free, which a PopupMenu reports when it is dismissed. USER-B 012 gets 1 * 256
// + 12 + 1 = 269, and the stride leaves a gap between the ids of two banks.
juce::PopupMenu DestinationSelector::makeMenu()
{
    juce::PopupMenu menu;
    for (int bank = 0; bank < UserBankList.size(); ++bank)
    {
        juce::PopupMenu slots;
        for (int number = 0; number < preset_names::kSlotsPerBank; ++number)
            slots.addItem(bank * kMenuBankStride + number + 1, slotText(static_cast<size_t>(number)));
        menu.addSubMenu(UserBankList[bank], slots);
    }
    return menu;
}

void DestinationSelector::applyMenuResult(int id)
{
    // Undoes the id: 269 / 256 gives bank 1, and 269 % 256 - 1 gives number 12. An id in a gap,
    // such as 256, comes out as number -1 and is dropped.
    const int bank = id / kMenuBankStride, number = id % kMenuBankStride - 1;
    if (row == nullptr || id <= 0 || bank >= UserBankList.size() || number < 0 ||
        number >= preset_names::kSlotsPerBank)
        return;
    row->destinationBank = static_cast<size_t>(bank);
    row->destinationNumber = static_cast<size_t>(number);
    repaint();
}

void DestinationSelector::mouseDown(const juce::MouseEvent&)
{
    // The menu is asynchronous and the table may delete this cell component before it closes: the
    // deletion check then dismisses the menu, and the pointer is null in the callback.
    juce::Component::SafePointer<DestinationSelector> self(this);
    makeMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withDeletionCheck(*this),
                             [self](int id) {
                                 if (self != nullptr) self->applyMenuResult(id);
                             });
}

// Lists ----------------------------------------------------------------------------------------

PcgListBase::PcgListBase(const juce::StringArray& columnTitles, std::vector<int> columnWidths)
    : titles(columnTitles), widths(std::move(columnWidths))
{
    setModel(this);
    const int columnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                      juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
    // Column ids start at 1, as JUCE does not allow 0. The width of 50 is provisional; resized
    // sets the real ones.
    for (int i = 0; i < titles.size(); ++i) getHeader().addColumn(titles[i], i + 1, 50, 0, -1, columnFlags);
}

void PcgListBase::paintRowBackground(juce::Graphics& g, int, int, int, bool rowIsSelected)
{
    if (rowIsSelected) g.fillAll(kSelectedRow);
}

juce::String PcgListBase::getCellText(int row, int column) const
{
    if (rows == nullptr || row < 0 || row >= static_cast<int>(rows->size())) return {};
    const PcgImportRow& r = (*rows)[static_cast<size_t>(row)];
    // Goes by title and not by column id, because the ids differ between the lists: Name is 2 in
    // one and 3 in the other. The check box and destination columns fall through to the empty
    // string.
    const juce::String title = titles[column - 1];
    if (title == "Index") return slotText(static_cast<size_t>(row));
    if (title == kNameTitle) return r.name;
    if (title == "Category")
        return preset_names::storedCategoryName(r.isProgram ? preset_names::kProgramMode : preset_names::kCombiMode,
                                                UserBankList[0], r.category)
            .trim();
    return {};
}

void PcgListBase::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (rows == nullptr) return;
    g.setFont(font);
    g.setColour(kTextColour);
    g.drawText(getCellText(row, column), 10, 0, width - 20, height, juce::Justification::centredLeft, true);
}

// With 700 pixels the selectable list has 700 - 410 - 10 = 280 left for the name. If nothing is
// left, JUCE keeps the column's present width.
int PcgListBase::getColumnAutoSizeWidth(int column)
{
    if (column < 1 || column > static_cast<int>(widths.size())) return 0;
    if (titles[column - 1] != kNameTitle) return widths[static_cast<size_t>(column - 1)];
    // The name takes what the other columns leave, less 10.
    return getWidth() - std::accumulate(widths.begin(), widths.end(), 0) - 10;
}

void PcgListBase::resized()
{
    // The base class lays out the table first. Auto-sizing then replaces widths the user has
    // dragged, too.
    juce::TableListBox::resized();
    autoSizeAllColumns();
}

ProgramListBox::ProgramListBox() : PcgListBase({"Index", kNameTitle, "Category"}, {60, 0, 200}) {}

SelectableProgramListBox::SelectableProgramListBox()
    : PcgListBase({"", "Index", kNameTitle, "Category", "Destination"}, {30, 60, 0, 200, 120})
{
}

// JUCE passes in the component the cell used before; it must be returned, or deleted here and
// replaced. It may have served another row, so its row pointer is renewed on each call.
juce::Component* SelectableProgramListBox::refreshComponentForCell(int row, int column, bool,
                                                                   juce::Component* existing)
{
    if (rows == nullptr || row < 0 || row >= static_cast<int>(rows->size()) || (column != 1 && column != 5))
    {
        delete existing;
        return nullptr;
    }
    PcgImportRow* shown = &(*rows)[static_cast<size_t>(row)];
    if (column == 1)
    {
        auto* box = dynamic_cast<juce::ToggleButton*>(existing);
        if (box == nullptr)
        {
            delete existing;
            box = new juce::ToggleButton();
        }
        // Set without notification, because a reused box still has the callback of its former row
        // and would write to that one.
        box->setToggleState(shown->selected, juce::dontSendNotification);
        box->onStateChange = [box, shown] { shown->selected = box->getToggleState(); };
        return box;
    }
    auto* selector = dynamic_cast<DestinationSelector*>(existing);
    if (selector == nullptr)
    {
        delete existing;
        selector = new DestinationSelector(font);
    }
    selector->setRow(shown);
    return selector;
}

} // namespace zorv::vortan
