// The frame of the editor: background, containers, top screens, browsers, tracks, the panel
// below the screen and the pages that are not generated (global scales, effect pages).

JSObject.addControl({type: "Label", component_id: "background", backgroundImage: "Vortan_BG.png",
                     x: 0, y: 0, width: EDITOR_WIDTH, height: EDITOR_HEIGHT});

// ---------------------------------------------------------------------------------------------
// Containers. Plain labels that only group children; "parent_component_id" names them by path.
// Every page container lies on the parameter view, so page blocks are relative to it.

function container(id, x, y, w, h, group, states, parent)
{
    var d = {type: "Label", component_id: "container_" + id, x: x, y: y, width: w, height: h};
    if (group != "") visibleInStates(d, group, states);
    if (parent != "") d.parent_component_id = parent;
    JSObject.addControl(d);
}
var MAIN = [MAIN_SCREEN_OFFSET_X, MAIN_SCREEN_OFFSET_Y, MAIN_SCREEN_WIDTH, MAIN_SCREEN_HEIGHT];
var VIEW = [PARAM_VIEW_X, PARAM_VIEW_Y, PARAM_VIEW_WIDTH, PARAM_VIEW_HEIGHT];
var VIEW_W = PARAM_VIEW_WIDTH, VIEW_H = PARAM_VIEW_HEIGHT;
var MASTER_VOLUME = [1708, MAIN_SCREEN_OFFSET_Y, 82, MAIN_SCREEN_HEIGHT];

container("browser", VIEW[0], VIEW[1], VIEW[2], VIEW[3], "Mode", ["BrowserCombi", "BrowserProg", "BrowserCombiTimbre"], "");
container("prog", VIEW[0], VIEW[1], VIEW[2], VIEW[3], "Mode", ["Prog"], "");
container("combi", VIEW[0], VIEW[1], VIEW[2], VIEW[3], "Mode", ["Combi"], "");
container("global", MAIN[0], MAIN[1], MAIN[2], MAIN[3], "Mode", ["GlobalCombi", "GlobalProg"], "");
container("timbreprog", MAIN[0], MAIN[1], TIMBRE_LIST_WIDTH, MAIN[3], "Mode", ["Prog", "BrowserProg"], "");
container("timbrecombi", MAIN[0], MAIN[1], TIMBRE_LIST_WIDTH, MAIN[3], "Mode", ["Combi", "BrowserCombi", "BrowserCombiTimbre"], "");
container("mastervolume", MASTER_VOLUME[0], MASTER_VOLUME[1], MASTER_VOLUME[2], MASTER_VOLUME[3], "Mode",
          ["Prog", "BrowserProg", "Combi", "BrowserCombi", "BrowserCombiTimbre"], "");
container("combipages", 0, 0, VIEW_W, VIEW_H, "CombiViewMode", ["Pages"], "container_combi");
container("combisettings", 0, 0, VIEW_W, VIEW_H, "CombiViewMode", ["Settings"], "container_combi");
for (var s = 0; s < SETTINGS_PAGES.length; s++)
    container(SETTINGS_PAGES[s], 0, 0, VIEW_W, VIEW_H, "CombiSettingsPages", [SETTINGS_PAGES[s]],
              "container_combi/container_combisettings");
container("topscreencombi", TOP_SCREEN_OFFSET_X, TOP_SCREEN_OFFSET_Y, TOP_SCREEN_WIDTH, TOP_SCREEN_HEIGHT, "Mode",
          ["Combi", "BrowserCombi", "GlobalCombi", "BrowserCombiTimbre"], "");
container("topscreenprog", TOP_SCREEN_OFFSET_X, TOP_SCREEN_OFFSET_Y, TOP_SCREEN_WIDTH, TOP_SCREEN_HEIGHT, "Mode",
          ["Prog", "BrowserProg", "GlobalProg"], "");
