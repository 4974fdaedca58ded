// The filter, amp, LFO and arpeggiator pages of the editor script, for the program and the
// timbres, on the real processor: the second oscillator shows in the double mode only, one AMS
// switch turns the alternate-modulation view of every page, the LFO and filter tabs choose what
// the LFO page shows, the sync switch chooses between frequency and base note, no variant of
// these pages lays two controls over each other or outside their container; each pattern
// editor binds the whole pattern of its arpeggiator and shows in its own sub-page, and the
// assignment of a timbre to an arpeggiator writes and follows its parameter.

#include "ui/script/PageFixture.h"

#include "ui/editors/ArpEditor.h"
#include "ui/runtime/JSToggle.h"

namespace zorv::vortan::test
{
namespace
{

/** A toggle's caption: its own text, or that of the label laid over it. */
juce::String captionOf(JSToggle& toggle)
{
    const juce::String own = toggle.getDescriptorProperty("text").toString();
    if (own.isNotEmpty() || toggle.getParentComponent() == nullptr) return own;
    for (juce::Component* sibling : toggle.getParentComponent()->getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(sibling); label != nullptr && label->getBounds() == toggle.getBounds())
            if (auto* scripted = dynamic_cast<JSControlBase*>(label)) return scripted->getDescriptorProperty("text").toString();
    return {};
}

class FilterAmpLfoPages : public PageScriptFixture
{
protected:
    /** The page container of the program (timbre 0) or of a timbre. */
    static juce::String pagePath(const juce::String& page, int timbre)
    {
        return timbre == 0 ? "container_prog/container_" + page
                           : "container_combi/container_combipages/container_" + page + "/container_timbre" +
                                 juce::String(timbre);
    }
    void showPage(const juce::String& page, int timbre)
    {
        if (timbre == 0)
            show({{"Mode", "Prog"}, {"Page", page}});
        else
            show({{"Mode", "Combi"}, {"CombiViewMode", "Pages"}, {"Page", page}, {"Timbre", "Timbre" + juce::String(timbre)}});
    }
    /** The toggle captioned text somewhere under path (the page's own tabs carry no id). */
    JSToggle* tab(const juce::String& path, const juce::String& text)
    {
        juce::Component* root = editor->findComponentByPath(path);
        JSToggle* found = nullptr;
        if (root != nullptr)
            forEachDescendant(*root, [&](juce::Component& c) {
                auto* toggle = dynamic_cast<JSToggle*>(&c);
                if (found == nullptr && toggle != nullptr && captionOf(*toggle) == text) found = toggle;
            });
        return found;
    }
};

const int kTimbres[] = {0, 1, 8};

juce::String setOf(int timbre)
{
    return juce::String(timbre == 0 ? 9 : timbre);
}

juce::String prefixOf(int timbre)
{
    return timbre == 0 ? juce::String("prog_") : "combi_timbre_" + juce::String(timbre) + "_";
}

TEST_F(FilterAmpLfoPages, TheSecondOscillatorShowsInTheDoubleModeOnly)
{
    for (const int timbre : kTimbres)
        for (const char* page : {"filter", "amp", "lfo"})
        {
            showPage(page, timbre);
            for (const char* mode : {"double", "single", "drum"})
            {
                show({{"OscType" + setOf(timbre), mode}});
                const juce::String what = juce::String(page) + " timbre " + juce::String(timbre) + " " + mode;
                EXPECT_TRUE(shown(pagePath(page, timbre) + "/container_osc1")) << what;
                EXPECT_EQ(shown(pagePath(page, timbre) + "/container_osc2"), juce::String(mode) == "double") << what;
                if (juce::String(page) == "amp")
                {
                    EXPECT_EQ(shown(boundTo(prefixOf(timbre) + "osc_1_output_use_drum_kit_setting")),
                              juce::String(mode) == "drum")
                        << what;
                }
            }
        }
}

// The AMS tab of one page turns the view of all of them, and the tabs of the others light up
// accordingly when they are shown next.
TEST_F(FilterAmpLfoPages, OneAmsSwitchTurnsTheAlternateModulationViewOfEveryPage)
{
    for (const int timbre : {0, 8})
    {
        const juce::String p = prefixOf(timbre);
        showPage("filter", timbre);
        for (const bool on : {true, false})
        {
            JSToggle* pressed = tab(pagePath("filter", timbre), on ? "AMS" : "MAIN");
            ASSERT_NE(pressed, nullptr);
            pressed->triggerClick();
            deliverMessages();
            EXPECT_EQ(editor->stateOf("AmsMode"), on ? "ON" : "OFF");
            EXPECT_EQ(shown(boundTo(p + "osc_1_filter_a_mod_ams1_source")), on);
            EXPECT_EQ(shown(boundTo(p + "osc_1_filter_keytrack_key_low")), !on);
            for (const char* page : {"amp", "lfo"})
            {
                showPage(page, timbre);
                EXPECT_EQ(tab(pagePath(page, timbre), "AMS")->getToggleState(), on) << page;
                EXPECT_EQ(tab(pagePath(page, timbre), "MAIN")->getToggleState(), !on) << page;
            }
            EXPECT_EQ(shown(boundTo(p + "osc_1_amp_eg_level_mod_ams_source")), false);
            showPage("amp", timbre);
            EXPECT_EQ(shown(boundTo(p + "osc_1_amp_eg_level_mod_ams_source")), on);
            showPage("filter", timbre);
        }
    }
}

TEST_F(FilterAmpLfoPages, LfoAndFilterTabsChooseWhatTheLfoPageShows)
{
    for (const int timbre : kTimbres)
    {
        const juce::String p = prefixOf(timbre), set = setOf(timbre);
        const juce::String osc = pagePath("lfo", timbre) + "/container_osc2";
        showPage("lfo", timbre);
        show({{"OscType" + set, "double"}, {"AmsMode", "Off"}});
        const struct
        {
            const char* tab;
            const char* group;
            const char* state;
        } clicks[] = {{"LFO 2", "Osc2", "LFO2"}, {"B", "Osc2LFOType", "HPF"}, {"A", "Osc2LFOType", "LPF"},
                      {"LFO 1", "Osc2", "LFO1"}};
        for (const auto& c : clicks)
        {
            const juce::String where = juce::String(c.tab) == "A" || juce::String(c.tab) == "B"
                                           ? osc + "/container_lfo2/container_main"
                                           : osc;
            JSToggle* pressed = tab(where, c.tab);
            ASSERT_NE(pressed, nullptr) << c.tab;
            pressed->triggerClick();
            deliverMessages();
            const juce::String group = juce::String(c.group) == "Osc2" ? "Lfo" + set + "Osc2" : "Filter" + set + "Osc2LFOType";
            EXPECT_EQ(editor->stateOf(group), c.state) << c.tab << " timbre " << timbre;
        }
        // LFO 1 is shown again, with filter A; its own filter tabs followed the clicks in LFO 2.
        EXPECT_TRUE(shown(osc + "/container_lfo1"));
        EXPECT_FALSE(shown(osc + "/container_lfo2"));
        EXPECT_TRUE(shown(boundTo(p + "osc_2_filter_a_lfo1_intensity")));
        EXPECT_FALSE(shown(boundTo(p + "osc_2_filter_b_lfo1_intensity")));
        EXPECT_TRUE(tab(osc + "/container_lfo1/container_main", "A")->getToggleState());
        show({{"Filter" + set + "Osc2LFOType", "HPF"}});
        EXPECT_TRUE(tab(osc + "/container_lfo1/container_main", "B")->getToggleState());
        EXPECT_TRUE(shown(boundTo(p + "osc_2_filter_b_lfo1_intensity")));
        show({{"Filter" + set + "Osc2LFOType", "LPF"}});
    }
}

// With MIDI sync the LFO runs at a note length: the frequency gives way to base note and times.
TEST_F(FilterAmpLfoPages, TheSyncSwitchChoosesBetweenFrequencyAndBaseNote)
{
    for (const int timbre : kTimbres)
    {
        const juce::String p = prefixOf(timbre) + "osc_1_lfo_2_";
        setPlain("mode", timbre == 0 ? 1.0f : 0.0f);
        showPage("lfo", timbre);
        show({{"Lfo" + setOf(timbre) + "Osc1", "Lfo2"}});
        for (const int sync : {1, 0})
        {
            setPlain(p + "miditempo_sync", static_cast<float>(sync));
            tick();
            const juce::String what = p + " sync " + juce::String(sync);
            EXPECT_EQ(editor->stateOf("T" + setOf(timbre) + "Osc1LFO2SyncType"), sync == 1 ? "TEMPO" : "SELF") << what;
            EXPECT_EQ(boundTo(p + "frequency")->isEnabled(), sync == 0) << what;
            EXPECT_EQ(boundTo(p + "sync_base_note")->isEnabled(), sync == 1) << what;
            EXPECT_EQ(boundTo(p + "times")->isEnabled(), sync == 1) << what;
            EXPECT_TRUE(shown(boundTo(p + "frequency"))) << what;
        }
    }
}

// No variant of these pages lays two interactive controls over each other, puts one outside
// its container or binds one to the other mode.
TEST_F(FilterAmpLfoPages, NoVariantOfThesePagesHasALayoutFault)
{
    for (const int timbre : {0, 8})
    {
        const juce::String set = setOf(timbre);
        for (const char* page : {"filter", "amp", "lfo"})
            for (const char* mode : {"double", "single", "drum"})
                for (const char* ams : {"Off", "On"})
                {
                    showPage(page, timbre);
                    show({{"OscType" + set, mode}, {"AmsMode", ams}});
                    EXPECT_EQ(layoutFaults(*editor, timbre == 0 ? "combi" : "prog").joinIntoString("\n"), "")
                        << page << " timbre " << timbre << " " << mode << " AMS " << ams;
                }
        showPage("lfo", timbre);
        for (const char* ams : {"Off", "On"})
        {
            show({{"OscType" + set, "double"}, {"AmsMode", ams}});
            for (int o = 1; o <= 2; ++o)
            {
                const juce::String osc = set + "Osc" + juce::String(o);
                show({{"Lfo" + osc, "Lfo2"}, {"Filter" + osc + "LFOType", "HPF"}, {"T" + osc + "LFO2SyncType", "tempo"}});
            }
            EXPECT_EQ(layoutFaults(*editor, timbre == 0 ? "combi" : "prog").joinIntoString("\n"), "")
                << "lfo 2 timbre " << timbre << " AMS " << ams;
        }
        writeSnapshot(*editor, "lfo_lfo2_hpf_tempo_ams_timbre" + juce::String(timbre), 0.5f);
    }
}


class ArpPages : public PageScriptFixture
{
protected:
    /** The toggle of the combination's arpeggiator page bound to id whose caption is text
        (the easy page binds the same ids). */
    JSToggle* toggleOf(const juce::String& id, const juce::String& text)
    {
        juce::Component* page = editor->findComponentByPath("container_combi/container_combipages/container_arp");
        const int index = productProcessor().getParameterIndex(id);
        for (const auto& [bound, binding] : editor->getParameterBindings())
            if (auto* toggle = dynamic_cast<JSToggle*>(binding.control); bound == index && toggle != nullptr &&
                                                                         page != nullptr && page->isParentOf(toggle) &&
                                                                         captionOf(*toggle) == text)
                return toggle;
        return nullptr;
    }
};

TEST_F(ArpPages, EachPatternEditorBindsThePatternOfItsArpeggiatorInItsOwnSubPage)
{
    const struct
    {
        bool combination;
        const char* prefix;
        const char* patternNumber;
        int arpId;
        const char* shownIn;
    } cases[] = {
        {false, "prog_user_arp_pattern_parameter_", "prog_arpeggiator_pattern_no.", 0, "Detail"},
        {true, "combi_user_arp_a_pattern_parameter_", "combi_arpeggiator_a_pattern_no.", 0, "ArpADetail"},
        {true, "combi_user_arp_b_pattern_parameter_", "combi_arpeggiator_b_pattern_no.", 1, "ArpBDetail"},
    };
    for (const auto& c : cases)
    {
        const juce::String prefix = c.prefix, group = c.combination ? "CombiArpPage" : "ProgArpPage";
        setPlain("mode", c.combination ? 0.0f : 1.0f);
        show({{"Mode", c.combination ? "Combi" : "Prog"}, {"CombiViewMode", "Pages"}, {"Page", "arp"}});
        auto* patternEditor = boundTo<ArpEditor>(prefix + "step_47_tone_11");
        ASSERT_NE(patternEditor, nullptr) << prefix;
        const auto parameters = patternEditor->getParameters();
        ASSERT_EQ(parameters.size(), 786u) << prefix;
        EXPECT_EQ(parameters.front()->getParameterID(), prefix + "octave_motion");
        EXPECT_EQ(parameters[17]->getParameterID(), prefix + "step_0_pitch_offset");
        EXPECT_EQ(parameters.back()->getParameterID(), juce::String(c.patternNumber));
        EXPECT_EQ(static_cast<int>(patternEditor->getDescriptorProperty("arpId")), c.arpId) << prefix;
        const juce::StringArray states = c.combination ? juce::StringArray{"Overview", "ArpADetail", "ArpBDetail"}
                                                       : juce::StringArray{"Overview", "Detail"};
        for (const juce::String& state : states)
        {
            show({{group, state}});
            EXPECT_EQ(shown(patternEditor), state == c.shownIn) << prefix << " in " << state;
        }
    }
}

// A timbre plays arpeggiator A, B or none: its three tabs write the choice and light up with a
// choice made elsewhere.
TEST_F(ArpPages, TheTabsOfATimbreChooseItsArpeggiator)
{
    setPlain("mode", 0);
    show({{"Mode", "Combi"}, {"CombiViewMode", "Pages"}, {"Page", "arp"}, {"CombiArpPage", "Overview"}});
    const char* captions[] = {"OFF", "A", "B"};
    for (const int timbre : {1, 3, 8})
    {
        const juce::String id = "combi_timbre_" + juce::String(timbre) + "_arpeggiator_assign";
        for (const int value : {2, 1, 0})
        {
            JSToggle* pressed = toggleOf(id, captions[value]);
            ASSERT_NE(pressed, nullptr) << id << " " << captions[value];
            EXPECT_TRUE(shown(pressed));
            pressed->triggerClick();
            deliverMessages();
            EXPECT_EQ(plainOf(id), static_cast<float>(value)) << id;
        }
        setPlain(id, 2);
        tick();
        for (int value = 0; value < 3; ++value)
            EXPECT_EQ(toggleOf(id, captions[value])->getToggleState(), value == 2) << id << " " << captions[value];
        setPlain(id, 0);
    }
}

} // namespace
} // namespace zorv::vortan::test
