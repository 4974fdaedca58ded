// The effect editor and the master equaliser editor on a real processor's parameters: menus,
// writes, the change dispatch, the timer behaviour of types 008 and 042, and snapshots.

#include "ui/editors/EffectEditor.h"
#include "ui/editors/MasterEqEditor.h"

#include "effects/framework/EffectCatalogue.h"
#include "engine/core/VortanLibrary.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/editors/EditorTestResources.h"
#include "ui/controls/ControlTestSupport.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace zorv::vortan
{
namespace
{

using test::ProductProcessor;

DSPParameter& byId(const juce::String& id)
{
    DSPParameter* p = ProductProcessor::get().findParameter(id);
    if (p == nullptr) ADD_FAILURE() << "no parameter " << id;
    return *p;
}


// Tests address these parameters by position, so the order is fixed: 0 to 2 are the gains, 3 to 5
// the fc values, 6 the mid q, 7 and 8 the low and high dmod, and 9 the control channel.
juce::StringArray masterEqIds(const juce::String& prefix)
{
    juce::StringArray ids;
    for (const char* suffix : {"_master_eq_low_gain", "_master_eq_mid_gain", "_master_eq_high_gain",
                               "_master_eq_low_fc", "_master_eq_mid_fc", "_master_eq_high_fc", "_master_eq_mid_q",
                               "_master_eq_low_dmod", "_master_eq_high_dmod"})
        ids.add(prefix + suffix);
    // This id keeps its "combi" prefix whatever `prefix` is, so masterEqIds("prog") also ends in
    // combi_master_eq_control_channel. The program page gets the id bound but shows no choice box
    // for it.
    ids.add("combi_master_eq_control_channel");
    return ids;
}

// The result keeps the order of `ids`, so an index into the id list is also valid in the returned
// list.
std::vector<DSPParameter*> parametersOf(const juce::StringArray& ids)
{
    std::vector<DSPParameter*> list;
    for (const juce::String& id : ids) list.push_back(&byId(id));
    return list;
}

// Effect column n is found at index n + 1 where the tests below index this list: column 8 of a
// slot is slot[9].
std::vector<DSPParameter*> slotParameters(const juce::String& prefix)
{
    return parametersOf(test::effectSlotIds(prefix));
}

float plainOf(const juce::String& id)
{
    return byId(id).getPlainValue();
}

/** A script line placing a control of `type` over the main screen, bound to `ids`. */
juce::String placement(const juce::String& type, const juce::String& componentId, const juce::StringArray& ids,
                       int timbreIndex = 0)
{
    // The separator goes in front of each id but the first, so the ids a and b give "a", "b" with
    // no trailing comma, and an empty list gives an empty pair of brackets.
    juce::String list;
    for (const juce::String& id : ids) list << (list.isEmpty() ? "" : ", ") << "\"" << id << "\"";
    // timbreIndex is written only when it is not zero, so a default placement leaves the property
    // unset instead of setting it to 0.
    return "JSObject.addControl({\"type\": \"" + type + "\", \"component_id\": \"" + componentId +
           "\", \"x\": 0, \"y\": 0, \"width\": " + juce::String(kEffectPageWidth) +
           ", \"height\": " + juce::String(kEffectPageHeight) +
           (timbreIndex != 0 ? ", \"timbreIndex\": " + juce::String(timbreIndex) : juce::String()) +
           ", \"param_identifier\": [" + list + "]});\n";
}

// One processor serves the whole suite, so parameter values outlive a single test and each test
// writes the values it depends on. The fixture object, and with it the editors, is destroyed after
// each test and so before TearDownTestSuite releases the processor.
class EffectEditorTest : public test::UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }

    /** An editor running `script`, with the product's font and no fallback page. */
    std::unique_ptr<test::TestEditor> editorRunning(const juce::String& script)
    {
        // The fallback switch and the font are set before initialise(), so that start-up already
        // finds them.
        auto editor = std::make_unique<test::TestEditor>(ProductProcessor::get(), script);
        editor->suppressFallback = true;
        editor->fontSource["Jost-400-Book.ttf"] = fonts.getFont("Jost-400-Book.ttf");
        editor->initialise();
        return editor;
    }

    /** A shown effect editor placed by a script on a slot whose type is set first, as a program
        change would. */
    EffectEditor& editorFor(const juce::String& prefix, int type)
    {
        // The type has to be stored before the editor exists: the page is then built for it at
        // once, and tests can read labels and boxes without dispatching a change first.
        writePageValue(byId(prefix + "_effect_type"), static_cast<float>(type));
        editors.push_back(editorRunning(placement("effect_editor", "fx", test::effectSlotIds(prefix))));
        auto* editor = editors.back()->find<EffectEditor>("fx");
        // The function returns a reference, so it can't use the ASSERT macros, which need a void
        // function. The exception ends the test before a null pointer is used.
        if (editor == nullptr) throw std::runtime_error("no effect editor placed");
        editor->setVisible(true);
        return *editor;
    }

    // Unlike editorFor, this writes no parameter and leaves visibility alone, so values that the
    // page must show at build are written by the test beforehand. A timbreIndex of 1 gives the
    // page without labels.
    MasterEqEditor& masterEqFor(const juce::String& prefix, int timbreIndex = 0)
    {
        editors.push_back(editorRunning(placement("master_eq_editor", "eq", masterEqIds(prefix), timbreIndex)));
        auto* page = editors.back()->find<MasterEqEditor>("eq");
        if (page == nullptr) throw std::runtime_error("no master EQ page placed");
        return *page;
    }

    // Looks the display up by parameter id, not by position, and returns null when the page shows
    // no display for it. The pointer belongs to the page and lasts only until the page is rebuilt.
    static const VortanValueDisplay* displayOf(const EffectEditor& editor, const juce::String& id)
    {
        for (const auto& d : editor.getPageValueDisplays())
            if (d->getParameter()->getParameterID() == id) return d.get();
        return nullptr;
    }

    test::EmbeddedFontResources fonts;
    // Keeps each placed editor alive until the test ends, so one test can work with several pages.
    // Growing the vector moves the pointers and not the editors, so references returned earlier by
    // editorFor and masterEqFor stay valid.
    std::vector<std::unique_ptr<test::TestEditor>> editors;
};

