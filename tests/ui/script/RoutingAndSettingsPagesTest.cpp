// The effect routing pages, the combination settings pages and the global page of the editor
// script, on the real processor: a bus select draws its route to the row or output it names,
// chain switches draw their links, the sub-page tabs switch and follow their group, zone
// fields keep their zone whole, and no state of these pages lays two controls over each other.

#include "ui/script/PageFixture.h"

#include "ui/runtime/JSToggle.h"
#include "ui/runtime/VortanValueDisplay.h"

namespace zorv::vortan::test
{
namespace
{

const juce::String kProgFx = "container_prog/container_fx";
const juce::String kCombiFx = "container_combi/container_combipages/container_fx";

class RoutingAndSettingsPages : public PageScriptFixture
{
protected:
    void TearDown() override
    {
        editor.reset();
        // The processor serves the whole suite: what a test changed goes back.
        for (const auto& [id, normalised] : changed) productProcessor().findParameter(id)->setValue(normalised);
        PageScriptFixture::TearDown();
    }

    void setPlain(const juce::String& id, float plain)
    {
        if (DSPParameter* p = productProcessor().findParameter(id)) changed.emplace(id, p->getValue());
        PageScriptFixture::setPlain(id, plain);
    }
    /** The bounds of the parts of a routing pane that are shown, in the pane's coordinates. */
    juce::StringArray shownRouteParts(const juce::String& page)
    {
        juce::StringArray parts;
        juce::Component* pane = editor->findComponentByPath(page + "/container_routing");
        if (pane == nullptr) return {"no pane under " + page};
        for (juce::Component* part : pane->getChildren())
            if (part->isVisible()) parts.add(part->getBounds().toString());
        return parts;
    }
    /** The tab of a sub-page (its caption may carry the same id). */
    JSToggle* tab(const juce::String& id)
    {
        JSToggle* found = nullptr;
        forEachDescendant(*editor->getContentComponent(), [&](juce::Component& c) {
            if (found == nullptr && c.getComponentID() == id) found = dynamic_cast<JSToggle*>(&c);
        });
        return found;
    }
    /** The control of the container at path bound to id whose descriptor has key = value (any
        when key is empty): other pages and the effect editors bind the same ids. */
    template <typename T>
    T* boundWithin(const juce::String& path, const juce::String& id, const juce::String& key = {},
                   const juce::String& value = {})
    {
        const int index = productProcessor().getParameterIndex(id);
        juce::Component* container = editor->findComponentByPath(path);
        for (const auto& [bound, binding] : editor->getParameterBindings())
        {
            if (bound != index || binding.base == nullptr || binding.control->getParentComponent() != container)
                continue;
            if (key.isNotEmpty() && !binding.base->getDescriptorProperty(key).toString().equalsIgnoreCase(value))
                continue;
            if (auto* control = dynamic_cast<T*>(binding.control)) return control;
        }
        return nullptr;
    }

