// The scripted combo box: items from a parameter's value texts (gaps where a text is not
// valid) or from a state trigger's states, the selected item of a plain value, writes with the
// parameter's minimum as offset, UI states switched by a choice or following the parameter,
// and the popup menu it builds.

#include "ControlTestSupport.h"

#include "ui/runtime/JSComboBox.h"

namespace zorv::vortan::test
{
namespace
{

/** A parameter of its own range with value texts (one starting with "!" is not valid), entered
    in the processor (which owns it) so that writes reach it; not a host parameter. */
DSPParameter& listedParameter(FixtureProcessor& processor, float minimum, float maximum,
                              const std::vector<juce::String>& texts)
{
    auto* p = new DSPParameter(&processor, [](DSPParameter*) {});
    p->setIdentity("listed_" + juce::String(processor.getParameterMap().size()), "Listed");
    p->setRange(minimum, maximum, static_cast<int>(maximum - minimum) + 1, minimum);
    p->setFlags(6, false);
    std::vector<ParameterValueText> list;
    for (const juce::String& t : texts)
        list.push_back({t.trimCharactersAtStart("!").toStdString(), !t.startsWith("!")});
    p->setValueTexts(std::move(list));
    processor.registerParameter(p);
    return *p;
}

std::vector<juce::String> semitoneTexts()
{
    std::vector<juce::String> texts;
    for (int i = -12; i <= 12; ++i) texts.push_back(juce::String(i));
    return texts;
}

class ComboBox : public UiTest
{
protected:
    std::unique_ptr<JSComboBox> combo(const juce::String& members, DSPParameter* parameter, TestEditor& in)
    {
        return makeControl<JSComboBox>("combobox", in,
                                       "\"x\": 0, \"y\": 0, \"width\": 120, \"height\": 22" +
                                           (members.isEmpty() ? juce::String() : ", " + members),
                                       parameter);
    }

