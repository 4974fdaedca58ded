// Functions every part of the script shares: where a control goes (the container paths), the
// descriptor modifiers, and the factories of the frame. A factory returns a descriptor, or an
// array of them, positioned relative to its container; nothing is added until addTo... runs.
// The interpreter knows no Array.concat or slice: lists are built with push.

var TEXT_COLOUR = "D9EBFA", ACCENT_COLOUR = "6DC3EA", VALUE_COLOUR = "8CD4FF", DIM_COLOUR = "AFAFB0";
var FONT_BOOK = "Jost-400-Book.ttf", FONT_MEDIUM = "Jost-500-Medium.ttf";

// ---------------------------------------------------------------------------------------------
// Lists

function listOf(value)
{
    return typeof(value) == "string" ? [value] : value;
}
/** Calls work on every descriptor of c (one, a list, or lists of lists) and returns c. A
    descriptor is what has a type. */
function eachControl(c, work)
{
    if (c.type != undefined)
        work(c);
    else
        for (var k = 0; k < c.length; k++) eachControl(c[k], work);
    return c;
}
function joined(a, b)
{
    var all = [];
    for (var k = 0; k < a.length; k++) all.push(a[k]);
    for (var k = 0; k < b.length; k++) all.push(b[k]);
    return all;
}

// ---------------------------------------------------------------------------------------------
// Where controls go

var currentMode = "prog", currentPage = "easy", currentTimbre = 0, currentSettingsPage = "settings";
// The page blocks add thousands of controls: the current page's path is kept as its text.
var currentPagePath = "container_prog/container_easy";

function pagePath()
{
    if (currentMode == "global") return ["global"];
    if (currentMode == "combisettings") return ["combi", "combisettings", currentSettingsPage];
    if (currentMode == "prog") return ["prog", currentPage];
    var path = ["combi", "combipages", currentPage];
    if (currentTimbre > 0) path.push("timbre" + currentTimbre);
    return path;
}
function choosePage() { currentPagePath = containerPath(pagePath(), undefined); }

function useMode(m) { currentMode = m; choosePage(); return m; }
function usePage(p) { currentPage = p; choosePage(); return p; }
function useTimbre(t) { currentTimbre = t; choosePage(); return t; }
function useSettingsPage(s) { currentSettingsPage = s; choosePage(); return s; }

/** "container_a/container_b/...", then the extra parent ids (one id or a list). */
function containerPath(path, extraParentIds)
{
    var parts = [];
    for (var k = 0; k < path.length; k++) parts.push("container_" + path[k]);
    if (extraParentIds != undefined && extraParentIds != "")
    {
        var extra = listOf(extraParentIds);
        for (var k = 0; k < extra.length; k++) parts.push(extra[k]);
    }
    return parts.join("/");
}

/** Adds c (one descriptor, a list, or lists of lists) under the container of that path text. */
function addUnder(parent, c)
{
    if (c.type != undefined)
    {
        if (parent != "") c.parent_component_id = parent;
        JSObject.addControl(c);
        return c;
    }
    for (var k = 0; k < c.length; k++) addUnder(parent, c[k]);
    return c;
}
function addToContainer(path, c, extraParentIds) { return addUnder(containerPath(path, extraParentIds), c); }

function addToPage(c, extraParentId)
{
    if (extraParentId == undefined || extraParentId == "") return addUnder(currentPagePath, c);
    return addUnder(currentPagePath + "/" + listOf(extraParentId).join("/"), c);
}
function addToTimbreList(c) { return addToContainer(["timbrecombi"], c); }
function addToSettings(c) { return addToContainer(["combi", "combisettings", currentSettingsPage], c); }
function addPopup(c, state) { return addToContainer(["popup"], visibleInStates(c, "ui_states_popups", [state])); }
/** The same controls on the current page of both modes (the combination's page itself, no timbre). */
function addToPageCommon(c)
{
    eachControl(c, function(d) { addToContainer(["combi", "combipages", currentPage], d.clone()); });
    return addToContainer(["prog", currentPage], c);
}
/** Straight on the editor, in editor coordinates. */
function addToEditor(c) { return addToContainer([], c); }

// ---------------------------------------------------------------------------------------------
// Modifiers: each takes one descriptor or a list and returns what it was given.