for (var p = 0; p < PAGES.length; p++)
{
    container(PAGES[p], 0, 0, VIEW_W, VIEW_H, "Page", [PAGES[p]], "container_prog");
    container(PAGES[p], 0, 0, VIEW_W, VIEW_H, "Page", [PAGES[p]], "container_combi/container_combipages");
    for (var t = 1; t <= NUM_TIMBRES; t++)
        container("timbre" + t, 0, 0, VIEW_W, VIEW_H, "Timbre", ["Timbre" + t],
                  "container_combi/container_combipages/container_" + PAGES[p]);
}

// ---------------------------------------------------------------------------------------------
// Top screens: mode caption, WRITE and MENU, the program name that opens the browser, bank,
// number and category, the tempo view and the program arrows. The category lock sits on the
// glass at its lower right; the output type in the top panel.

function topScreenMenu()
{
    return [
        {display_name: "Audio / MIDI Settings", key: "audiomidi", target: ["standalone"]},
        {seperator: "-"},
        {display_name: "Initialize", key: "initialize"},
        {display_name: "All sounds off", key: "all_sounds_off"},
        {seperator: "-"},
        {display_name: "Import PCG...", key: "importPcg"},
        {display_name: "Import ZMP / ZSC...", key: "importZmpZsc"},
        {seperator: "-"},
        {display_name: "Screen size", sub_menu: [
            {display_name: "Tiny", key: "size0", tickCondition: "sizeIs0"},
            {display_name: "Small", key: "size1", tickCondition: "sizeIs1"},
            {display_name: "Medium", key: "size2", tickCondition: "sizeIs2"},
            {display_name: "Large", key: "size3", tickCondition: "sizeIs3"},
            {display_name: "Full", key: "size4", tickCondition: "sizeIs4"},
            {display_name: "Extended", key: "size5", tickCondition: "sizeIs5"}]},
        {seperator: "-"},
        {display_name: "Manual", sub_menu: [
            {display_name: "Plugin manual", key: "plugin_manual"},
            {display_name: "Original manual", key: "original_manual"},
            {seperator: "-"},
            {display_name: "Product Page", key: "product_page"}]},
        {display_name: "About", key: "about"}];
}

/** The "Copy" or "Paste" entry of a track menu: the whole program or timbre, then the oscillator sets. */
function clipboardMenu(caption, wholeCaption, wholeKey, wholeEnabled, oscKey)
{
    var whole = {display_name: wholeCaption, key: wholeKey};
    if (wholeEnabled) whole.enableCondition = wholeKey;
    return {display_name: caption, sub_menu: [
        whole,
        {seperator: "-"},
        {display_name: "OSC 1 Set", key: oscKey(1), enableCondition: oscKey(1)},
        {display_name: "OSC 2 Set", key: oscKey(2), enableCondition: oscKey(2)}]};
}

function programTrackMenu()
{
    return [
        clipboardMenu("Copy", "Program", "program_copy", false, function(o) { return "program_osc_copy_" + o; }),
        clipboardMenu("Paste", "Program", "program_paste", true, function(o) { return "program_osc_paste_" + o; })];
}

function timbreTrackMenu(t)
{
    return [
        {display_name: "Load Program", key: "combi_timbre_load_" + t},
        {seperator: "-"},
        clipboardMenu("Copy", "Timbre", "combi_timbre_copy_" + t, false,
                      function(o) { return "combi_osc_copy_timbre" + t + "_osc_" + o; }),
        clipboardMenu("Paste", "Timbre", "combi_timbre_paste_" + t, true,
                      function(o) { return "combi_osc_paste_timbre" + t + "_osc_" + o; }),
        {seperator: "-"},
        {display_name: "Clear", key: "combi_timbre_clear_" + t},
        {display_name: "Initialize", key: "combi_timbre_initialize_" + t}];
}

