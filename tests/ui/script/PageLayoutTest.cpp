// What the page script shows in each view of the editor: for every "Mode" state, every page of
// the program and of timbres 1 and 8, the settings pages, the effect and arpeggiator sub-pages
// and a popup, the shown controls lie inside the editor and their container, have a size, do
// not overlap where they take clicks and are bound to the mode shown; a snapshot of each view
// is written to build/snapshots/ui_script. A few views at scale 0.5 are compared with committed
// references; VORTAN_RENEW_UI_REFERENCES=1 renews them (see Renew below).

#include "ui/script/PageScriptSupport.h"

#include "ui/browsers/ItemBrowser.h"
#include "ui/controls/ControlTestSupport.h"
#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSLabel.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/NameFolding.h"
#include "ui/support/UiTestSupport.h"

#include <cstdlib>
#include <map>
#include <set>

namespace zorv::vortan::test
{
namespace
{

// One picture of the editor to bring up: show() applies the states in list order, and the name
// labels failures and names the snapshot file. otherMode goes to layoutFaults as the mode whose
// controls must not turn up in this view.
struct View
{
    juce::String name;
    // Each list built in views() starts with "Mode", so the page and sub-page states that follow
    // are set with the mode already in place.
    std::vector<std::pair<juce::String, juce::String>> states; // group, state, in order
    juce::String otherMode;                                      // "prog", "combi" or none
};

// Builds 58 views afresh on each call: 7 modes, 24 pages (8 for the program and 8 for each of two
// timbres), 3 settings pages, 18 effect and 5 arpeggiator sub-pages, and one popup. Names have to
// stay unique, since two views with the same name would write the same snapshot. Three of them are
// also looked up by name in aFewViewsMatchTheirReferences.
std::vector<View> views()
{
    std::vector<View> list;
    const char* modes[] = {"Prog", "Combi", "BrowserCombi", "BrowserProg", "GlobalCombi", "GlobalProg",
                           "BrowserCombiTimbre"};
    for (const char* mode : modes)
    {
        const juce::String m(mode);
        // "Combi" is tested before "Global", so "GlobalCombi" gets "prog" and only "GlobalProg"
        // ends with no other mode. "Prog" and "BrowserProg" fall through to "combi". The test is
        // case-sensitive.
        list.push_back({"mode_" + m, {{"Mode", m}}, m.contains("Combi") ? "prog" : m.contains("Global") ? "" : "combi"});
    }
    const char* pages[] = {"easy", "osc", "pitch", "filter", "amp", "lfo", "fx", "arp"};
    for (const char* page : pages)
    {
        list.push_back({juce::String("prog_") + page, {{"Mode", "Prog"}, {"Page", page}}, "combi"});
        for (const char* timbre : {"1", "8"})
            list.push_back({juce::String("combi_") + page + "_timbre" + timbre,
                            {{"Mode", "Combi"}, {"CombiViewMode", "Pages"}, {"Page", page},
                             {"Timbre", juce::String("Timbre") + timbre}},
                            "prog"});
    }
    // These views name neither a page nor a timbre. As show() resets only the popup group, those
    // groups are left to whatever the views before them set.
    for (const char* settings : {"settings", "midifilter", "zones"})
        list.push_back({juce::String("combisettings_") + settings,
                        {{"Mode", "Combi"}, {"CombiViewMode", "Settings"}, {"CombiSettingsPages", settings}},
                        "prog"});
    for (const char* sub : {"Routing", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "MFX1", "MFX2", "MasterEQ"})
    {
        list.push_back({juce::String("prog_fx_") + sub, {{"Mode", "Prog"}, {"Page", "fx"}, {"ProgFxPage", sub}}, "combi"});
        list.push_back({juce::String("combi_fx_") + sub,
                        {{"Mode", "Combi"}, {"CombiViewMode", "Pages"}, {"Page", "fx"}, {"CombiFxPage", sub}}, "prog"});
    }
    for (const char* sub : {"Overview", "Detail"})
        list.push_back({juce::String("prog_arp_") + sub, {{"Mode", "Prog"}, {"Page", "arp"}, {"ProgArpPage", sub}},
                        "combi"});
    for (const char* sub : {"Overview", "ArpADetail", "ArpBDetail"})
        list.push_back({juce::String("combi_arp_") + sub,
                        {{"Mode", "Combi"}, {"CombiViewMode", "Pages"}, {"Page", "arp"}, {"CombiArpPage", sub}},
                        "prog"});
    // The popup's state comes after the mode because show() has just switched the popup group off;
    // this entry switches it on again for this view alone.
    list.push_back({"popup_drumsample_timbre3_high",
                    {{"Mode", "Combi"}, {"ui_states_popups", "ui_state_drumsample_combi_timbre_3_high"}}, ""});
    return list;
}

// One editor serves the suite (opening one runs the whole script); each test sets the views it
// looks at.
class PageLayout : public UiTest
{
protected:
    // The processor has to exist before the editor is built on it, and the mode parameter is set
    // first so that the script already runs with it. setValue takes the normalised value, so 1.0f
    // is the top of the parameter's range.
    static void SetUpTestSuite()
    {
        ProductProcessor::create();
        productProcessor().findParameter("mode")->setValue(1.0f);
        shared() = std::make_unique<PageScriptEditor>(productProcessor());
    }
    // The reverse of the set-up: a JUCE editor must be gone before the processor it was made for.
    static void TearDownTestSuite()
    {
        shared().reset();
        ProductProcessor::release();
    }
    // Owns the suite's editor in a function-local static, which starts out null. The pointer is
    // returned by reference so that set-up can fill it and tear-down can reset it.
    static std::unique_ptr<PageScriptEditor>& shared()
    {
        static std::unique_ptr<PageScriptEditor> instance;
        return instance;
    }
    // The editor carries its states over from the test before, so the mode and the popup group are
    // put back to a known start. Other groups, such as "Page", keep their last state; a test that
    // depends on one has to set it.
    void SetUp() override
    {
        UiTest::SetUp();
        editor = shared().get();
        editor->setUIState("Mode", "Prog");
        editor->setUIState("ui_states_popups", "off");
    }
    // Messages still queued by this test are handled here, so that they do not run in the middle
    // of the next test on the same editor.
    void TearDown() override
    {
        deliverMessages();
        UiTest::TearDown();
    }
    // Popups are closed first, otherwise the one opened by an earlier view would still lie over
    // this one. Neither update() nor deliverMessages() is called here; a caller that needs
    // parameter changes or queued work to show has to do both itself.
    void show(const View& view)
    {
        editor->setUIState("ui_states_popups", "off");
        for (const auto& [group, state] : view.states) editor->setUIState(group, state);
    }
    /** A click as the mouse gives it: the control's own handlers and the action listener. */
    void press(juce::Component& control)
    {
        // The handlers are called directly, so JUCE does not pass the event on to listeners and
        // the action listener needs its own calls. The control comes first in both halves of the
        // click. The point is in the control's own coordinates.
        const juce::Point<int> centre = control.getLocalBounds().getCentre();
        const juce::MouseEvent event = mouseEvent(control, centre);
        control.mouseDown(event);
        editor->getActionListener()->mouseDown(event);
        control.mouseUp(event);
        editor->getActionListener()->mouseUp(event);
    }
    // Keeps the order of the candidates. An id that no control has is dropped just like a hidden
    // one, so an empty result does not prove that the control exists.
    juce::StringArray shownIds(const juce::StringArray& candidates)
    {
        juce::StringArray shown;
        for (const juce::String& id : candidates)
            if (juce::Component* c = editor->findControl(id); c != nullptr && isShownWithin(*c, *editor->getContentComponent()))
                shown.add(id);
        return shown;
    }

