// The tables of the PCG import's second step: cell texts, column widths, check boxes and the
// destination menu editing the rows.

#include "PresetTestSupport.h"

#include "presets/PcgProgramLists.h"

namespace zorv::vortan
{
namespace
{

// Exercises the import tables without a window: rows from a plain vector go into a list by
// pointer, and cell texts, widths and cell components are asked for directly. The list does not
// copy the rows, so a toggled check box or a picked destination shows up in the vector, which
// therefore has to outlive the list. Rows start selected and aimed at USER-A 000.
std::vector<PcgImportRow> bankOfRows(bool program)
{
    std::vector<PcgImportRow> rows(128);
    for (size_t n = 0; n < rows.size(); ++n)
    {
        rows[n].isProgram = program;
        rows[n].sourceNumber = n;
        rows[n].name = "Piano           ";
        rows[n].category = 4;
    }
    return rows;
}

TEST(PcgProgramLists, ShowTheCellsOfTheirColumns)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<PcgListBase> (*make)();
        // Column ids, one higher in the selectable list because its check box takes column 1. At
        // 980 pixels the plain list's columns add up to 60 + 710 + 200 = 970.
        int index, name, category, nameWidth;
    };
    const Case cases[] = {
        {"the plain list", [] { return std::unique_ptr<PcgListBase>(new ProgramListBox()); }, 1, 2, 3, 710},
        {"the selectable list", [] { return std::unique_ptr<PcgListBase>(new SelectableProgramListBox()); }, 2, 3, 4,
         560}};
    for (bool program : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(juce::String(c.what) + (program ? " of programs" : " of combinations"));
            std::vector<PcgImportRow> rows = bankOfRows(program);
            const std::unique_ptr<PcgListBase> list = c.make();
            EXPECT_EQ(list->getNumRows(), 0);
            list->setRows(&rows);
            EXPECT_EQ(list->getNumRows(), 128);
            EXPECT_EQ(list->getCellText(0, c.index), "000");
            EXPECT_EQ(list->getCellText(127, c.index), "127");
            EXPECT_EQ(list->getCellText(128, c.index), "");
            EXPECT_EQ(list->getCellText(5, c.name), "Piano           ");
            // The same index 4 reads differently for the two kinds, so the text must depend on
            // isProgram.
            EXPECT_EQ(list->getCellText(5, c.category), program ? "Vocal/Airy" : "BrassReed");
            list->setSize(980, 400);
            EXPECT_EQ(list->getHeader().getColumnWidth(c.name), c.nameWidth);
            EXPECT_EQ(list->getHeader().getColumnWidth(c.index), 60);
            EXPECT_EQ(list->getHeader().getColumnWidth(c.category), 200);
        }
}

TEST(PcgProgramLists, CheckBoxesAndDestinationsEditTheRows)
{
    std::vector<PcgImportRow> rows = bankOfRows(true);
    SelectableProgramListBox list;
    list.setRows(&rows);
    EXPECT_EQ(list.getHeader().getColumnWidth(1), 50);

    // Passing no old component makes a new one, which the caller owns.
    std::unique_ptr<juce::Component> box(list.refreshComponentForCell(3, 1, false, nullptr));
    auto* toggle = dynamic_cast<juce::ToggleButton*>(box.get());
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->getToggleState());
    // Synchronous, so the row is already changed when the next line looks.
    toggle->setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(rows[3].selected);
    // Handing in the old component gets the same object back, now bound to row 4, so ownership
    // stays with box.
    EXPECT_EQ(list.refreshComponentForCell(4, 1, false, box.get()), box.get()) << "reused";
    EXPECT_TRUE(toggle->getToggleState()) << "shows row 4";
    EXPECT_EQ(list.refreshComponentForCell(200, 1, false, nullptr), nullptr);
    EXPECT_EQ(list.refreshComponentForCell(4, 2, false, nullptr), nullptr);

    std::unique_ptr<juce::Component> made(list.refreshComponentForCell(7, 5, false, nullptr));
    auto* selector = dynamic_cast<DestinationSelector*>(made.get());
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getText(), "USER-A 000");

    const juce::PopupMenu menu = DestinationSelector::makeMenu();
    juce::StringArray banks;
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& bank = it.getItem();
        banks.add(bank.text);
        ASSERT_NE(bank.subMenu, nullptr);
        juce::StringArray slots;
        for (juce::PopupMenu::MenuItemIterator inner(*bank.subMenu); inner.next();)
        {
            slots.add(inner.getItem().text);
            ids.push_back(inner.getItem().itemID);
            EXPECT_TRUE(inner.getItem().isEnabled && !inner.getItem().isTicked);
        }
        EXPECT_EQ(slots.size(), 128);
        EXPECT_EQ(slots[0], "000");
        EXPECT_EQ(slots[127], "127");
    }
    EXPECT_EQ(banks.joinIntoString(" "), "USER-A USER-B USER-C USER-D");
    EXPECT_EQ(ids.front(), 1);
    // An id is bank * 256 + number + 1: entry 128 of the list is USER-B 000 and gets 256 + 0 + 1 =
    // 257. The added 1 keeps 0 free, which JUCE reports for a dismissed menu.
    EXPECT_EQ(ids[128], 257);
    EXPECT_EQ(ids.back(), 3 * 256 + 128);

    struct Case
    {
        int id;
        const char* shown;
    };
    // The cases run in order on one selector. 269 less 1 is 268, bank 1 and number 12; 0 and 1025,
    // which would be bank 4, must leave the choice as it was.
    for (const Case& c : {Case{256 + 12 + 1, "USER-B 012"}, Case{0, "USER-B 012"}, Case{3 * 256 + 128, "USER-D 127"},
                          Case{4 * 256 + 1, "USER-D 127"}})
    {
        selector->applyMenuResult(c.id);
        EXPECT_EQ(selector->getText(), c.shown) << c.id;
    }
    EXPECT_EQ(rows[7].destinationBank, 3u);
    EXPECT_EQ(rows[7].destinationNumber, 127u);
    EXPECT_TRUE(rows[7].selected);
}

} // namespace
} // namespace zorv::vortan