function visibleInStates(c, group, states)
{
    var list = listOf(states);
    if (c.type != undefined)
    {
        c.ui_state_group = {name: group, visible_in_states: list};
        return c;
    }
    return eachControl(c, function(d) { d.ui_state_group = {name: group, visible_in_states: list}; });
}
function enabledInStates(c, group, states)
{
    visibleInStates(c, group, states);
    return eachControl(c, function(d) { d.disable_instead_of_hide = true; });
}
function triggeringState(c, group, states)
{
    var list = listOf(states);
    if (c.type != undefined)
    {
        c.ui_state_trigger = {group_name: group, states: list};
        return c;
    }
    return eachControl(c, function(d) { d.ui_state_trigger = {group_name: group, states: list}; });
}
function withAction(c, name) { return eachControl(c, function(d) { d.action = name; }); }
function withRadioGroup(c, groupId, value)
{
    return eachControl(c, function(d) { d.radio_group = groupId; d.radio_value = value; });
}
function withComponentId(c, id) { return eachControl(c, function(d) { d.component_id = id; }); }
function onByDefault(c) { return eachControl(c, function(d) { d.initial_value = 1; }); }
/** A toggle that looks on (or off) whatever its state: one frame for both. */
function always(c, on)
{
    return eachControl(c, function(d) {
        if (d.images == undefined) return;
        if (on) d.images.frame_index_off = d.images.frame_index_on;
        else d.images.frame_index_on = d.images.frame_index_off;
    });
}
function notClickable(c) { return eachControl(c, function(d) { d.intercepts_mouse_clicks = false; }); }

// ---------------------------------------------------------------------------------------------
// Labels and shapes

function simpleLabel(text, x, y, w, h)
{
    return {type: "Label", text: text, textColor: TEXT_COLOUR, font: FONT_BOOK, font_size: 20, textAlign: "left",
            x: x, y: y, width: w == undefined ? 200 : w, height: h == undefined ? 28 : h, intercepts_mouse_clicks: false};
}
function subTitleSimpleLabel(text, x, y, w, h)
{
    var d = simpleLabel(text, x, y, w, h);
    d.font = FONT_MEDIUM;
    d.font_size = 22;
    return d;
}
/** A caption with a rule under it. */
function label(text, x, y, w)
{
    var caption = simpleLabel(text, x, y, w, 26);
    caption.textColor = ACCENT_COLOUR;
    return [caption, rule(x, y + 27, w, 1, "454E54")];
}
/** A section caption, larger, with a heavier rule. */
function secLabel(text, x, y, w)
{
    var caption = subTitleSimpleLabel(text, x, y, w, 28);
    caption.textColor = ACCENT_COLOUR;
    return [caption, rule(x, y + 29, w, 2, "454E54")];
}
function rule(x, y, w, h, colour)
{
    return {type: "Label", x: x, y: y, width: w, height: h, backgroundColor: colour, intercepts_mouse_clicks: false};
}
function rectangle(x, y, w, h) { return rule(x, y, w, h, "2A2B2D"); }
function border(x, y, w, h)
{
    return {type: "Label", x: x, y: y, width: w, height: h, border: 1, borderColor: "474E54", intercepts_mouse_clicks: false};
}
function line(x, y, w, h) { return rule(x, y, w, h, "757C83"); }
function image(fileName, x, y, w, h)
{
    return {type: "Image", x: x, y: y, width: w, height: h, file_name: fileName, intercepts_mouse_clicks: false};
}
function largeInfoLabel(text, x, y, w, h)
{
    return {type: "info_label", text: text, textColor: ACCENT_COLOUR, font: FONT_BOOK, font_size: 40, textAlign: "left",
            x: x, y: y, width: w, height: h, intercepts_mouse_clicks: false};
}
function smallInfoLabel(text, x, y, w, h)
{
    var d = largeInfoLabel(text, x, y, w, h);
    d.textColor = DIM_COLOUR;
    d.font_size = 20;
    return d;
}

// ---------------------------------------------------------------------------------------------
// Section headers: the nine-sliced section bar with its caption