function topScreen(mode, caption, browserState)
{
    var parts = [];
    parts.push(withComponentId(subTitleSimpleLabel(caption, 12, 4, 300, 26), mode + "_caption"));
    var write = actionButton("WRITE", 420, 4, 80, 26, "write_" + mode);
    withComponentId(write[0], mode + "_write");
    parts.push(write);
    parts.push(menuButton(mode + "_menu", topScreenMenu(), 504, 4, 80, 26));
    parts.push(buttonCaption("MENU", 504, 4, 80, 26));
    parts.push(withComponentId(largeInfoLabel("$PROGRAM", 12, 32, 452, 46), mode + "_program_name"));
    parts.push(withComponentId(openBrowserButton(browserState, 12, 32, 452, 46), mode + "_open_browser"));
    parts.push(simpleLabel("BANK:", 12, 86, 58, 24));
    parts.push(withComponentId(smallInfoLabel("$BANK $NUMBER", 70, 86, 130, 24), mode + "_bank_number"));
    parts.push(simpleLabel("CATEGORY:", 204, 86, 100, 24));
    parts.push(withComponentId(smallInfoLabel("$CATEGORY", 304, 86, 112, 24), mode + "_category"));
    parts.push(withComponentId(tempoView(mode, 472, 40, 112, 28), mode + "_tempo"));
    var previous = programButton(false, 420, 84), next = programButton(true, 468, 84);
    withComponentId(previous[0], mode + "_prev");
    withComponentId(next[0], mode + "_next");
    parts.push(previous);
    parts.push(next);
    addToContainer(["topscreen" + mode], parts);
}
topScreen("combi", "COMBINATION", "BrowserCombi");
topScreen("prog", "PROGRAM", "BrowserProg");

addToEditor({type: "category_lock", component_id: "category_lock", x: 1128, y: 188, width: 50, height: 20});
addToEditor({type: "output_type", component_id: "output_type", param_identifier: "output_type",
             x: 448, y: 134, width: 130, height: 32});

// ---------------------------------------------------------------------------------------------
// Browsers: a header with its close button over each, the three program browsers, and the
// two write dialogs (hidden until WRITE, in no state group).

var BROWSERS = [
    {state: "BrowserProg", id: "vortanProgramBrowser", mode: "Program", title: "PROGRAM BROWSER", back: "Prog"},
    {state: "BrowserCombi", id: "vortanCombiBrowser", mode: "Combi", title: "COMBINATION BROWSER", back: "Combi"},
    {state: "BrowserCombiTimbre", id: "vortanCombiTimbreBrowser", mode: "CombiTimbre",
     title: "TIMBRE PROGRAM BROWSER", back: "Combi"}];
for (var b = 0; b < BROWSERS.length; b++)
{
    var entry = BROWSERS[b];
    var header = sectionHeaderWithCloseButton(entry.title, 0, 4, 1200, 36, "Mode", entry.back, "turn_on_page_selectors");
    withComponentId(header[1], entry.id + "_close");
    var browser = {type: "vortan_program_browser", component_id: entry.id, mode: entry.mode, x: 0, y: 45,
                   width: 1200, height: 624};
    triggeringState(browser, "Mode", [entry.state]);
    addToContainer(["browser"], visibleInStates([header, browser], "Mode", [entry.state]));
}
addToEditor({type: "vortan_program_save_browser", component_id: "vortanProgramSaveBrowser", mode: "Program",
             x: PARAM_VIEW_X, y: PARAM_VIEW_Y, width: 1250, height: 687});
addToEditor({type: "vortan_program_save_browser", component_id: "vortanCombiSaveBrowser", mode: "Combi",
             x: PARAM_VIEW_X, y: PARAM_VIEW_Y, width: 1250, height: 687});

// ---------------------------------------------------------------------------------------------
// Tracks: the program's, the eight timbres' (radio group 8, each showing its timbre's pages),
// and the master volume.

addToContainer(["timbreprog"], trackSelector(0, 8, programTrackMenu()));
for (var t = 1; t <= NUM_TIMBRES; t++)
    addToTimbreList(trackSelector(t, 4 + (t - 1) * TRACK_HEIGHT, timbreTrackMenu(t)));

