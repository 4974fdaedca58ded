/*
 * Builds the text of a page script that places item popups, and checks an editor in which such
 * popups were placed. The text is one long string put together from literals; the highest timbre
 * number goes in as a loop bound and decides whether the combination's arpeggiators are added,
 * while the loops themselves run in the script engine. The check works on the finished editor
 * instead: it reads the members of the state group ui_states_popups, then walks the component tree
 * and compares. Both sides share the group name and the state off, which the check expects in
 * upper case.
 */
#include "ItemPopupScript.h"

#include "ui/browsers/ItemBrowser.h"
#include "ui/browsers/ItemSelectorDisplay.h"

#include <functional>
#include <map>

namespace zorv::vortan::test
{

// Only numbered() counts n up, while the grid place comes from the index among all targets, so the
// two differ. For lastTimbre 0 the oscillator zones take 0 to 3, the drum kit 4 and the
// arpeggiator 5; the two drum-sample targets stand before the arpeggiator, so display_5 is target
// 7 and lies at x 910, y 42.
juce::String itemPopupScript(int lastTimbre)
{
    juce::String s;
    // State off is pushed first and the popup container is visible from index 1 on, so it hides
    // with the last popup. Octaves start at -1 and step at every twelfth key, so key 60 becomes c4
    // in the drum kit parameter ids. Each browser is centred, at x 400 and y 150. The line breaks
    // inside the literals matter: without them the script's own comment line would swallow the
    // code behind it.
    s << "var W = 1400, H = 900;\n"
         "JSObject.setProperties({\"width\": W, \"height\": H, \"host_margin_y\": 0});\n"
         "var notes = [\"c\", \"c#\", \"d\", \"d#\", \"e\", \"f\", \"f#\", \"g\", \"g#\", \"a\", \"a#\", \"b\"];\n"
         "// Whole numbers only: the engine writes a quotient as a fraction (\"-1.0\").\n"
         "var keyNames = [];\n"
         "for (var k = 0, octave = -1; k < 128; k++) { if (k > 0 && k % 12 == 0) octave++; keyNames.push(notes[k % 12] + octave); }\n"
         "function keyName(k) { return keyNames[k]; }\n"
         "function prefixOf(t) { return t == 0 ? \"prog\" : \"combi_timbre_\" + t; }\n"
         "var targets = [];\n"
         "var states = [\"off\"];\n"
         "function target(type, ids, state, title, id) {\n"
         "    targets.push({\"type\": type, \"ids\": ids, \"state\": state, \"title\": title, \"id\": id});\n"
         "    states.push(state);\n"
         "}\n"
         "var n = 0;\n"
         "function numbered(type, ids) { target(type, ids, \"ui_state_\" + n, \"\", \"\" + n); n++; }\n"
         "for (var t = 0; t <= "
      << lastTimbre
      << "; t++) {\n"
         "    var p = prefixOf(t);\n"
         "    for (var o = 1; o <= 2; o++) {\n"
         "        numbered(\"samples\", [p + \"_osc_\" + o + \"_hi_sample_no.\", p + \"_osc_\" + o + \"_hi_bank\"]);\n"
         "        numbered(\"samples\", [p + \"_osc_\" + o + \"_low_sample_no.\", p + \"_osc_\" + o + \"_low_bank\"]);\n"
         "    }\n"
         "    numbered(\"drum_kits\", [p + \"_osc_1_hi_sample_no.\"]);\n"
         "    var zones = [\"high\", \"low\"], titles = [\"HIGH\", \"LOW\"];\n"
         "    for (var z = 0; z < 2; z++) {\n"
         "        var ids = [];\n"
         "        for (var k = 0; k < 128; k++) {\n"
         "            var key = p + \"_user_drumkit_parameter_\" + keyName(k) + (z == 0 ? \"_higher\" : \"_lower\");\n"
         "            ids.push(key + \"_bank\");\n"
         "            ids.push(key + \"_sample_no\");\n"
         "        }\n"
         "        ids.push(p + \"_osc_1_transpose\");\n"
         "        ids.push(p + \"_osc_1_octave\");\n"
         "        ids.push(p + \"_drumkit_edit_key\");\n"
         "        var where = t == 0 ? \"prog\" : \"combi_timbre_\" + t;\n"
         "        target(\"drum_samples\", ids, \"ui_state_drumsample_\" + where + \"_\" + zones[z], titles[z],\n"
         "               \"drumsamples_\" + t + \"_\" + zones[z]);\n"
         "    }\n"
         "}\n"
         "numbered(\"arp_patterns\", [\"prog_arpeggiator_pattern_no.\"]);\n"
      << (lastTimbre > 0 ? "numbered(\"arp_patterns\", [\"combi_arpeggiator_a_pattern_no.\"]);\n"
                           "numbered(\"arp_patterns\", [\"combi_arpeggiator_b_pattern_no.\"]);\n"
                         : "")
      << "JSObject.addUIStateGroup({\"name\": \"ui_states_popups\", \"states\": states});\n"
         "var open = [];\n"
         "for (var i = 1; i < states.length; i++) open.push(states[i]);\n"
         "JSObject.addControl({\"type\": \"label\", \"component_id\": \"popup\", \"x\": 0, \"y\": 0, \"width\": W,\n"
         "    \"height\": H, \"backgroundColor\": \"BF000000\",\n"
         "    \"ui_state_group\": {\"name\": \"ui_states_popups\", \"visible_in_states\": open}});\n"
         "for (var i = 0; i < targets.length; i++) {\n"
         "    var g = targets[i];\n"
         "    JSObject.addControl({\"type\": \"item_browser\", \"component_id\": g.type == \"drum_samples\" ? g.id : "
         "\"browser_\" + g.id,\n"
         "        \"parent_component_id\": \"popup\", \"browse_item_type\": g.type, \"param_identifier\": g.ids,\n"
         "        \"x\": (W - 600) / 2, \"y\": (H - 600) / 2, \"width\": 600, \"height\": 600, \"title\": g.title,\n"
         "        \"ui_state_on_close\": {\"group\": \"ui_states_popups\", \"state\": \"off\"},\n"
         "        \"ui_state_group\": {\"name\": \"ui_states_popups\", \"visible_in_states\": [g.state]}});\n"
         "    if (g.type != \"drum_samples\") {\n"
         "    var x = (i % 4) * 300 + 10, y = Math.floor(i / 4) * 32 + 10;\n"
         "    JSObject.addControl({\"type\": \"item_display\", \"component_id\": \"display_\" + g.id,\n"
         "        \"param_identifier\": g.ids, \"browse_item_type\": g.type, \"x\": x, \"y\": y, \"width\": 280,\n"
         "        \"height\": 28, \"backgroundImage\": \"Vortan_Selector_Light.png\", \"nine_slice\": {\"top\": 3, "
         "\"bottom\": 3},\n"
         "        \"font\": \"Jost-400-Book.ttf\", \"font_size\": 22, \"textColor\": \"FF8CD4FF\", \"text\": \"test\",\n"
         "        \"param_info_disabled\": true,\n"
         "        \"ui_state_trigger\": {\"group_name\": \"ui_states_popups\", \"states\": [g.state]}});\n"
         "    JSObject.addControl({\"type\": \"Label\", \"component_id\": \"arrow_\" + g.id, \"x\": x + 280 - 12 - 7,\n"
         "        \"y\": y + (28 - 8) / 2, \"width\": 7, \"height\": 8, \"backgroundImage\": "
         "\"Vortan_ArrowLeft_S_2.png\",\n"
         "        \"intercepts_mouse_clicks\": false});\n"
         "    }\n"
         "}\n";
    return s;
}

// Works in two passes: the first counts browsers per state and states per browser from the group,
// the second walks the component tree for browsers and displays that don't fit those counts.
// Faults are collected, so one run reports them together; only a missing group ends the check
// early.
juce::StringArray itemPopupFaults(PluginEditorBase& editor)
{
    juce::StringArray faults;
    // A copy, kept for the whole function: the iterator popups points into it and is still used
    // inside the walk.
    const auto groups = editor.getStateGroups();
    const auto popups = groups.find("ui_states_popups");
    if (popups == groups.end()) return {"no group ui_states_popups"};

    std::map<juce::Component*, int> statesOfBrowser;
    for (const auto& [state, members] : popups->second)
    {
        int browsers = 0;
        for (juce::Component* c : members)
            if (dynamic_cast<ItemBrowser*>(c) != nullptr)
            {
                ++browsers;
                ++statesOfBrowser[c];
            }
        // An open state needs exactly one browser: the script puts them all at the same place, so
        // two would overlap, and none would leave an empty container.
        if (state != "OFF" && browsers != 1) faults.add(state + " has " + juce::String(browsers) + " item browsers");
        if (state == "OFF" && browsers != 0) faults.add("OFF shows an item browser");
    }

    // A std::function rather than auto, because the lambda has to call itself by name to go down
    // the tree.
    std::function<void(juce::Component&)> walk = [&](juce::Component& parent)
    {
        for (juce::Component* child : parent.getChildren())
        {
            // The lookup yields 0 for a browser that no state lists, so a stray one is reported as
            // being in 0 states and a shared one as being in 2.
            if (dynamic_cast<ItemBrowser*>(child) != nullptr && statesOfBrowser[child] != 1)
                faults.add("item browser " + child->getComponentID() + " is in " +
                           juce::String(statesOfBrowser[child]) + " popup states");
            if (auto* display = dynamic_cast<ItemSelectorDisplay*>(child))
            {
                const juce::StringArray& states = display->getStateTriggerStates();
                // Only the first trigger state counts. The script writes ui_state_0 while the
                // group is searched in upper case, so the name is converted first; a display
                // without states gives an empty string, which is a fault.
                const juce::String state = states.isEmpty() ? juce::String() : states[0].toUpperCase();
                if (display->getStateTriggerGroup() != "ui_states_popups" || state.isEmpty() || state == "OFF" ||
                    popups->second.find(state) == popups->second.end())
                    faults.add("item display " + display->getComponentID() + " triggers no popup state");
            }
            walk(*child);
        }
    };
    // The content component itself isn't tested, only what lies below it.
    walk(*const_cast<PluginEditorBase&>(editor).getContentComponent());
    return faults;
}

} // namespace zorv::vortan::test