TEST_F(EffectEditorTest, TheTypeMenuHoldsNoEffectThenTheSixCategories)
{
    auto& editor = editorFor("prog_ifx1", 0);
    // The iterator does not descend into submenus by default, so the outer loop sees only "No
    // Effect" and the category entries. Each submenu is walked by an iterator of its own.
    juce::PopupMenu::MenuItemIterator it(*editor.getTypeSelector().getRootMenu());
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, 1);
    EXPECT_EQ(it.getItem().text, "000: No Effect");
    EXPECT_EQ(it.getItem().subMenu, nullptr);
    size_t category = 0;
    while (it.next())
    {
        // Stops before the table is indexed past its end if the menu has more entries than there
        // are categories; the count after the loop catches a menu with fewer.
        ASSERT_LT(category, EffectCategoryTable().size());
        const EffectCategory& expected = EffectCategoryTable()[category++];
        const juce::PopupMenu::Item& item = it.getItem();
        EXPECT_EQ(item.text, expected.name);
        ASSERT_NE(item.subMenu, nullptr);
        juce::PopupMenu::MenuItemIterator types(*item.subMenu);
        for (const int type : expected.effectTypes)
        {
            ASSERT_TRUE(types.next()) << expected.name;
            // Item ids are the type plus one because a popup menu keeps id 0 for "nothing chosen":
            // type 0 has id 1 and type 52 has id 53.
            EXPECT_EQ(types.getItem().itemID, type + 1);
            EXPECT_EQ(types.getItem().text, juce::String(effect::EffectCatalogue::getTypeName(
                                                static_cast<uint64_t>(type))));
            EXPECT_TRUE(types.getItem().isEnabled);
            EXPECT_FALSE(types.getItem().isTicked);
        }
        // After the listed types the submenu must be exhausted, so an extra entry fails as well as
        // a missing one.
        EXPECT_FALSE(types.next()) << expected.name;
    }
    EXPECT_EQ(category, 6u);
    EXPECT_TRUE(editor.getPageLabels().empty());
    EXPECT_TRUE(editor.getPageChoiceBoxes().empty());
}