addToContainer(["mastervolume"], [
    {type: "knob", component_id: "master_volume_knob", param_identifier: "master_volume", x: 6, y: 24,
     image_defines_control_size: true, display_value: true, textColor: "80C1E6", textInset: [0, 20, 0, 20],
     images: {file_name_sprite: "Vortan_Knob.png", sprite_frames: 128}, mouse_wheel_enabled: true},
    simpleLabel("VOLUME", 0, 96, 82, 22),
    image("Vortan_LevelMeter_BG.png", 4, 124, 74, 14),
    levelMeter("meter_master", 0, 6, 126, 70, "master", 0),
    levelMeter("meter_master", 1, 6, 132, 70, "master", 0)]);

// ---------------------------------------------------------------------------------------------
// The panel below the screen and the page tabs: glows, the eight page selectors (radio group 1,
// found by the native side), assignable knobs and switches, ribbon, keyboard and joystick.

var TAB_X = 998, TAB_Y = 248, TAB_WIDTH = 86, TAB_HEIGHT = 35;
for (var p = 0; p < PAGES.length; p++)
    addToEditor(visibleInStates(image("Vortan_Tabs_Glow.png", TAB_X + TAB_WIDTH * p, TAB_Y - 20, TAB_WIDTH, 20),
                                "Page", [PAGES[p]]));
for (var p = 0; p < PAGES.length; p++)
{
    var tab = {type: "toggle", component_id: "page_selector_" + p, x: TAB_X + TAB_WIDTH * p, y: TAB_Y,
               width: TAB_WIDTH, height: TAB_HEIGHT, action: "return_to_mode",
               images: {file_name_sprite: "Vortan_Tabs_" + PAGE_TAB_IMAGES[p] + ".png", sprite_frames: 3,
                        frame_index_off: 0, frame_index_on: 1, frame_index_over_off: 2, frame_index_over_on: 1}};
    // In the page radio group without a radio value, so that a tab also lights when the page
    // is chosen elsewhere (a browser closing, the editor restoring its page).
    tab.radio_group = RADIO_GROUP_PAGES;
    tab.listen_to_ui_state_changes = true;
    triggeringState(tab, "Page", [PAGES[p]]);
    if (p == 0) onByDefault(tab);
    addToEditor(tab);
}

var KNOB_MODES = [["prog", "prog_knob", "prog_common_knob", ["Prog", "BrowserProg", "GlobalProg"]],
                  ["combi", "combi_knob", "combi_knob", ["Combi", "BrowserCombi", "GlobalCombi", "BrowserCombiTimbre"]]];
for (var m = 0; m < KNOB_MODES.length; m++)
{
    var km = KNOB_MODES[m];
    for (var n = 1; n <= 4; n++)
        addToEditor(visibleInStates({type: "assignable_knob", component_id: km[0] + "_assignable_knob_" + n,
                                     x: 1 + 118 * n, y: 170, image_defines_control_size: true,
                                     param_identifier: [km[1] + n, km[2] + n + "_assign_type"],
                                     images: {file_name_sprite: "Vortan_Knob_3D.png", sprite_frames: 128},
                                     mouse_wheel_enabled: true},
                                    "Mode", km[3]));
    // What each knob is assigned to, under it: the knob's menu changes it, this shows it.
    for (var n = 1; n <= 4; n++)
        addToEditor(visibleInStates(withComponentId(simpleValueDisplay(km[2] + n + "_assign_type", 118 * n - 26, 227,
                                                                        112, 17),
                                                     km[0] + "_knob_assign_" + n),
                                    "Mode", km[3]));
    var switchPrefix = km[0] == "prog" ? "prog_common_sw" : "combi_sw";
    for (var n = 1; n <= 2; n++)
        addToEditor(visibleInStates({type: "assignable_toggle", component_id: km[0] + "_sw" + n,
                                     x: n == 1 ? 121 : 175, y: 1008, image_defines_control_size: true,
                                     param_identifier: [switchPrefix + n + "_onoff", switchPrefix + n + "_togglemomentary",
                                                        switchPrefix + n + "_assign_type"],
                                     images: {file_name_sprite: "Vortan_SW" + n + ".png", sprite_frames: 4,
                                              frame_index_off: 0, frame_index_on: 3, frame_index_pressed: 2,
                                              frame_index_over_off: 1}},
                                    "Mode", km[3]));
}