function sectionHeader(text, x, y, w, h)
{
    return {type: "Label", text: text, textColor: TEXT_COLOUR, font: FONT_MEDIUM, font_size: 22, textAlign: "left",
            textInset: [0, 16, 0, 0], x: x, y: y, width: w, height: h, backgroundImage: "Vortan_Section_VW.png",
            nine_slice: {top: 8, left: 12, bottom: 8, right: 12}, intercepts_mouse_clicks: false};
}
function sectionHeaderWithMenu(text, x, y, w, h, id, actions)
{
    var menu = smallMenuButton(id, actions, x + w - 44, y + (h - 37) / 2);
    return [sectionHeader(text, x, y, w, h), menu];
}
/** The close button fires action (when given) and switches group to state. */
function closeButton(x, y, group, state, action)
{
    var d = {type: "toggle", x: x, y: y, width: 24, height: 24,
             images: {file_name_sprite: "Vortan_Close_Button.png", sprite_frames: 3, frame_index_off: 2,
                      frame_index_on: 2, frame_index_over_off: 1, frame_index_over_on: 1, frame_index_pressed: 1}};
    triggeringState(d, group, [state]);
    if (action != undefined && action != "") d.action = action;
    return d;
}
function sectionHeaderWithCloseButton(text, x, y, w, h, group, state, action)
{
    return [sectionHeader(text, x, y, w, h), closeButton(x + w - 32, y + (h - 24) / 2, group, state, action)];
}

// ---------------------------------------------------------------------------------------------
// Buttons and menus

/** The caption of a sprite button: drawn over it, taking no clicks (a button draws either its
    picture or a text, not both). */
function buttonCaption(text, x, y, w, h, size)
{
    var d = simpleLabel(text, x, y, w, h);
    d.textAlign = "center";
    d.font = FONT_MEDIUM;
    d.font_size = size == undefined ? CAPTION_FONT_SIZE : size;
    return d;
}
var BUTTON_IMAGES_OF_BUTTON = {file_name_sprite: "Vortan_Button.png", sprite_frames: 3, frame_index_normal: 0,
                               frame_index_hovered: 1, frame_index_pressed: 2};
/** [button, caption]: a button firing a named action. */
function actionButton(text, x, y, w, h, action)
{
    return [{type: "image_button", x: x, y: y, width: w, height: h, action: action, images: BUTTON_IMAGES_OF_BUTTON.clone(),
             nine_slice: {top: 10, left: 10, bottom: 10, right: 10}},
            buttonCaption(text, x, y, w, h)];
}
/** A switch drawn by the button picture (off, hovered, on); its caption comes apart. */
function buttonToggle(x, y, w, h)
{
    return {type: "toggle", x: x, y: y, width: w, height: h, nine_slice: {top: 10, left: 10, bottom: 10, right: 10},
            images: {file_name_sprite: "Vortan_Button.png", sprite_frames: 3, frame_index_off: 0, frame_index_on: 2,
                     frame_index_over_off: 1, frame_index_over_on: 2, frame_index_pressed: 2}};
}
function menuButton(id, actions, x, y, w, h)
{
    return {type: "vortan_menu_button", component_id: id, actions: actions, x: x, y: y,
            width: w == undefined ? 80 : w, height: h == undefined ? 28 : h, images: BUTTON_IMAGES_OF_BUTTON.clone()};
}
/** The small arrow menu of a track or a header: the arrow drawn centred in a 38 x 37 area. */
function smallMenuButton(id, actions, x, y)
{
    return {type: "vortan_menu_button", component_id: id, actions: actions, x: x, y: y, width: 38, height: 37,
            images: {file_name_sprite: "Vortan_ArrowDown_S_2.png", sprite_frames: 1, frame_index_normal: 0,
                     frame_index_hovered: 0, frame_index_pressed: 0}};
}
/** [button, arrow]: the step to the previous or next program. */
function programButton(next, x, y)
{
    return [{type: "image_button", x: x, y: y, width: 44, height: 28, action: next ? "next_prog" : "prev_prog",
             images: BUTTON_IMAGES_OF_BUTTON.clone()},
            buttonCaption(next ? ">" : "<", x, y, 44, 28, 20)];
}
/** An invisible area that opens a "Mode" state (the program name opens the browser). */
function openBrowserButton(state, x, y, w, h)
{
    return triggeringState({type: "label", x: x, y: y, width: w, height: h}, "Mode", [state]);
}
function tempoView(mode, x, y, w, h)
{
    return {type: "tempo_view", x: x, y: y, width: w, height: h,
            param_identifier: [mode + "_arpeggiator_tempo", "global_tempo_sync_to_host", mode + "_arpeggiator_switch"]};
}

// ---------------------------------------------------------------------------------------------
// Tracks: the program's and the timbres' rows of the track list