TEST_F(EffectEditorTest, ChoosingATypeWritesItAndThePageFollowsTheChangeWhenItComesBack)
{
    auto& editor = editorFor("prog_ifx2", 0);
    // The synchronous notification runs the selector's handler inside this call, so the parameter
    // can be read on the next line. Id 53 stands for type 52.
    editor.getTypeSelector().setSelectedId(53, juce::sendNotificationSync); // "052: Reverb Hall"
    EXPECT_EQ(plainOf("prog_ifx2_effect_type"), 52.0f);
    EXPECT_EQ(editor.getPageType(), 0) << "the page waits for the change to come back";
    editors.back()->update(); // the editor's 50 ms update delivers the change

    EXPECT_EQ(editor.getPageType(), 52);
    // 052: ten rows, one of them a modulation source.
    EXPECT_EQ(editor.getPageValueDisplays().size(), 9u);
    EXPECT_EQ(editor.getPageChoiceBoxes().size(), 1u);
    EXPECT_EQ(editor.getPageLabels().front()->getText(), "Reverb Time");

    // Another writer (the routing page, a program change) rebuilds the same way.
    writePageValue(byId("prog_ifx2_effect_type"), 1.0f);
    // Calling the dispatch directly takes the place of update() here. The selector has to follow
    // as well as the page: type 1 is id 2.
    editor.parameterChanged("prog_ifx2_effect_type");
    EXPECT_EQ(editor.getPageType(), 1);
    EXPECT_EQ(editor.getTypeSelector().getSelectedId(), 2);
    EXPECT_EQ(editor.getPageChoiceBoxes().size(), 2u); // "Amplifier Type" and "Source"
}

TEST_F(EffectEditorTest, ChangesReachTheirControlInDispatchOrderAndNothingIsWrittenBack)
{
    // 032: "LFO Waveform" is a choice (column of byte 9), "Depth" a display (byte 3).
    auto& editor = editorFor("prog_ifx3", 32);
    // The column is looked up from the byte and bit of the effect's data, then put into the
    // parameter id, so the test doesn't depend on a fixed column number.
    const juce::String waveform = "prog_ifx3_specific_parameter_" +
                                  juce::String(VortanLibrary::findEffectColumnByBit(32, 9, 0)) + "_24";
    const juce::String depth = "prog_ifx3_specific_parameter_" +
                               juce::String(VortanLibrary::findEffectColumnByBit(32, 3, 0)) + "_24";
    const VortanValueDisplay* depthDisplay = displayOf(editor, depth);
    ASSERT_NE(depthDisplay, nullptr);
    juce::ComboBox& waveformBox = *editor.getPageChoiceBoxes().front();

    // Picks a shape that differs from the stored one, so that the box has to move: a stored 1
    // gives 2, anything else gives 1. The box shows shape + 1 as its id, so shape 2 is id 3.
    const int shape = roundedPlainValue(byId(waveform)) == 1 ? 2 : 1;
    writePageValue(byId(waveform), static_cast<float>(shape));
    writePageValue(byId(depth), 40.0f);
    writePageValue(byId("prog_ifx3_onoff"), 0.0f);
    EXPECT_NE(waveformBox.getSelectedId(), shape + 1) << "no control moves before its change is delivered";
    // The last id names no parameter of the page and must pass through the dispatch without
    // effect.
    for (const juce::String& id : {waveform, depth, juce::String("prog_ifx3_onoff"), juce::String("prog_nothing")})
        editor.parameterChanged(id);
    EXPECT_EQ(waveformBox.getSelectedId(), shape + 1);
    EXPECT_EQ(depthDisplay->getValue(), 40.0);
    EXPECT_FALSE(editor.getOnOffButton().getToggleState());

    // A host write between the update and the delivery of the messages it posted stands.
    writePageValue(byId(depth), 55.0f);
    editor.parameterChanged(depth);
    // The display has just been given 55. If it answered by writing its value back when the
    // pending messages run, that would overwrite the 60 set here, so reading 60 afterwards shows
    // that the dispatch goes one way only.
    byId(depth).setValueNotifyingHost(byId(depth).convertTo0to1(60.0f));
    test::deliverMessages();
    EXPECT_EQ(plainOf(depth), 60.0f);

    // A column the page does not show changes nothing.
    const size_t boxes = editor.getPageChoiceBoxes().size();
    editor.parameterChanged("prog_ifx3_specific_parameter_24_24");
    EXPECT_EQ(editor.getPageChoiceBoxes().size(), boxes);
    EXPECT_EQ(editor.getPageType(), 32);
}

