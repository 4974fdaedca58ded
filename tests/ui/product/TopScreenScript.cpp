/*
 * Supplies the screen script that the product editor tests run. It joins a fixed frame, which
 * declares the state groups and places the controls, with menu functions cut out of the editor's
 * embedded script, so the tests see the real menu entries without the real layout.
 * topScreenScript() assembles the text once, through pageScriptMenus() and pageScriptFunction(),
 * and returns the same string from then on. The tests look controls up by component_id and check
 * several bounds to the pixel, so ids, positions and parameter order here have to change together
 * with them.
 */
#include "ui/product/ProductEditorSupport.h"

#include "plugin/ResourceRegistry.h"

namespace zorv::vortan::test
{

namespace
{
/** A function of the editor's embedded page script, from its "function name(" line to the
    brace that closes it at the start of a line (the script's own layout); empty when missing,
    and the script that calls it then fails. */
juce::String pageScriptFunction(const juce::String& name)
{
    // at() throws when the registry has no script under this name, so a renamed resource fails
    // loudly here, whereas a renamed function only gives an empty string.
    const ResourceData& data = ResourceRegistry::scripts().at("vortan_ui_js");
    const juce::String script = juce::String::fromUTF8(data.data, data.size);
    // The leading newline limits the match to functions that start a line, and the bracket after
    // the name keeps "topScreenMenu" from matching a longer name that begins the same way. A
    // function on the script's very first line would not be found, as no newline stands before it.
    const int start = script.indexOf("\nfunction " + name + "(");
    if (start < 0) return {};
    // The first brace at the start of a line ends the function. Inner blocks therefore have to
    // stay indented in the embedded script; an inner brace in the first column would cut the text
    // short there.
    const int end = script.indexOf(start, "\n}");
    // start + 1 skips the newline the search began with. end points at the newline before the
    // closing brace, so end + 2 takes in both. The added newline separates this function from the
    // next one.
    return end < 0 ? juce::String() : script.substring(start + 1, end + 2) + "\n";
}

/** The menus of the top screens and the tracks, as the editor's own script builds them. */
juce::String pageScriptMenus()
{
    juce::String menus;
    // The names must match the embedded script, and a menu function that calls a further helper
    // needs that helper listed here too. Their order is free, because JavaScript makes function
    // declarations known before any code of the script runs.
    for (const char* name : {"topScreenMenu", "clipboardMenu", "programTrackMenu", "timbreTrackMenu"})
        menus << pageScriptFunction(name);
    return menus;
}
} // namespace

// Both top screens with their menus, info labels, tempo views, WRITE and arrows, the lock and
// the output type beside them, the eight page selectors, and the groups the editor relies on.
// The menus are the editor's own script's; the rest is a small frame of its own, laid out so
// that each control can be found and pressed alone.
const juce::String& topScreenScript()
{
    // Built on the first call, so the script resources must be available by then; later calls
    // reuse the text. The literal is split so that the extracted menu functions stand ahead of the
    // calls that use them. Positions keep neighbours apart: timbre menu t sits at 100 + 44 * t and
    // is 38 wide, so number 3 spans 232 to 270 and number 4 starts at 276. Page selector p sits at
    // 998 + 86 * p and is 84 wide, which leaves 2 pixels between them.
    static const juce::String script = R"JS(
JSObject.setProperties({width: 1800, Height: 1200});

var TOP_SCREEN_OFFSET_X = 604, TOP_SCREEN_OFFSET_Y = 92, TOP_SCREEN_WIDTH = 594, TOP_SCREEN_HEIGHT = 120;
var RADIO_GROUP_PAGES = 1;

JSObject.addUIStateGroup({name: "Mode", states: ["Prog", "Combi", "BrowserCombi", "BrowserProg", "GlobalCombi", "GlobalProg", "BrowserCombiTimbre"]});
JSObject.addUIStateGroup({name: "Page", states: ["easy", "osc", "pitch", "filter", "amp", "lfo", "fx", "arp"]});
JSObject.addUIStateGroup({name: "Timbre", states: ["Timbre1", "Timbre2", "Timbre3", "Timbre4", "Timbre5", "Timbre6", "Timbre7", "Timbre8"]});
JSObject.addUIStateGroup({name: "CombiViewMode", states: ["Pages", "Settings"]});
JSObject.addUIStateGroup({name: "AmsMode", states: ["Off", "On"]});
JSObject.addUIStateGroup({name: "ui_states_popups", states: ["off", "ui_state_1"]});
for (var set = 1; set <= 9; set++)
{
    JSObject.addUIStateGroup({name: "OscType" + set, states: ["double", "single", "drum"]});
    JSObject.addUIStateGroup({name: "EasyOsc" + set, states: ["Osc1", "Osc2"]});
}

function visibleInStates(control, group, states)
{
    control.ui_state_group = {name: group, visible_in_states: states};
    return control;
}

function simpleLabel(text, x, y, width, height)
{
    return {type: "Label", text: text, textColor: "D9EBFA", font: "Jost-400-Book.ttf", font_size: 20,
            textAlign: "left", x: x, y: y, width: width, height: height};
}

function infoLabel(text, x, y, width, height, size, colour)
{
    return {type: "info_label", text: text, textColor: colour, font: "Jost-400-Book.ttf", font_size: size,
            textAlign: "left", x: x, y: y, width: width, height: height};
}

)JS" + pageScriptMenus() + R"JS(
function menuButton(id, actions, x, y, width, height, parent)
{
    var button = {type: "vortan_menu_button", component_id: id, actions: actions, x: x, y: y, width: width, height: height,
                  images: {file_name_sprite: "Vortan_Button.png", sprite_frames: 3, frame_index_normal: 0,
                           frame_index_hovered: 1, frame_index_pressed: 2}};
    if (parent != "") button.parent_component_id = parent;
    return button;
}

function actionLabel(id, text, action, x, y, width, height, parent)
{
    var label = simpleLabel(text, x, y, width, height);
    label.component_id = id;
    label.action = action;
    label.textAlign = "center_center";
    label.parent_component_id = parent;
    return label;
}

JSObject.addControl({type: "Label", component_id: "background", backgroundImage: "Vortan_BG.png", x: 0, y: 0, width: 1800, height: 1200});

function topScreen(mode, caption, states, browserState)
{
    var container = "container_topscreen" + mode;
    JSObject.addControl(visibleInStates({type: "Label", component_id: container, x: TOP_SCREEN_OFFSET_X, y: TOP_SCREEN_OFFSET_Y,
                                         width: TOP_SCREEN_WIDTH, height: TOP_SCREEN_HEIGHT}, "Mode", states));
    var parts = [];
    var title = simpleLabel(caption, 10, 4, 240, 24);
    title.component_id = mode + "_caption";
    parts.push(title);
    parts.push(actionLabel(mode + "_write", "WRITE", "write_" + mode, 420, 4, 80, 24, container));
    parts.push(menuButton(mode + "_menu", topScreenMenu(), 504, 4, 80, 24, container));
    var name = infoLabel("$PROGRAM", 10, 30, 460, 44, 40, "6DC3EA");
    name.component_id = mode + "_program_name";
    parts.push(name);
    parts.push({type: "label", component_id: mode + "_open_browser", x: 10, y: 30, width: 460, height: 44,
                ui_state_trigger: {group_name: "Mode", states: [browserState]}});
    parts.push(simpleLabel("BANK:", 10, 84, 60, 24));
    var bank = infoLabel("$BANK $NUMBER", 70, 84, 140, 24, 20, "AFAFB0");
    bank.component_id = mode + "_bank_number";
    parts.push(bank);
    parts.push(simpleLabel("CATEGORY:", 220, 84, 100, 24));
    var category = infoLabel("$CATEGORY", 320, 84, 160, 24, 20, "AFAFB0");
    category.component_id = mode + "_category";
    parts.push(category);
    parts.push({type: "tempo_view", component_id: mode + "_tempo", x: 480, y: 40, width: 110, height: 28,
                param_identifier: [mode + "_arpeggiator_tempo", "global_tempo_sync_to_host", mode + "_arpeggiator_switch"]});
    parts.push(actionLabel(mode + "_prev", "<", "prev_prog", 480, 84, 50, 28, container));
    parts.push(actionLabel(mode + "_next", ">", "next_prog", 534, 84, 50, 28, container));
    for (var i = 0; i < parts.length; i++)
    {
        parts[i].parent_component_id = container;
        JSObject.addControl(parts[i]);
    }
}

topScreen("combi", "COMBINATION", ["Combi", "BrowserCombi", "GlobalCombi", "BrowserCombiTimbre"], "BrowserCombi");
topScreen("prog", "PROGRAM", ["Prog", "BrowserProg", "GlobalProg"], "BrowserProg");

JSObject.addControl({type: "category_lock", component_id: "category_lock", x: 1128, y: 188, width: 50, height: 20});
JSObject.addControl({type: "output_type", component_id: "output_type", param_identifier: "output_type",
                     x: 1220, y: 110, width: 110, height: 36});

JSObject.addControl(menuButton("prog_track_menu", programTrackMenu(), 100, 300, 38, 37, ""));
for (var t = 1; t <= 8; t++)
    JSObject.addControl(menuButton("timbre_track_menu_" + t, timbreTrackMenu(t), 100 + 44 * t, 300, 38, 37, ""));

var pages = ["easy", "osc", "pitch", "filter", "amp", "lfo", "fx", "arp"];
var captions = ["EASY", "OSC", "PITCH", "FILTER", "AMP", "LFO", "IFX/MFX", "ARP"];
for (var p = 0; p < 8; p++)
{
    var selector = {type: "toggle", component_id: "page_selector_" + p, text: captions[p], x: 998 + 86 * p, y: 248,
                    width: 84, height: 30, radio_group: RADIO_GROUP_PAGES, radio_value: 1, action: "return_to_mode",
                    ui_state_trigger: {group_name: "Page", states: [pages[p]]}};
    if (p == 0) selector.initial_value = 1;
    JSObject.addControl(selector);
}
)JS";
    // The reference stays valid until the program ends, because the string is a function-local
    // static, so callers may keep it without a copy.
    return script;
}

} // namespace zorv::vortan::test