    std::map<juce::String, float> changed; // id -> the value before the test
};

// The route leaves the bus select at y 125 and ends at the row of the insert effect it feeds or
// at the output (y 637); a drum kit's route feeds every row. The engine folds the individual
// outputs into OFF, which draws no route.
TEST_F(RoutingAndSettingsPages, ABusSelectDrawsItsRouteToTheRowOrOutputItNames)
{
    const juce::String toMaster = "266 637 34 2";
    const struct
    {
        bool combination;
        int value;
        const char* state;
        juce::String end; // the last part of the route, empty for none
        int parts;        // shown parts in the pane
    } cases[] = {
        {false, 0, "MASTER", toMaster, 3},          {false, 1, "IFX1", "266 125 30 2", 3},
        {false, 4, "IFX4", "266 293 30 2", 3},       {false, 5, "IFX5", "266 349 30 2", 3},
        {false, 7, "OFF", {}, 0},                   {false, 11, "OFF", {}, 0},
        {false, 12, "OFF", {}, 0},                   {true, 0, "DRUMKIT", toMaster, 8},
        {true, 1, "MASTER", toMaster, 3},            {true, 3, "IFX2", "266 181 30 2", 3},
        {true, 10, "OFF", {}, 0},            {true, 13, "OFF", {}, 0},
    };
    show({{"Page", "fx"}, {"Timbre", "Timbre3"}});
    for (const auto& c : cases)
    {
        const juce::String id = c.combination ? "combi_timbre_3_bus_select" : "prog_common_bus_select";
        const juce::String group = c.combination ? "FxBus3" : "FxBus9";
        if (editor->stateOf("Mode") != (c.combination ? "COMBI" : "PROG"))
        {
            setPlain("mode", c.combination ? 0.0f : 1.0f);
            show({{"Mode", c.combination ? "Combi" : "Prog"}});
        }
        setPlain(id, static_cast<float>(c.value));
        tick();
        const juce::String what = id + " = " + juce::String(c.value);
        EXPECT_EQ(editor->stateOf(group), juce::String(c.state)) << what;
        const juce::StringArray parts = shownRouteParts(c.combination ? kCombiFx + "/container_timbre3" : kProgFx);
        EXPECT_EQ(parts.size(), c.parts) << what << ": " << parts.joinIntoString(", ");
        if (c.end.isNotEmpty())
        {
            EXPECT_TRUE(parts.contains(c.end)) << what << ": " << parts.joinIntoString(", ");
        }
    }
}

// A state kept from an earlier editor does not outlive the first tick: the bus select re-reads
// its parameter, so the route is the parameter's from the start.
TEST_F(RoutingAndSettingsPages, TheRouteFollowsTheParameterFromTheFirstTick)
{
    setPlain("prog_common_bus_select", 2);
    editor.reset();
    productProcessor().uiStateMemory["FxBus9"] = "MASTER";
    editor = std::make_unique<PageScriptEditor>(productProcessor());
    tick();
    EXPECT_EQ(editor->stateOf("FxBus9"), "IFX2");
}

TEST_F(RoutingAndSettingsPages, ChainSwitchesDrawTheLinkIntoTheNextEffect)
{
    for (const juce::String mode : {"prog", "combi"})
    {
        setPlain("mode", mode == "prog" ? 1.0f : 0.0f);
        show({{"Mode", mode == "prog" ? "Prog" : "Combi"}, {"Page", "fx"}});
        const juce::String page = mode == "prog" ? kProgFx : kCombiFx;
        for (int n = 1; n <= 4; ++n)
        {
            const juce::String id = mode + "_ifx" + juce::String(n) + "_chain";
            const juce::String group = mode + "InsertFxChain" + juce::String(n) + juce::String(n + 1);
            const juce::String link = "331 " + juce::String(142 + 56 * (n - 1)) + " 2 20";
            for (const int on : {1, 0})
            {
                setPlain(id, static_cast<float>(on));
                tick();
                EXPECT_EQ(editor->stateOf(group), on == 1 ? "ON" : "OFF") << id;
                EXPECT_EQ(shownRouteParts(page).contains(link), on == 1) << id << " " << on;
            }
        }
        setPlain(mode + "_mfx_chain_onoff", 1);
        tick();
        EXPECT_EQ(editor->stateOf(mode + "MasterFxChain"), "ON");
        EXPECT_TRUE(shownRouteParts(page).contains("331 476 2 26")) << mode;
        setPlain(mode + "_mfx_chain_onoff", 0);
        tick();
    }
}

// A tab switches the sub-page: the routing controls show on the routing sub-page only; and a
// sub-page chosen elsewhere lights its tab.
TEST_F(RoutingAndSettingsPages, SubPageTabsSwitchTheirGroupAndFollowIt)
{
    const juce::StringArray states = {"Routing", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "MFX1", "MFX2", "MasterEQ"};
    for (const juce::String mode : {"prog", "combi"})
    {
        setPlain("mode", mode == "prog" ? 1.0f : 0.0f);
        show({{"Mode", mode == "prog" ? "Prog" : "Combi"}, {"Page", "fx"}, {"Timbre", "Timbre1"}});
        const juce::String group = mode == "prog" ? "ProgFxPage" : "CombiFxPage";
        const juce::String page = mode == "prog" ? kProgFx : kCombiFx;
        auto* typeSelector = boundWithin<juce::Component>(page, mode + "_ifx1_effect_type", "type", "effect_combobox");
        auto* busSelector = mode == "prog" ? boundWithin<juce::Component>(page, "prog_common_bus_select")
                                           : boundWithin<juce::Component>(page + "/container_timbre1", "combi_timbre_1_bus_select");
        ASSERT_NE(typeSelector, nullptr);
        ASSERT_NE(busSelector, nullptr);
        for (const juce::String& state : states)
        {
            JSToggle* button = tab(mode + "_fx_tab_" + state.toLowerCase());
            ASSERT_NE(button, nullptr) << state;
            button->triggerClick();
            deliverMessages();
            EXPECT_EQ(editor->stateOf(group), state.toUpperCase());
            const bool routing = state == "Routing";
            EXPECT_EQ(isShownWithin(*typeSelector, *editor->getContentComponent()), routing) << mode << " " << state;
            EXPECT_EQ(isShownWithin(*busSelector, *editor->getContentComponent()), routing) << mode << " " << state;
        }
        show({{group.toRawUTF8(), "IFX3"}});
        for (const juce::String& state : states)
            EXPECT_EQ(tab(mode + "_fx_tab_" + state.toLowerCase())->getToggleState(), state == "IFX3")
                << mode << " " << state;
    }
}

// Every field of a zone edits its own parameter and checks the other three: a bottom dragged
// past the top stops at the top minus both slopes, a slope stops where the zone has room.
TEST_F(RoutingAndSettingsPages, ZoneFieldsKeepTheirZoneWhole)
{
    const struct
    {
        const char* zone;
        int bottom, top, bottomSlope, topSlope;
        const char* field;
        int wanted; // plain value dragged to
        const char* changed;
        int stored;
    } cases[] = {
        {"key_zone", 60, 72, 2, 3, "BOTTOM", 70, "bottom", 67},
        {"key_zone", 60, 72, 2, 3, "SLOPE_TOP", 15, "top_slope", 7},
        {"key_zone", 60, 72, 0, 0, "TOP", 40, "top", 60},
        {"velocity_zone", 1, 127, 3, 2, "SLOPE_BOTTOM", 15, "bottom_slope", 13},
    };
    setPlain("mode", 0);
    show({{"Mode", "Combi"}, {"CombiViewMode", "Settings"}, {"CombiSettingsPages", "zones"}});
    for (const auto& c : cases)
    {
        const juce::String head = juce::String("combi_timbre_2_") + c.zone + "_";
        setPlain(head + "bottom", static_cast<float>(c.bottom));
        setPlain(head + "top", static_cast<float>(c.top));
        setPlain(head + "bottom_slope", static_cast<float>(c.bottomSlope));
        setPlain(head + "top_slope", static_cast<float>(c.topSlope));
        tick();
        auto* field = boundWithin<VortanValidatingValueDisplay>("container_combi/container_combisettings/container_zones",
                                                            head + "bottom", "value_type", c.field);
        ASSERT_NE(field, nullptr) << head << c.field;
        EXPECT_TRUE(isShownWithin(*field, *editor->getContentComponent()));
        DSPParameter* edited = productProcessor().findParameter(head + c.changed);
        const double low = field->getMinimum(), high = field->getMaximum();
        field->setValue(low + (high - low) * edited->convertTo0to1(static_cast<float>(c.wanted)), juce::sendNotificationSync);
        EXPECT_EQ(plainOf(head + c.changed), static_cast<float>(c.stored)) << head << c.field;
    }
}

// No shown state of these pages lays two interactive controls over each other, puts one
// outside its container or binds one to the other mode.
TEST_F(RoutingAndSettingsPages, NoStateOfThesePagesHasALayoutFault)
{
    struct View
    {
        const char* name;
        bool combination;
        std::vector<std::pair<const char*, const char*>> states;
        std::vector<std::pair<const char*, float>> values;
    };
    const std::vector<View> views = {
        {"prog fx with chains", false, {{"Mode", "Prog"}, {"Page", "fx"}},
         {{"prog_ifx1_chain", 1}, {"prog_ifx4_chain", 1}, {"prog_mfx_chain_onoff", 1}, {"prog_common_bus_select", 3}}},
        {"combi fx, timbre 1 on its drum kit", true, {{"Mode", "Combi"}, {"Page", "fx"}, {"Timbre", "Timbre1"}},
         {{"combi_timbre_1_bus_select", 0}, {"combi_ifx2_chain", 1}}},
        {"combi fx, timbre 8", true, {{"Mode", "Combi"}, {"Page", "fx"}, {"Timbre", "Timbre8"}},
         {{"combi_timbre_8_bus_select", 11}}},
        {"combi settings", true, {{"Mode", "Combi"}, {"CombiViewMode", "Settings"}, {"CombiSettingsPages", "settings"}}, {}},
        {"combi MIDI filter", true,
         {{"Mode", "Combi"}, {"CombiViewMode", "Settings"}, {"CombiSettingsPages", "midifilter"}}, {}},
        {"combi zones", true, {{"Mode", "Combi"}, {"CombiViewMode", "Settings"}, {"CombiSettingsPages", "zones"}}, {}},
        {"global", false, {{"Mode", "GlobalProg"}}, {}},
    };
    for (const View& view : views)
    {
        setPlain("mode", view.combination ? 0.0f : 1.0f);
        for (const auto& [group, state] : view.states) editor->setUIState(group, state);
        for (const auto& [id, plain] : view.values) setPlain(id, plain);
        tick();
        const juce::String other = juce::String(view.states[0].second) == "GlobalProg" ? juce::String()
                                   : view.combination                                  ? "prog"
                                                                                       : "combi";
        EXPECT_EQ(layoutFaults(*editor, other).joinIntoString("\n"), "") << view.name;
        writeSnapshot(*editor, juce::String("pages_") + juce::String(view.name).replaceCharacters(" ,", "__"), 0.5f);
    }
}

} // namespace
} // namespace zorv::vortan::test