TEST_F(EffectEditorTest, TheSwitchFollowsTheRoundedValueAtBuildAndOnChange)
{
    DSPParameter& onOff = byId("prog_ifx4_onoff");
    struct Case
    {
        float normalised;
        bool on;
    };
    // The values 0.6 and 0.4 lie on either side of the rounding point: 0.6 must read as on and 0.4
    // as off, just like the exact ends 1 and 0.
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}, Case{0.6f, true}, Case{0.4f, false}})
    {
        onOff.setValue(c.normalised);
        auto& editor = editorFor("prog_ifx4", 1);
        EXPECT_EQ(editor.getOnOffButton().getToggleState(), c.on) << "build " << c.normalised;
        // The opposite value is dispatched first so that the second dispatch really has to move
        // the button. For 0.6 the button goes to off at 0.4 and then back to on; without this step
        // the state left from the build would satisfy the check.
        onOff.setValue(1.0f - c.normalised);
        editor.parameterChanged("prog_ifx4_onoff");
        onOff.setValue(c.normalised);
        editor.parameterChanged("prog_ifx4_onoff");
        EXPECT_EQ(editor.getOnOffButton().getToggleState(), c.on) << "change " << c.normalised;
    }
    auto& editor = editorFor("prog_ifx4", 1);
    // The button is put to off silently, so the click that follows turns it on and the expected
    // write is 1.
    editor.getOnOffButton().setToggleState(false, juce::dontSendNotification);
    editor.getOnOffButton().triggerClick();
    // triggerClick() only posts the click, so the parameter changes once the messages have been
    // delivered.
    test::deliverMessages();
    EXPECT_EQ(onOff.getPlainValue(), 1.0f);
}

TEST_F(EffectEditorTest, TheGraphicEqShowsItsBandsOnTheNextVisibleTick)
{
    auto& editor = editorFor("prog_ifx5", kGraphicEqType);
    // The value is written after the build and is not dispatched through parameterChanged: the
    // tick itself reads the parameter. While the page is hidden a tick leaves the labels blank,
    // and the first visible one fills them.
    writePageValue(*slotParameters("prog_ifx5")[1], 3.0f);
    ASSERT_EQ(editor.getBandLabels().size(), 7u);
    editor.setVisible(false);
    editor.timerTick();
    EXPECT_EQ(editor.getBandLabels().front()->getText(), "");
    editor.setVisible(true);
    editor.timerTick();
    const char* set3[] = {"(80Hz)", "(120Hz)", "(420Hz)", "(1.5kHz)", "(3kHz)", "(6.5kHz)", "(10kHz)"};
    for (size_t band = 0; band < 7; ++band) EXPECT_EQ(editor.getBandLabels()[band]->getText(), set3[band]);
    // A different value must replace the names already shown, so the tick can't stop at the first
    // set it has filled in.
    writePageValue(*slotParameters("prog_ifx5")[1], 10.0f);
    editor.timerTick();
    EXPECT_EQ(editor.getBandLabels().front()->getText(), "(5kHz)");
    EXPECT_EQ(editor.getBandLabels().back()->getText(), "(18kHz)");
}

TEST_F(EffectEditorTest, AutoReverseNarrowsTheReverseTimeWhileRecording)
{
    auto& editor = editorFor("prog_mfx1", kAutoReverseType);
    const std::vector<DSPParameter*> slot = slotParameters("prog_mfx1");
    ASSERT_GE(editor.getPageValueDisplays().size(), 4u);
    const VortanValueDisplay& reverseTime = *editor.getPageValueDisplays()[3];
    // The test depends on the fourth display being bound to this very parameter, so the binding is
    // checked before its limits are.
    ASSERT_EQ(reverseTime.getParameter(), slot[9]) << "the fourth display shows column 8";

    writePageValue(*slot[1], 1.0f);   // "Rec Mode" on
    writePageValue(*slot[9], 200.0f); // reverse time
    editor.setVisible(false);
    editor.timerTick();
    EXPECT_EQ(slot[9]->getPlainValue(), 200.0f) << "hidden: nothing changes";
    editor.setVisible(true);
    editor.timerTick();
    // With "Rec Mode" on, the visible tick limits the range to 20 to 156 and pulls the stored 200
    // down to the new maximum, so the parameter itself changes and not only the display.
    EXPECT_EQ(slot[9]->getPlainValue(), 156.0f);
    EXPECT_EQ(reverseTime.getMinimum(), 20.0);
    EXPECT_EQ(reverseTime.getMaximum(), 156.0);

    writePageValue(*slot[1], 0.0f);
    editor.timerTick();
    // Turning "Rec Mode" off widens the range to 222 again, but the value stays at 156: the
    // earlier 200 is not remembered.
    EXPECT_EQ(reverseTime.getMaximum(), 222.0);
    EXPECT_EQ(slot[9]->getPlainValue(), 156.0f);
}