    // The checks are members called from a few TEST_F bodies, so several of them share one set-up.
    // A failed ASSERT inside one leaves only that check; the body goes on with the next.
    void everyViewLiesInside();
    void aFewViewsMatchTheirReferences();
    void opensAtTheBaseSizeWithTheFirstPageSelectorOn();
    void everyModeShowsExactlyOneTopScreen();
    void aPageTabClosesAnOpenBrowser();
    void aDrumSampleBrowserIsTitledByTimbreAndZone();
    void theGlobalScalesShowTheRangeTheirBoxesChoose();
    void everyRegisteredTypeIsMadeOrTabled();
    void everyCaptionFitsItsBoxAndIsReadableAtTheFirstOpenSize();
    // Not owned: points at the shared editor and is set anew in SetUp for each test object.
    PageScriptEditor* editor = nullptr;
};

// Uses EXPECT and goes on after a fault, so one run reports the faults of all views. The snapshot
// is written either way, which leaves a picture of a faulty view to look at.
void PageLayout::everyViewLiesInside()
{
    for (const View& view : views())
    {
        SCOPED_TRACE(view.name.toStdString());
        show(view);
        const juce::StringArray faults = layoutFaults(*editor, view.otherMode);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString("\n");
        writeSnapshot(*editor, view.name, 0.5f);
    }
}

/** The share of 10 x 10 blocks whose mean colour differs by more than 24 in a channel; 1 when
    the sizes differ. */
double differingBlocks(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds()) return 1.0;
    int blocks = 0, differing = 0;
    // Only whole blocks count: in a picture 905 pixels wide the last 5 columns are not compared,
    // and the same goes for left-over rows.
    for (int by = 0; by + 10 <= a.getHeight(); by += 10)
        for (int bx = 0; bx + 10 <= a.getWidth(); bx += 10)
        {
            // First index is the picture (0 for a, 1 for b), second the channel in the order red,
            // green, blue.
            int sum[2][3] = {};
            for (int y = by; y < by + 10; ++y)
                for (int x = bx; x < bx + 10; ++x)
                    for (int i = 0; i < 2; ++i)
                    {
                        const juce::Colour c = (i == 0 ? a : b).getPixelAt(x, y);
                        sum[i][0] += c.getRed();
                        sum[i][1] += c.getGreen();
                        sum[i][2] += c.getBlue();
                    }
            ++blocks;
            // The sums cover 100 pixels, so a mean difference of 24 is a sum difference of 2400;
            // exactly 2400 still counts as equal. Averaging lets small shifts in the edges of
            // glyphs pass while a moved or missing control shows.
            for (int ch = 0; ch < 3; ++ch)
                if (std::abs(sum[0][ch] - sum[1][ch]) > 24 * 100)
                {
                    ++differing;
                    // A block counts once, however many of its channels differ; otherwise the
                    // share could go above 1.
                    break;
                }
        }
    // Pictures smaller than one block, empty ones included, have nothing to compare and count as
    // wholly different rather than as a match.
    return blocks == 0 ? 1.0 : static_cast<double>(differing) / blocks;
}

// Renew after an intended change of the frame, the pages or the pictures:
//   VORTAN_RENEW_UI_REFERENCES=1 build/vortan_ui_tests --gtest_filter=PageLayout.AFewViewsMatchTheirReferences
void PageLayout::aFewViewsMatchTheirReferences()
{
    // Only the presence of the variable matters: setting it to 0 renews the references too.
    const bool renew = std::getenv("VORTAN_RENEW_UI_REFERENCES") != nullptr;
    const juce::File folder(VORTAN_UI_SCRIPT_REFERENCES);
    for (const View& view : views())
    {
        // These names must match those made in views(); a view renamed there would drop out of the
        // comparison without a failure.
        if (view.name != "mode_BrowserProg" && view.name != "combi_fx_IFX3" && view.name != "mode_GlobalCombi") continue;
        SCOPED_TRACE(view.name.toStdString());
        show(view);
        const juce::Image shown = writeSnapshot(*editor, view.name, 0.5f);
        const juce::File file = folder.getChildFile(view.name + ".png");
        if (renew)
        {
            folder.createDirectory();
            // A JUCE FileOutputStream opens an existing file at its end, so without the delete the
            // new picture would be appended after the old one and loading would still give the
            // old.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(shown, out);
            // A renewing run compares nothing, so it takes a second run without the variable to
            // check the new references.
            continue;
        }
        const juce::Image reference = juce::ImageFileFormat::loadFrom(file);
        ASSERT_TRUE(reference.isValid()) << "no reference " << file.getFullPathName();
        // Up to 3 % of the blocks may differ. For a picture of 900 x 600 pixels that is 5400
        // blocks, so 161 differing ones pass and 162 fail.
        EXPECT_LT(differingBlocks(shown, reference), 0.03)
            << "build/snapshots/ui_script/" << view.name << ".png against " << file.getFullPathName();
        // The counter-check for the tolerance: a picture of one view held against the reference of
        // another has to exceed the same 3 %, or the comparison above would accept nearly
        // anything.
        if (view.name == "mode_BrowserProg")
        {
            EXPECT_GT(differingBlocks(shown, juce::ImageFileFormat::loadFrom(folder.getChildFile("mode_GlobalCombi.png"))),
                      0.03)
                << "the tolerance tells two views apart";
        }
    }
}

void PageLayout::opensAtTheBaseSizeWithTheFirstPageSelectorOn()
{
    // An editor opened before left its page in the kept states; the first opening has none.
    const auto kept = productProcessor().uiStateMemory;
    // The kept states are emptied only while the fresh editor is built. They are put back before
    // the first assertion, so a failed ASSERT that leaves the function cannot leave them empty for
    // later tests.
    productProcessor().uiStateMemory.clear();
    PageScriptEditor fresh(productProcessor());
    productProcessor().uiStateMemory = kept;
    EXPECT_EQ(fresh.getBaseWidth(), 1800);
    EXPECT_EQ(fresh.getBaseHeight(), 1200);
    for (int p = 0; p < 8; ++p)
    {
        auto* selector = fresh.find<juce::Button>("page_selector_" + juce::String(p));
        ASSERT_NE(selector, nullptr) << p;
        EXPECT_EQ(selector->getParentComponent(), fresh.getContentComponent()) << "a direct child";
        EXPECT_EQ(selector->getRadioGroupId(), 1);
        // The eight tabs stand edge to edge: the first starts at x 998, the last at 998 + 86 * 7 =
        // 1600 and ends at 1686, inside the base width of 1800.
        EXPECT_EQ(selector->getBounds(), juce::Rectangle<int>(998 + 86 * p, 248, 86, 35));
        EXPECT_EQ(selector->getToggleState(), p == 0) << p;
    }
}

void PageLayout::everyModeShowsExactlyOneTopScreen()
{
    for (const char* mode : {"Prog", "Combi", "BrowserCombi", "BrowserProg", "GlobalCombi", "GlobalProg",
                             "BrowserCombiTimbre"})
    {
        editor->setUIState("Mode", mode);
        const juce::StringArray shown = shownIds({"container_topscreenprog", "container_topscreencombi"});
        EXPECT_EQ(shown.size(), 1) << mode << ": " << shown.joinIntoString(", ");
        // With nothing shown, shown[0] is an empty string, as a JUCE StringArray allows an index
        // out of range, so the loop goes on. Both sides must agree: "GlobalCombi" needs
        // container_topscreencombi, "GlobalProg" the other one.
        EXPECT_EQ(shown[0].contains("combi"), juce::String(mode).contains("Combi")) << mode;
    }
}

void PageLayout::aPageTabClosesAnOpenBrowser()
{
    // What BROWSER does in program mode.
    editor->runNamedAction("turn_off_page_selectors");
    editor->setUIState("Mode", "BrowserProg");
    // Without this the later check that the browser is gone would also pass if it had never
    // opened.
    ASSERT_EQ(shownIds({"vortanProgramBrowser"}).size(), 1);

    // Selectors count from 0, so number 3 is the fourth page: easy, osc, pitch, filter.
    auto* tab = editor->find<juce::Button>("page_selector_3");
    ASSERT_NE(tab, nullptr);
    press(*tab);
    // stateOf is compared with names in capitals, although the states are set as "Prog" or
    // "BrowserProg".
    EXPECT_EQ(editor->stateOf("Mode"), "PROG");
    EXPECT_EQ(editor->stateOf("Page"), "FILTER");
    EXPECT_TRUE(shownIds({"vortanProgramBrowser"}).isEmpty());
    juce::Component* page = editor->findComponentByPath("container_prog/container_filter");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(isShownWithin(*page, *editor->getContentComponent()));
    EXPECT_TRUE(tab->getToggleState());
}

void PageLayout::aDrumSampleBrowserIsTitledByTimbreAndZone()
{
    auto* browser = editor->find<ItemBrowser>("drumsamples_3_high");
    if (browser == nullptr) return; // until the script places the drum-sample popups
    // The timbre and zone in the state's name, 3 and high, are the ones the browser's id carries
    // and its title has to spell out.
    editor->setUIState("ui_states_popups", "ui_state_drumsample_combi_timbre_3_high");
    ASSERT_TRUE(isShownWithin(*browser, *editor->getContentComponent()));
    EXPECT_TRUE(browser->getTitleLabel().getText().contains("TIMBRE 3 - HIGH")) << browser->getTitleLabel().getText();
}

void PageLayout::theGlobalScalesShowTheRangeTheirBoxesChoose()
{
    editor->setUIState("Mode", "GlobalProg");
    auto* octaves = editor->find<juce::ComboBox>("user_oct_scale_combo");
    auto* notes = editor->find<juce::ComboBox>("user_all_scale_combo");
    ASSERT_NE(octaves, nullptr);
    ASSERT_NE(notes, nullptr);
    // The second box splits the 128 MIDI notes into ranges of 12: ten full ones make 120, and an
    // eleventh holds the remaining 8.
    EXPECT_EQ(octaves->getNumItems(), 16);
    EXPECT_EQ(notes->getNumItems(), 11);

    // Lists the scale parameters whose bound control is visible at the moment of the call, so it
    // has to run after the boxes are set. A parameter bound to two shown controls would be listed
    // twice and upset the count below.
    auto shownScaleIds = [&] {
        juce::StringArray ids;
        for (const auto& [index, binding] : editor->getParameterBindings())
            if (isShownWithin(*binding.control, *editor->getContentComponent()))
                if (DSPParameter* p = editor->getProcessor().getDSPParameter(index);
                    p != nullptr && p->getParameterIDRef().contains("_scale_"))
                    ids.add(p->getParameterIDRef());
        ids.sort(false);
        return ids;
    };
    // Item ids start at 1, so id 4 picks octave 03 and id 11 the last range. The synchronous
    // notification runs the box's listeners before the call returns, so the visible controls can
    // be read straight away.
    octaves->setSelectedId(4, juce::sendNotificationSync);
    notes->setSelectedId(11, juce::sendNotificationSync);
    const juce::StringArray shown = shownScaleIds();
    // Twelve notes of the chosen octave plus the eight notes, C9 to G9, of the short last range.
    EXPECT_EQ(shown.size(), 12 + 8) << shown.joinIntoString(" ");
    EXPECT_TRUE(shown.contains("global_user_octave_scale_03_a#"));
    EXPECT_TRUE(shown.contains("global_user_all_notes_scale_g9"));
    EXPECT_FALSE(shown.contains("global_user_octave_scale_00_c"));

    // The native side renames the note labels for the octave shown; the last range ends at G9.
    const char* expected[] = {"C9", "C#9", "D9", "D#9", "E9", "F9", "F#9", "G9", "", "", "", ""};
    const char* ids[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
    // All twelve labels must exist even in the short range; the four past G9 are expected to be
    // blank, not missing.
    for (int k = 0; k < 12; ++k)
    {
        auto* noteLabel = editor->find<juce::Label>(juce::String("global_allscale_label_") + ids[k]);
        ASSERT_NE(noteLabel, nullptr) << ids[k];
        EXPECT_EQ(noteLabel->getText(), expected[k]) << ids[k];
    }
}

void PageLayout::everyRegisteredTypeIsMadeOrTabled()
{
    // Type names the script really placed, folded so that different spellings of one type meet.
    // The registry's names are looked up below as they stand, so they have to be in folded form
    // already.
    std::set<juce::String> made;
    auto note = [&](juce::Component* c) {
        if (auto* base = dynamic_cast<JSControlBase*>(c); base != nullptr && base->getDescriptor() != nullptr)
            made.insert(foldName(base->getDescriptor()->getProperty("type").toString()));
    };
    // Both lists are needed: a control bound to no parameter is not among the bindings.
    for (const ControlRecord& record : editor->getUnboundControls()) note(record.control);
    for (const auto& [index, binding] : editor->getParameterBindings()) note(binding.control);

    // The generic suite's table: the first string of each case.
    const juce::File table = juce::File(VORTAN_UI_SCRIPT_SOURCES).getChildFile("../../../tests/ui/controls/GenericControlsTest.cpp");
    // The other suite's source is read as plain text. A case is found only if its line begins with
    // {" after the indent, and its type is the text up to the next quote. A file that cannot be
    // read gives no names, and types that only it covers are then reported as missing.
    juce::StringArray lines;
    lines.addLines(table.loadFileAsString());
    std::set<juce::String> tabled;
    for (const juce::String& line : lines)
        if (line.trimStart().startsWith("{\"")) tabled.insert(foldName(line.fromFirstOccurrenceOf("{\"", false, false).upToFirstOccurrenceOf("\"", false, false)));

    // The types only the generated pages place, each due once the block that places it is built.
    const std::map<juce::String, juce::String> ofPages = {
        {"amp_eg", "*/easy"},         {"filter_eg", "*/easy"},    {"pitch_eg", "*/pitch"},
        {"filter_editor", "*/filter"}, {"wave_form_view", "*/lfo"}, {"hpf_knob", "*/easy"},
        {"arp_editor", "prog/arp"},    {"drumkit_editor", "*/osc"}, {"item_browser", "popups"},
        {"item_display", "*/easy"},    {"validating_value_display", "*/osc"}, {"effect_combobox", "*/easy"}};
    // A type that is not in the map is due at once; one that is becomes due when the script
    // contains its start marker, so "item_browser" waits for the line "// start popups". The line
    // end in the search keeps a longer block name from matching.
    auto due = [&](const juce::String& type) {
        const auto block = ofPages.find(type);
        return block == ofPages.end() || pageScript().contains("// start " + block->second + "\n");
    };
    juce::StringArray missing;
    juce::StringArray all = ControlTypeRegistry::getControlTypeNames();
    all.addArray(ControlTypeRegistry::getMultiParameterControlTypeNames());
    // A type is reported only if neither source has it, it is due, and it is not one of the
    // "test_" types.
    for (const juce::String& type : all)
        if (made.count(type) == 0 && tabled.count(type) == 0 && !type.startsWith("test_") &&
            due(type))
            missing.add(type);
    EXPECT_TRUE(missing.isEmpty()) << "neither the script nor the generic table makes: " << missing.joinIntoString(", ");
}

/** The height of a capital of the font, from the outline of "H". */
float capHeightOf(const juce::Font& font)
{
    // The outline gives the height of the drawn letter itself; the font's own height also takes in
    // the room above and below it.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, "H", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath(outline);
    return outline.getBounds().getHeight();
}

void PageLayout::everyCaptionFitsItsBoxAndIsReadableAtTheFirstOpenSize()
{
    // Below 7 screen pixels of capital height a text cannot be read; a 1080-line display is
    // the smallest common one, and the editor opens there at the size it fits.
    constexpr float kReadableCapitals = 7.0f;
    // Asks the editor's own choice of size, so the check follows the size table. The assertion
    // after it pins the result: at 0.8 a capital needs 7 / 0.8 = 8.75 layout pixels to be
    // readable.
    const int index = VortanPluginAudioProcessorEditor::firstOpenSizeIndex({0, 0, 1920, 1080});
    const float scale = VortanPluginAudioProcessorEditor::scaleEntries()[static_cast<size_t>(index)].scale();
    ASSERT_NEAR(scale, 0.8f, 1e-6f) << "the first-open size of a 1080-line display";
    // The content is drawn through the scale as a whole: a text's screen size is its size in
    // the layout times the scale.
    int captions = 0;
    for (const View& view : views())
    {
        SCOPED_TRACE(view.name.toStdString());
        show(view);
        editor->update();
        deliverMessages();
        // A label takes a text given while it was hidden when it next paints.
        juce::Component& content = *editor->getContentComponent();
        // The picture is thrown away; only the painting matters, and the small scale keeps it
        // cheap for so many views.
        content.createComponentSnapshot(content.getLocalBounds(), true, 0.25f);
        juce::StringArray faults;
        forEachDescendant(
            *editor->getContentComponent(),
            [&](juce::Component& c)
            {
                // Blank and hidden labels are passed over and not counted, so the total below
                // stands for texts a user would see.
                auto* label = dynamic_cast<JSLabel*>(&c);
                if (label == nullptr || label->getText().trim().isEmpty() ||
                    !isShownWithin(*label, *editor->getContentComponent()))
                    return;
                ++captions;
                const juce::Font font = label->getFont();
                // The room left for text is the label without its border, not its full bounds.
                const juce::Rectangle<int> area =
                    label->getBorderSize().subtractedFrom(label->getLocalBounds());
                const juce::String name = "\"" + label->getText() + "\" " + c.getComponentID() + " " +
                                          boundsWithin(c, *editor->getContentComponent()).toString();
                // A capital 8 pixels high in the layout comes to 6.4 on screen and is a fault; one
                // of 9 comes to 7.2 and passes.
                const float cap = capHeightOf(font) * scale;
                if (cap < kReadableCapitals)
                    faults.add(name + ": capitals " + juce::String(cap, 2) + " px high");
                // Text and box are both measured in layout pixels, as the scale acts on them
                // alike. The width is that of the whole text on one line, so a text that only fits
                // when wrapped is a fault. A label can be reported here and for its capitals as
                // well.
                if (font.getStringWidthFloat(label->getText()) > static_cast<float>(area.getWidth()) ||
                    font.getHeight() > static_cast<float>(area.getHeight()))
                    faults.add(name + ": its text (" +
                               juce::String(font.getStringWidthFloat(label->getText()), 1) + " x " +
                               juce::String(font.getHeight(), 1) + ") overflows its box");
            });
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString("\n");
    }
    // Guards against an empty pass: if no labels were shown, the loop would find no faults either.
    EXPECT_GT(captions, 1000) << "the views show their captions";
}

TEST_F(PageLayout, EveryViewLiesInsideTheEditorWithoutOverlapsAndAFewMatchTheirReferences)
{
    everyViewLiesInside();
    aFewViewsMatchTheirReferences();
}

// The six checks run on one set-up, so each starts with the states the one before left and sets
// the mode or popup it needs itself. The traces tell which check a failure belongs to.
TEST_F(PageLayout, TheNamesTheNativeSideReliesOnAndTheEdgeCasesHold)
{
    {
        SCOPED_TRACE("base size and first page selector");
        opensAtTheBaseSizeWithTheFirstPageSelectorOn();
    }
    {
        SCOPED_TRACE("one top screen per mode");
        everyModeShowsExactlyOneTopScreen();
    }
    {
        SCOPED_TRACE("a page tab closes the browser");
        aPageTabClosesAnOpenBrowser();
    }
    {
        SCOPED_TRACE("drum-sample browser title");
        aDrumSampleBrowserIsTitledByTimbreAndZone();
    }
    {
        SCOPED_TRACE("global scales");
        theGlobalScalesShowTheRangeTheirBoxesChoose();
    }
    {
        SCOPED_TRACE("control types");
        everyRegisteredTypeIsMadeOrTabled();
    }
}

TEST_F(PageLayout, EveryCaptionFitsItsBoxAndIsReadableAtTheFirstOpenSizeOfA1080LineDisplay)
{
    everyCaptionFitsItsBoxAndIsReadableAtTheFirstOpenSize();
}

} // namespace
} // namespace zorv::vortan::test