    static juce::String items(juce::ComboBox& box)
    {
        juce::StringArray out;
        for (int i = 0; i < box.getNumItems(); ++i) out.add(juce::String(box.getItemId(i)) + ":" + box.getItemText(i));
        return out.joinIntoString(" ");
    }

    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(ComboBox, ListsTheValueTextsSelectsThePlainValueAndWritesAChoice)
{
    struct Case
    {
        float minimum, maximum;
        std::vector<juce::String> texts;
        float value;
        const char* items; // null: the 25 semitones
        int selected;
        int chosen;
        float written;
    };
    const Case cases[] = {
        {0, 3, {"A", "B", "!C", "D"}, 3, "1:A 2:B 4:D", 4, 2, 1},
        {0, 4, {"A", "B", "C", "!D", "E"}, 4, "1:A 2:B 3:C 5:E", 5, 5, 4},
        {-12, 12, semitoneTexts(), 0, nullptr, 13, 1, -12},
        {-12, 12, semitoneTexts(), -12, nullptr, 1, 25, 12},
        {-3, 0, {"A", "!B", "C", "D"}, -1, "1:A 3:C 4:D", 3, 4, 0},
        {0, 3, {"A", "", "C"}, 0, "1:A 3:C", 1, 3, 2}, // the framework holds no empty item
    };
    for (const Case& c : cases)
    {
        DSPParameter& listed = listedParameter(processor, c.minimum, c.maximum, c.texts);
        listed.setValue(listed.convertTo0to1(c.value));
        auto box = combo("\"param_identifier\": \"listed\"", &listed, editor);
        ASSERT_NE(box, nullptr);
        const juce::String what = juce::String(c.minimum) + ".." + juce::String(c.maximum) + " at " + juce::String(c.value);
        if (c.items != nullptr)
        {
            EXPECT_EQ(items(*box), juce::String(c.items)) << what;
        }
        else
        {
            ASSERT_EQ(box->getNumItems(), 25);
            EXPECT_EQ(box->getItemText(0), "-12");
            EXPECT_EQ(box->getItemText(24), "12");
        }
        EXPECT_EQ(box->getSelectedId(), c.selected) << what;
        box->setSelectedId(c.chosen, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(listed.getPlainValue(), c.written) << what << ", id " << c.chosen;
        box->setValueFromParameter(c.minimum);
        EXPECT_EQ(box->getSelectedId(), 1) << "a pushed minimum selects the first id";
    }

    // Items of the descriptor follow those of the parameter; a taken id is not entered twice.
    auto box = combo("\"param_identifier\": \"x\", \"items\": [\"one\", \"two\", \"three\", \"four\", \"five\"]",
                     &processor.parameter("prog_osc_mode"), editor);
    EXPECT_EQ(items(*box), "1:Single 2:Double 3:Drums 4:Double Drums 5:five");
}

TEST_F(ComboBox, SwitchesItsStateGroupByChoiceOrByTheParameter)
{
    const juce::String group =
        "JSObject.addUIStateGroup({\"name\": \"OctScale\", \"states\": [\"USER OCTAVE SCALE 00\", "
        "\"USER OCTAVE SCALE 01\", \"Other\"]});\n";
    const juce::String trigger = "\"ui_state_trigger\": {\"group_name\": \"OctScale\", \"states\": "
                                 "[\"User Octave Scale 00\", \"User Octave Scale 01\"]}";
    TestEditor scripted(processor, group + testControlLine("scale", trigger + ", \"initial_value\": 1", "combobox") +
                                       testControlLine("bound", "\"param_identifier\": \"mode\", " + trigger,
                                                       "ComboBox"));
    scripted.initialise();
    deliverMessages();
    auto* scale = scripted.find<JSComboBox>("scale");
    auto* bound = scripted.find<JSComboBox>("bound");
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(items(*scale), "1:User Octave Scale 00 2:User Octave Scale 01") << "the states as written";
    EXPECT_EQ(items(*bound), "1:Combi 2:Program");

    struct Step
    {
        std::function<void()> act;
        const char* state;
    };
    const Step steps[] = {
        {[] {}, "USER_OCTAVE_SCALE_00"}, // the initial value, as a choice
        {[&] { scale->setSelectedId(2, juce::sendNotificationSync); }, "USER_OCTAVE_SCALE_01"},
        {[&] { scale->setSelectedId(0, juce::sendNotificationSync); }, "USER_OCTAVE_SCALE_01"},
        {[&] { scale->setSelectedId(3, juce::sendNotificationSync); }, "USER_OCTAVE_SCALE_01"}, // no state 3
        {[&] { bound->setSelectedId(1, juce::sendNotificationSync); }, "USER_OCTAVE_SCALE_00"},
        {[&] {
             processor.changeFromEngine("mode", 1);
             scripted.update();
         },
         "USER_OCTAVE_SCALE_01"},
    };
    int n = 0;
    for (const Step& s : steps)
    {
        s.act();
        deliverMessages();
        EXPECT_EQ(processor.uiStateMemory["OctScale"], juce::String(s.state)) << "step " << n++;
    }
    EXPECT_FLOAT_EQ(processor.parameter("mode").getPlainValue(), 1.0f);

    // Unbound and without a trigger there is nothing to list.
    auto bare = combo("", nullptr, editor);
    EXPECT_EQ(bare->getNumItems(), 0);
    EXPECT_TRUE(bare->validateProperties()) << "bounds are all a combo box needs";
}

// A state the parameter did not set (a state kept from an earlier editor, a group's first state
// at the first opening) stays until the parameter changes again, unless the combo box re-reads
// its parameter on every tick.
TEST_F(ComboBox, WithAlwaysUpdateSetsItsStateOnTheNextTickWhateverSetTheGroup)
{
    const juce::String group = "JSObject.addUIStateGroup({\"name\": \"Shown\", \"states\": [\"combi\", \"prog\"]});\n";
    const juce::String trigger = "\"param_identifier\": \"mode\", \"ui_state_trigger\": {\"group_name\": \"Shown\", "
                                 "\"states\": [\"combi\", \"prog\"]}";
    const struct
    {
        const char* extra;
        const char* afterTick;
    } cases[] = {{"", "COMBI"}, {", \"always_update\": true", "PROG"}};
    for (const auto& c : cases)
    {
        processor.changeFromEngine("mode", 1);
        TestEditor scripted(processor, group + testControlLine("bound", trigger + c.extra, "ComboBox"));
        scripted.initialise();
        scripted.update();
        scripted.setUIState("Shown", "combi");
        scripted.update();
        deliverMessages();
        EXPECT_EQ(processor.uiStateMemory["Shown"], juce::String(c.afterTick)) << c.extra;
        processor.uiStateMemory.clear();
    }
}

TEST_F(ComboBox, BuildsItsPopupMenu)
{
    struct Case
    {
        const char* members;
        int columns;
        int mustBeVisible; // the selected id, or 0
    };
    const Case cases[] = {
        {"", 1, 3},
        {", \"multi_column\": true", -1, 0},
        {", \"multi_column\": false", -1, 0}, // present is enough
    };
    DSPParameter& p = processor.parameter("prog_osc_mode");
    p.setValue(p.convertTo0to1(2));
    for (const Case& c : cases)
    {
        auto box = combo(juce::String("\"param_identifier\": \"prog_osc_mode\"") + c.members, &p, editor);
        ASSERT_NE(box, nullptr);
        juce::PopupMenu menu = box->buildPopupMenu();
        juce::StringArray shown;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            shown.add(juce::String(item.itemID) + ":" + item.text + (item.isTicked ? "*" : "") +
                      (item.isEnabled ? "" : "-"));
        }
        EXPECT_EQ(shown.joinIntoString(" "), "1:Single 2:Double 3:Drums* 4:Double Drums") << c.members;
        const juce::PopupMenu::Options options = box->popupOptions();
        EXPECT_EQ(options.getTargetComponent(), box.get());
        EXPECT_EQ(options.getMinimumWidth(), 120);
        EXPECT_EQ(options.getStandardItemHeight(), 22);
        EXPECT_EQ(options.getMaximumNumColumns(), c.columns) << c.members;
        EXPECT_EQ(options.getItemThatMustBeVisible(), c.mustBeVisible) << c.members;
    }
}

} // namespace
} // namespace zorv::vortan::test