TEST_F(EffectEditorTest, CombinationPagesAddTheControlChannel)
{
    auto& program = editorFor("prog_mfx2", 52);
    for (const auto& label : program.getPageLabels()) EXPECT_NE(label->getText(), "CONTROL CH");

    auto& combination = editorFor("combi_ifx1", 52);
    // The control channel is the last box and the last label added to a combination page, hence
    // back() for both. The label spans 880 to 1020 and so ends exactly where the box begins.
    const juce::ComboBox& channel = *combination.getPageChoiceBoxes().back();
    EXPECT_EQ(channel.getBounds(), juce::Rectangle<int>(1020, 100, 120, 28));
    const std::vector<std::string> texts = valueTextsOf(byId("combi_ifx1_control_channel"));
    ASSERT_EQ(channel.getNumItems(), static_cast<int>(texts.size()));
    EXPECT_EQ(channel.getItemText(0), juce::String(texts.front()));
    EXPECT_EQ(combination.getPageLabels().back()->getBounds(), juce::Rectangle<int>(880, 100, 140, 28));

    // With type 0 even a combination page has no choice box, so the control channel appears only
    // together with an effect.
    auto& none = editorFor("combi_ifx2", 0);
    EXPECT_TRUE(none.getPageChoiceBoxes().empty());
}

TEST_F(EffectEditorTest, RowLabelsAreTranslatedUnitsAndTagsAreNot)
{
    // setCurrentMappings takes ownership of the object, and the mappings apply to the whole
    // process. They must be in place while the two pages are built, because that is when the
    // labels get their texts.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(
        "\"EFFECT TYPE\" = \"EFFEKTTYP\"\n\"Delay Time\" = \"Verzoegerung\"\n\"Trim\" = \"Pegel\"\n", false));
    auto& gate = editorFor("prog_ifx1", 5);   // "Delay Time [msec]"
    auto& chain = editorFor("prog_ifx2", 58); // "[E]Trim"
    // Passing null deletes the mappings and restores the untranslated texts for later tests. The
    // labels already built keep their German text, so the checks can come afterwards.
    juce::LocalisedStrings::setCurrentMappings(nullptr);

    EXPECT_EQ(gate.getTypeLabel().getText(), "EFFEKTTYP");
    juce::StringArray gateTexts, chainTexts;
    for (const auto& label : gate.getPageLabels()) gateTexts.add(label->getText());
    for (const auto& label : chain.getPageLabels()) chainTexts.add(label->getText());
    EXPECT_TRUE(gateTexts.contains("Verzoegerung")) << gateTexts.joinIntoString("|");
    // The row name "Delay Time [msec]" is split into a translated name and a unit label that loses
    // its brackets, whereas the "[E]" tag keeps them.
    EXPECT_TRUE(gateTexts.contains("msec"));
    EXPECT_TRUE(chainTexts.contains("Pegel"));
    EXPECT_TRUE(chainTexts.contains("[E]"));
}

TEST_F(EffectEditorTest, ColumnTextsFollowTheSlotsCurrentType)
{
    DSPParameter& column0 = byId("combi_mfx2_specific_parameter_0_24");
    DSPParameter& column20 = byId("combi_mfx2_specific_parameter_20_24");
    // getTextForValue expects a normalised value, so the plain column value is converted first.
    auto textOf = [](DSPParameter& p, int value)
    { return p.getTextForValue(p.convertTo0to1(static_cast<float>(value))).toStdString(); };
    struct Case
    {
        int type, value;
    };
    // Type 52 comes back at the end to show that the texts return after other types have been in
    // the slot.
    for (const Case c : {Case{52, 30}, Case{1, 2}, Case{101, 100}, Case{52, 30}})
    {
        writePageValue(byId("combi_mfx2_effect_type"), static_cast<float>(c.type));
        const size_t count = column0.getValueTexts().size();
        // The list covers the parameter's own range, one text for each whole value, so a range of
        // 0 to 10 would need 11. Asking for values outside the effect's narrower range must not
        // change that length.
        EXPECT_EQ(count, static_cast<size_t>(column0.getMaxValue() - column0.getMinValue() + 1));
        EXPECT_EQ(textOf(column0, c.value), VortanLibrary::getEffectColumnValueText(static_cast<size_t>(c.type), 0, c.value))
            << c.type;
        const ValueRange range = VortanLibrary::getEffectColumnRange(static_cast<size_t>(c.type), 0);
        EXPECT_EQ(textOf(column0, range.max + 1000), textOf(column0, range.max)) << "outside: the nearest end";
        EXPECT_EQ(column0.getValueTexts().size(), count) << "the list keeps its length";
        // Columns count from 0, so column 20 exists only when the type has at least 21 parameters.
        // Otherwise its text is "N/A".
        const bool hasColumn20 = effect::EffectCatalogue::getParamCount(static_cast<uint64_t>(c.type)) > 20;
        if (!hasColumn20)
        {
            EXPECT_EQ(textOf(column20, 0), "N/A") << c.type;
        }
    }
}