/** One of the two bars of a meter parameter ("meter_prog", "meter_combi_timbre" t). */
function levelMeter(parameterId, channel, x, y, w, masterCombiProg, timbreIndex)
{
    return {type: "vortan_meter", param_identifier: parameterId, channel: channel, x: x, y: y,
            width: w == undefined ? 267 : w, height: 4, intercepts_mouse_clicks: false,
            masterCombiProg: masterCombiProg, timbreIndex: timbreIndex};
}
function trackSelectorLabel(parameterId, x, y, w, h)
{
    return {type: "vortan_track_selector_label", param_identifier: parameterId, x: x, y: y, width: w,
            height: h == undefined ? 28 : h, intercepts_mouse_clicks: false, font: FONT_BOOK, font_size: 18,
            textColor: TEXT_COLOUR, textAlign: "left"};
}
/** [switch, caption] of a track's solo or mute. */
function trackToggle(text, parameterId, x, y)
{
    var d = buttonToggle(x, y, 40, 22);
    d.param_identifier = parameterId;
    return [d, buttonCaption(text, x, y, 40, 22)];
}
var TRACK_HEIGHT = 84;
/** The rows of one track at y: select toggle (timbres), name, menu, solo and mute (timbres),
    volume and the two meter bars over their ground. t is 0 for the program. */
function trackSelector(t, y, menuActions)
{
    var parts = [];
    var prefix = t == 0 ? "prog" : "combi_timbre_" + t;
    var meter = t == 0 ? "meter_prog" : "meter_combi_timbre" + t;
    if (t > 0)
    {
        var select = withComponentId(buttonToggle(4, y + 4, 44, TRACK_HEIGHT - 8), "timbre_select_" + t);
        withRadioGroup(select, RADIO_GROUP_TIMBRES, 1);
        triggeringState(select, "Timbre", ["Timbre" + t]);
        if (t == 1) onByDefault(select);
        parts.push(select);
        parts.push(buttonCaption("" + t, 4, y + 4, 44, TRACK_HEIGHT - 8, 24));
        parts.push(trackSelectorLabel("combi_timbre" + t + "_name", 54, y + 6, 230));
        parts.push(trackToggle("S", prefix + "_solo", 54, y + 38));
        parts.push(trackToggle("M", prefix + "_mute", 98, y + 38));
    }
    else
    {
        parts.push(smallInfoLabel("$PROGRAM", 54, y + 6, 230, 28));
    }
    parts.push(smallMenuButton(t == 0 ? "prog_track_menu" : "timbre_track_menu_" + t, menuActions, 290, y + 2));
    parts.push({type: "vortan_slider", param_identifier: [prefix + "_volume"], x: 146, y: y + 41, width: 175,
                height: 16, bidirectional: false});
    parts.push(image("Vortan_LevelMeter_BG.png", 52, y + 64, 271, 14));
    parts.push(levelMeter(meter, 0, 54, y + 66, 267, t == 0 ? "prog" : "combi", t));
    parts.push(levelMeter(meter, 1, 54, y + 72, 267, t == 0 ? "prog" : "combi", t));
    return parts;
}

// ---------------------------------------------------------------------------------------------
// Effect pages

var EFFECT_SLOTS = ["ifx1", "ifx2", "ifx3", "ifx4", "ifx5", "mfx1", "mfx2"];

/** The edit page of one effect slot ("prog_ifx1" ...): type, its 25 columns, channel, switch. */
function fx_editor(slotPrefix, x, y, w, h)
{
    var ids = [slotPrefix + "_effect_type"];
    for (var column = 0; column < 25; column++) ids.push(slotPrefix + "_specific_parameter_" + column + "_24");
    ids.push(slotPrefix + "_control_channel");
    ids.push(slotPrefix + "_onoff");
    return {type: "effect_editor", param_identifier: ids, x: x, y: y, width: w, height: h};
}
function master_eq_editor(mode, x, y, w, h)
{
    var names = ["low_gain", "mid_gain", "high_gain", "low_fc", "mid_fc", "high_fc", "mid_q", "low_dmod", "high_dmod"];
    var ids = [];
    for (var k = 0; k < names.length; k++) ids.push(mode + "_master_eq_" + names[k]);
    ids.push("combi_master_eq_control_channel");
    return {type: "master_eq_editor", param_identifier: ids, x: x, y: y, width: w, height: h};
}