addToEditor({type: "vortan_ribbon", component_id: "ribbon", x: 120, y: 1150, width: 172, height: 20,
             direction: "horizontal", targetCc: 16, images: {file_name_handle_pressed: "ribbon_pointer.png"}});
addToEditor({type: "vortan_keyboard", component_id: "keyboard", x: 338, y: 1001, width: 1386, height: 185,
             black_height: 125, low_key: 28, high_key: 100});
// 114 high, not its picture's 124: it would reach into the ribbon's bed below.
addToEditor({type: "joystick", component_id: "joystick", x: 154, y: 1031, width: 104, height: 114,
             images: {file_name_sprite: "Vortan_Joystick.png", sprite_frames: 33}});

// ---------------------------------------------------------------------------------------------
// The combination's settings: the SETTINGS switch beside the tabs turns the pages into the
// settings view (the tabs go off until one is chosen again); its three pages (radio group 3)
// are chosen in the top right corner of the view.

var settingsSwitch = withComponentId(buttonToggle(880, TAB_Y + 2, 110, 32), "combi_settings");
settingsSwitch.listen_to_ui_state_changes = true;
addToEditor(visibleInStates([triggeringState(withAction(settingsSwitch, "turn_off_page_selectors"), "CombiViewMode", ["Settings"]),
                             buttonCaption("SETTINGS", 880, TAB_Y + 2, 110, 32)], "Mode", ["Combi"]));
for (var s = 0; s < SETTINGS_PAGES.length; s++)
{
    var x = VIEW_W - 3 * 130 + 130 * s;
    var pageButton = withComponentId(buttonToggle(x, 4, 126, 32), "combi_settings_page_" + SETTINGS_PAGES[s]);
    withRadioGroup(pageButton, RADIO_GROUP_SETTINGS_PAGES, 1);
    triggeringState(pageButton, "CombiSettingsPages", [SETTINGS_PAGES[s]]);
    if (s == 0) onByDefault(pageButton);
    addToContainer(["combi", "combisettings"], [pageButton, buttonCaption(SETTINGS_CAPTIONS[s], x, 4, 126, 32)]);
}

// ---------------------------------------------------------------------------------------------
// The global page (relative to the main screen): the header with a close button for each mode,
// and in its right part the user octave scales (12 notes of 16 scales, one scale shown) and
// the user all-notes scale (128 notes, one octave range shown), then SAVE AS DEFAULT. The
// global parameters fill the left part (generated).

var GLOBAL_SCALES_X = 800;
var SCALE_COLUMN = 64, SCALE_FIELD = 60;
var GLOBAL_MODES = [["GlobalProg", "Prog", "global_close_prog"], ["GlobalCombi", "Combi", "global_close_combi"]];
addToContainer(["global"], sectionHeader("GLOBAL", 0, 2, MAIN_SCREEN_WIDTH, 36));
for (var g = 0; g < GLOBAL_MODES.length; g++)
    addToContainer(["global"], visibleInStates(withComponentId(
        closeButton(MAIN_SCREEN_WIDTH - 32, 8, "Mode", GLOBAL_MODES[g][1], "turn_on_page_selectors"),
        GLOBAL_MODES[g][2]), "Mode", [GLOBAL_MODES[g][0]]));

var NOTE_IDS = ["c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"];
function lowerNote(k) { return NOTE_IDS[k]; }
function scaleColumnX(k) { return GLOBAL_SCALES_X + 16 + SCALE_COLUMN * k; }