// ---------------------------------------------------------------------------------------

class MasterEqEditorTest : public EffectEditorTest
{
};

// Seven displays and two boxes cover the nine values both pages share. The combination page adds
// the control channel, which accounts for its one extra box and one extra label.
TEST_F(MasterEqEditorTest, ProgramAndCombinationPagesHaveTheirRows)
{
    struct Case
    {
        const char* prefix;
        size_t labels, boxes;
    };
    // Name labels, and unit labels where the value texts do not name the unit.
    for (const Case c : {Case{"prog", 12, 2}, Case{"combi", 13, 3}})
    {
        MasterEqEditor& page = masterEqFor(c.prefix);
        EXPECT_EQ(page.getPageValueDisplays().size(), 7u) << c.prefix;
        EXPECT_EQ(page.getPageChoiceBoxes().size(), c.boxes) << c.prefix;
        EXPECT_EQ(page.getPageLabels().size(), c.labels) << c.prefix;
        EXPECT_EQ(page.getPageValueDisplays()[0]->getParameter()->getParameterID(),
                  juce::String(c.prefix) + "_master_eq_low_gain");
        for (const auto& box : page.getPageChoiceBoxes()) EXPECT_GT(box->getNumItems(), 0);

        // A timbreIndex of 1 drops the labels but keeps the choice boxes, the control channel's
        // included.
        MasterEqEditor& bare = masterEqFor(c.prefix, 1);
        EXPECT_TRUE(bare.getPageLabels().empty());
        EXPECT_EQ(bare.getPageChoiceBoxes().size(), c.boxes);
    }
}

TEST_F(MasterEqEditorTest, ASecondBuildReleasesTheOldLookAfterItsComponents)
{
    MasterEqEditor& page = masterEqFor("combi");
    // The framework asserts when a look-and-feel goes while a component still uses it.
    const std::weak_ptr<const VortanBrowserLookAndFeel> first = page.getPageLookAndFeel();
    // A SafePointer turns null when its component is deleted, so it can be queried after the
    // rebuild has destroyed the label.
    juce::Component::SafePointer<juce::Label> oldLabel(page.getPageLabels().front().get());
    page.applyProperties();
    EXPECT_EQ(oldLabel.getComponent(), nullptr);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(page.getPageLabels().size(), 13u);
    for (const auto& label : page.getPageLabels())
        EXPECT_EQ(&label->getLookAndFeel(), page.getPageLookAndFeel().get());
}

TEST_F(MasterEqEditorTest, EachRowReadsItsValueWithItsUnitOnce)
{
    const std::vector<DSPParameter*> list = parametersOf(masterEqIds("prog"));
    struct Case
    {
        int position;
        float plain;
        const char* reads; // the value display, then the unit label of its row when there is one
    };
    // The positions follow masterEqIds, and the plain values are steps rather than units: a gain
    // of 36 reads 18.0 dB, and step 6 of the low fc reads 140 Hz.
    const Case cases[] = {
        {0, 0.0f, "0.0 dB"},     {2, 36.0f, "18.0 dB"}, {3, 6.0f, "140 Hz"},
        {4, 97.0f, "10.00 kHz"}, {5, 0.0f, "500 Hz"},   {6, 0.0f, "0.50"},
    };
    for (const Case& c : cases) writePageValue(*list[static_cast<size_t>(c.position)], c.plain);
    MasterEqEditor& page = masterEqFor("prog");
    for (const Case& c : cases)
    {
        const DSPParameter* p = list[static_cast<size_t>(c.position)];
        const VortanValueDisplay* display = nullptr;
        for (const auto& d : page.getPageValueDisplays())
            if (d->getParameter() == p) display = d.get();
        ASSERT_NE(display, nullptr) << c.position;
        juce::String reads = display->getDisplayedText();
        // A unit label is recognised by its place: on the same row, starting at the display's
        // right edge. Its text is appended to the display's, so a unit given by both would read
        // "0.0 dB dB" and fail.
        for (const auto& label : page.getPageLabels())
            if (label->getY() == display->getY() && label->getX() == display->getRight())
                reads << " " << label->getText();
        EXPECT_EQ(reads, c.reads) << p->getParameterID();
    }
}

TEST_F(MasterEqEditorTest, ControlsFollowTheirParametersButTheControlChannelKeepsItsBuildValue)
{
    const std::vector<DSPParameter*> list = parametersOf(masterEqIds("combi"));
    // Both values are stored before the build, so both boxes start at id 1, the entry for 0.
    writePageValue(*list[7], 0.0f);
    writePageValue(*list[9], 0.0f);
    MasterEqEditor& page = masterEqFor("combi");
    EXPECT_EQ(page.getPageChoiceBoxes()[0]->getSelectedId(), 1);

    writePageValue(*list[0], 12.0f);
    writePageValue(*list[7], 3.0f);
    writePageValue(*list[9], 5.0f);
    for (int position : {0, 7, 9}) page.parameterChanged(list[static_cast<size_t>(position)]->getParameterID());
    EXPECT_EQ(page.getPageValueDisplays()[0]->getValue(), 12.0);
    EXPECT_EQ(page.getPageChoiceBoxes()[0]->getSelectedId(), 4);
    // The dispatch for position 9 has run with a stored 5, which would be id 6, yet the box stays
    // on the entry it was built with.
    EXPECT_EQ(page.getPageChoiceBoxes()[2]->getSelectedId(), 1);

    // Choosing a source writes it at once.
    page.getPageChoiceBoxes()[1]->setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(list[8]->getPlainValue(), 2.0f);
}

TEST_F(MasterEqEditorTest, PageEditsWriteWithoutAGestureAndWithoutTellingTheHost)
{
    EffectEditor& fx = editorFor("prog_mfx2", 52); // "052: Reverb Hall": value displays and a choice
    MasterEqEditor& eq = masterEqFor("prog");
    VortanValueDisplay& first = *fx.getPageValueDisplays().front();
    VortanValueDisplay& typed = *fx.getPageValueDisplays().back();
    VortanValueDisplay& gain = *eq.getPageValueDisplays().front();
    DSPParameter& typedParameter = *typed.getParameter();
    // The text typed later is the second in the list and the display starts from its maximum. With
    // at least three texts the second is not the last, so the edit has to change the value.
    ASSERT_GT(typedParameter.getValueTexts().size(), 2u);
    const juce::String text = juce::String::fromUTF8(typedParameter.getValueTexts()[1].text.c_str());
    // getValueForText gives a normalised value, which is scaled back to the plain range: in a
    // range of 0 to 10, for example, 0.1 becomes 1.
    const float typedPlain = typedParameter.getMinValue() + (typedParameter.getMaxValue() - typedParameter.getMinValue()) *
                                                               typedParameter.getValueForText(text);

    // The page's one choice box and the slot parameter it is bound to.
    ASSERT_EQ(fx.getPageChoiceBoxes().size(), 1u);
    int choicePosition = -1;
    // The page description is built again just to learn which slot position the choice box is
    // bound to. The callback may return an empty list because only the kind and the parameter are
    // read.
    for (const PageControl& control : buildEffectPage(52, EffectPageMode::Program, [](int) { return std::vector<std::string>(); }))
        if (control.kind == PageControlKind::ChoiceBox) choicePosition = control.parameter;
    // Guards the cast below: a leftover -1 would turn into a huge index.
    ASSERT_GE(choicePosition, 0);
    DSPParameter& choiceParameter = *slotParameters("prog_mfx2")[static_cast<size_t>(choicePosition)];

    using test::mouseEvent;
    using test::Press;
    // The drag runs about 2000 pixels upwards, far past the end of the range, so the value lands
    // on the maximum without the test knowing how many pixels make a step.
    const auto dragUp = [](VortanValueDisplay& d)
    {
        d.mouseDown(mouseEvent(d, {10, 14}));
        d.mouseDrag(mouseEvent(d, {10, -2000}, Press::Left, {10, 14}));
        d.mouseUp(mouseEvent(d, {10, -2000}, Press::Left, {10, 14}));
    };
    struct Case
    {
        const char* what;
        DSPParameter& parameter;
        float before; // plain, stored first and shown
        std::function<void()> edit;
        float written;
    };
    // The type selector comes last because a type change rebuilds the effect page, and the earlier
    // edits hold references to that page's displays.
    const Case cases[] = {
        {"a value display dragged", *first.getParameter(), first.getParameter()->getMinValue(),
         [&] { dragUp(first); }, static_cast<float>(first.getMaximum())},
        {"Alt-click on a value display", *first.getParameter(), first.getParameter()->getMaxValue(),
         [&] { test::click(first, {10, 14}, Press::AltLeft); }, first.getParameter()->getDefaultPlainValue()},
        {"a value typed into a display", typedParameter, typedParameter.getMaxValue(),
         [&]
         {
             typed.mouseDoubleClick(mouseEvent(typed, {10, 14}));
             typed.getTextEditor()->setText(text, false);
             typed.textEditorReturnKeyPressed(*typed.getTextEditor());
         },
         typedPlain},
        {"the ON/OFF switch", byId("prog_mfx2_onoff"), 0.0f, [&] { fx.getOnOffButton().triggerClick(); }, 1.0f},
        {"an effect choice box", choiceParameter, 0.0f,
         [&] { fx.getPageChoiceBoxes().front()->setSelectedItemIndex(1, juce::sendNotificationSync); }, 1.0f},
        {"a master EQ value display dragged", *gain.getParameter(), gain.getParameter()->getMinValue(),
         [&] { dragUp(gain); }, static_cast<float>(gain.getMaximum())},
        {"a master EQ choice box", byId("prog_master_eq_low_dmod"), 0.0f,
         [&] { eq.getPageChoiceBoxes()[0]->setSelectedItemIndex(2, juce::sendNotificationSync); }, 2.0f},
        {"the effect type selector", byId("prog_mfx2_effect_type"), 52.0f,
         [&] { fx.getTypeSelector().setSelectedId(54, juce::sendNotificationSync); }, 53.0f},
    };
    for (const Case& c : cases)
    {
        // The starting value is stored and then dispatched to both pages, so the control shows it
        // before the edit. The page that doesn't hold the parameter ignores the call.
        writePageValue(c.parameter, c.before);
        fx.parameterChanged(c.parameter.getParameterID());
        eq.parameterChanged(c.parameter.getParameterID());
        ASSERT_NE(c.before, c.written) << c.what;
        // The counter is attached after the starting value is in place, so it counts only what the
        // edit itself causes.
        test::GestureCounter host(c.parameter);
        c.edit();
        test::deliverMessages();
        EXPECT_FLOAT_EQ(c.parameter.getPlainValue(), c.written) << c.what;
        EXPECT_EQ(host.begins + host.ends, 0) << c.what << ": no change gesture";
        EXPECT_EQ(host.values, 0) << c.what << ": the host is not told";
    }
}