function globalScales()
{
    var parts = [];
    parts.push(secLabel("USER OCTAVE SCALE", GLOBAL_SCALES_X + 16, 56, 320));
    parts.push({type: "ComboBox", component_id: "user_oct_scale_combo", style: "combobox_style", x: 1260, y: 56,
                width: 320, height: 28, ui_state_trigger: {group_name: "OctScale", states: OCT_SCALE_STATES},
                initial_value: 1});
    for (var k = 0; k < 12; k++)
    {
        var noteLabel = simpleLabel(NOTE_NAMES[k], scaleColumnX(k), 100, SCALE_FIELD, 24);
        noteLabel.textAlign = "center";
        parts.push(noteLabel);
    }
    for (var scale = 0; scale < 16; scale++)
        for (var k = 0; k < 12; k++)
            parts.push(visibleInStates(
                valueDisplay("global_user_octave_scale_" + twoDigits(scale) + "_" + lowerNote(k), scaleColumnX(k), 126,
                             SCALE_FIELD),
                "OctScale", [OCT_SCALE_STATES[scale]]));

    parts.push(secLabel("USER ALL NOTES SCALE", GLOBAL_SCALES_X + 16, 200, 320));
    parts.push(withAction({type: "ComboBox", component_id: "user_all_scale_combo", style: "combobox_style", x: 1260,
                           y: 200, width: 320, height: 28,
                           ui_state_trigger: {group_name: "AllScale", states: ALL_SCALE_STATES}, initial_value: 1},
                          "action_name_user_all_scale_changed"));
    // The native side renames these for the octave shown.
    for (var k = 0; k < 12; k++)
    {
        var noteLabel = withComponentId(simpleLabel(NOTE_NAMES[k] + "-1", scaleColumnX(k), 244, SCALE_FIELD, 24),
                                        "global_allscale_label_" + lowerNote(k));
        noteLabel.textAlign = "center";
        parts.push(noteLabel);
    }
    for (var range = 0; range < ALL_SCALE_STATES.length; range++)
    {
        var octave = range - 1;
        for (var k = 0; k < 12 && 12 * range + k < 128; k++)
            parts.push(visibleInStates(
                valueDisplay("global_user_all_notes_scale_" + lowerNote(k) + octave, scaleColumnX(k), 270, SCALE_FIELD),
                "AllScale", [ALL_SCALE_STATES[range]]));
    }

    parts.push(actionButton("SAVE AS DEFAULT", 1380, 630, 200, 36, "save_global_as_default"));
    return parts;
}
addToContainer(["global"], globalScales());

// ---------------------------------------------------------------------------------------------
// Effect pages: one editor per slot and the master equaliser, each in its sub-page state, below
// the sub-page selectors of the routing block (y 0..50).

var EFFECT_SLOT_STATES = ["IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "MFX1", "MFX2"];
var FX_PAGE_MODES = [["prog", "ProgFxPage", ["prog", "fx"]], ["combi", "CombiFxPage", ["combi", "combipages", "fx"]]];
for (var m = 0; m < FX_PAGE_MODES.length; m++)
{
    var fm = FX_PAGE_MODES[m];
    for (var k = 0; k < EFFECT_SLOTS.length; k++)
        addToContainer(fm[2], visibleInStates(withComponentId(fx_editor(fm[0] + "_" + EFFECT_SLOTS[k], 0, 50, VIEW_W, VIEW_H - 50),
                                                              fm[0] + "_" + EFFECT_SLOTS[k] + "_editor"),
                                              fm[1], [EFFECT_SLOT_STATES[k]]));
    addToContainer(fm[2], visibleInStates(withComponentId(master_eq_editor(fm[0], 0, 50, VIEW_W, VIEW_H - 50),
                                                          fm[0] + "_master_eq_editor"),
                                          fm[1], ["MasterEQ"]));
}

// ---------------------------------------------------------------------------------------------
// The popup container, last of the editor's direct children so that it lies over everything:
// the popups the page blocks queue are added into it after the pages; a click beside a popup
// closes it.

var OPEN_POPUP_STATES = [];
for (var n = 1; n < POPUP_STATES.length; n++) OPEN_POPUP_STATES.push(POPUP_STATES[n]);
addToEditor(triggeringState(visibleInStates(
    {type: "Label", component_id: "container_popup", x: 0, y: 0, width: EDITOR_WIDTH, height: EDITOR_HEIGHT,
     backgroundColor: "BF000000"}, "ui_states_popups", OPEN_POPUP_STATES), "ui_states_popups", ["off"]));