// ---------------------------------------------------------------------------------------

juce::File snapshotFolder()
{
    const char* base = std::getenv("VORTAN_TEST_TMP");
    // Without the environment variable the pictures go below /tmp, so unlike the pixel count they
    // never depend on the variable being set.
    juce::File folder = juce::File(base != nullptr ? base : "/tmp").getChildFile("snapshots/effect_pages");
    folder.createDirectory();
    return folder;
}

/** The pixels in the label colour, written to the build folder as a PNG under `name`. */
int snapshot(juce::Component& page, const juce::String& name)
{
    // The page is treated as transparent so that the dark fill drawn first shows wherever the page
    // paints nothing.
    page.setOpaque(false);
    juce::Image image(juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xFF151516));
        page.paintEntireComponent(g, true);
    }
    juce::File file = snapshotFolder().getChildFile(name + ".png");
    // A FileOutputStream continues at the end of an existing file, so the old picture has to go
    // first or the new data would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    int lit = 0;
    // Every second pixel in both directions is sampled, so 500 hits stand for roughly 2000 bright
    // pixels. The background's brightest channel is 0x16, a brightness of about 0.09, and stays
    // well below the 0.6 limit.
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (image.getPixelAt(x, y).getBrightness() > 0.6f) ++lit;
    return lit;
}

TEST_F(EffectEditorTest, SnapshotsOfOnePagePerCategoryAChainAndBothEqPages)
{
    struct Case
    {
        const char* prefix;
        int type;
    };
    for (const Case c : {Case{"prog_ifx1", 7}, Case{"prog_ifx1", 26}, Case{"prog_ifx1", 40}, Case{"combi_ifx1", 49},
                         Case{"prog_ifx1", 56}, Case{"combi_ifx1", 66}, Case{"prog_ifx1", kGraphicEqType}})
    {
        auto& editor = editorFor(c.prefix, c.type);
        // The tick comes before the picture because the graphic EQ's band labels stay blank until
        // a visible tick fills them.
        editor.timerTick();
        EXPECT_GT(snapshot(editor, juce::String(c.prefix) + "_type_" + juce::String(c.type)), 500) << c.type;
    }
    for (const char* prefix : {"prog", "combi"})
    {
        MasterEqEditor& page = masterEqFor(prefix);
        EXPECT_GT(snapshot(page, juce::String(prefix) + "_master_eq"), 500) << prefix;
    }
}

} // namespace
} // namespace zorv::vortan
