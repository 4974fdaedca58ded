// Page factories: every control the generated pages bind to parameters, with its look. Each
// returns a descriptor (or a list of them) placed at x, y relative to its container; the page
// blocks add them. The popups the item selectors open are queued here and added at the end.

var PAGE_FONT = "Jost-400-Book.ttf", PAGE_FONT_MEDIUM = "Jost-500-Medium.ttf";
var PAGE_CAPTION_COLOUR = "D9EBFA", PAGE_VALUE_COLOUR = "8CD4FF", KNOB_VALUE_COLOUR = "80C1E6";
var KNOB_SIZE = 70, FIELD_HEIGHT = 28;

// -- captions and shared pieces ---------------------------------------------------------------

function caption(text, x, y, width, align) {
    return {"type": "Label", "text": text, "textColor": PAGE_CAPTION_COLOUR, "font": PAGE_FONT, "font_size": CAPTION_FONT_SIZE,
            "textAlign": align, "x": x, "y": y, "width": width, "height": 22, "intercepts_mouse_clicks": false};
}

function spriteImages(file, frames) {
    return {"file_name_sprite": file, "sprite_frames": frames};
}

function bound(descriptor, ids) {
    descriptor.param_identifier = ids;
    return descriptor;
}

// The same for the controls of several parameters, which take a list even of one.
function boundList(descriptor, ids) {
    descriptor.param_identifier = typeof(ids) == "string" ? [ids] : ids;
    return descriptor;
}

// Any descriptor key the page table sets on a row ("| with key value"), on one or a list.
function withProperty(c, key, value) {
    if (c.type == undefined) {
        for (var k = 0; k < c.length; ++k) withProperty(c[k], key, value);
        return c;
    }
    c[key] = value;
    return c;
}

// An empty control that only holds others: rows placed "inside" it take its position as their
// origin and are shown only while it is (it must keep its clicks, or its children lose theirs).
function panel(id, x, y, width, height) {
    return {"type": "Label", "component_id": id, "x": x, "y": y, "width": width, "height": height};
}

// -- knobs ------------------------------------------------------------------------------------

function knobOf(id, sprite, x, y) {
    return bound({"type": "knob", "x": x, "y": y, "width": KNOB_SIZE, "height": KNOB_SIZE,
                  "image_defines_control_size": true, "display_value": true, "textColor": KNOB_VALUE_COLOUR,
                  "textInset": [0, 20, 0, 20], "images": spriteImages(sprite, 128),
                  "mouse_wheel_enabled": true}, id);
}

// A knob with its caption below: 94 x 94 from x - 12, y, so knobs may stand 95 apart.
function knobCaption(text, x, y) {
    return caption(text, x - 12, y + KNOB_SIZE + 2, KNOB_SIZE + 24, "center");
}

function labeledKnob(id, text, x, y) {
    return [knobOf(id, "Vortan_Knob.png", x, y), knobCaption(text, x, y)];
}

function labeledBiPolarKnob(id, text, x, y) {
    return [knobOf(id, "Vortan_Knob_Bipolar.png", x, y), knobCaption(text, x, y)];
}

// The HPF intensity knob: intensity and filter type; 70 x 85, 5 above y, caption its own.
function createHpfKnob(ids, x, y) {
    return boundList({"type": "hpf_knob", "x": x, "y": y - 5, "width": KNOB_SIZE, "height": 85}, ids);
}

// -- switches ---------------------------------------------------------------------------------

function checkBox(id, x, y) {
    var images = spriteImages("Vortan_CheckBox.png", 3);
    images.frame_index_off = 0;
    images.frame_index_on = 2;
    images.frame_index_pressed = 1;
    return bound({"type": "toggle", "x": x, "y": y, "width": 20, "height": 20, "image_defines_control_size": true,
                  "images": images}, id);
}

// A check box with its caption to the right, width in all.
function labeledCheckBox(id, text, x, y, width) {
    return [checkBox(id, x, y + 4), caption(text, x + 28, y + 3, width - 28, "left")];
}

function buttonImages() {
    var images = spriteImages("Vortan_Button.png", 3);
    images.frame_index_off = 0;
    images.frame_index_over_off = 1;
    images.frame_index_on = 2;
    images.frame_index_over_on = 2;
    images.frame_index_pressed = 2;
    return images;
}

// [button, caption]: a sprite draws no text of its own, so the caption lies over it and lets
// its clicks through.
function textButton(text, x, y, width, height, size) {
    var button = {"type": "toggle", "x": x, "y": y, "width": width, "height": height, "images": buttonImages(),
                  "nine_slice": {"top": 10, "left": 10, "bottom": 10, "right": 10}};
    var label = {"type": "Label", "text": text, "textColor": PAGE_CAPTION_COLOUR, "font": PAGE_FONT_MEDIUM,
                 "font_size": size, "textAlign": "center", "x": x, "y": y, "width": width, "height": height,
                 "intercepts_mouse_clicks": false};
    return [button, label];
}

// A switch of a parameter with its caption inside, 28 high.
function toggle(id, text, x, y, width) {
    var parts = textButton(text, x, y, width, FIELD_HEIGHT, CAPTION_FONT_SIZE);
    bound(parts[0], id);
    return parts;
}

// The same, 36 high, for the switches a page is about.
function highToggle(id, text, x, y, width) {
    var parts = textButton(text, x, y, width, 36, CAPTION_FONT_SIZE);
    bound(parts[0], id);
    return parts;
}

// A switch of a parameter drawn by a sprite of frames (off, on).
function toggleWithImage(id, file, frames, x, y) {
    return bound({"type": "toggle", "x": x, "y": y, "width": 20, "height": 20, "image_defines_control_size": true,
                  "images": spriteImages(file, frames)}, id);
}

// A button bound to nothing: a page's own selector (oscillator, LFO, sub-page), which the
// table makes a radio member and a state trigger.
function toggleWithText(text, x, y, width, height) {
    return textButton(text, x, y, width, height, CAPTION_FONT_SIZE);
}

// The buttons of the combination settings pages.
function combiSettingToggle(text, x, y, width) {
    return textButton(text, x, y, width, 36, 18);
}

// -- value fields -----------------------------------------------------------------------------

function valueField(type, id, x, y, width) {
    return bound({"type": type, "x": x, "y": y, "width": width, "height": FIELD_HEIGHT,
                  "background_image": "Vortan_Selector_Light.png", "font": PAGE_FONT, "font_size": 22,
                  "text_color": PAGE_VALUE_COLOUR, "param_info_disabled": true}, id);
}

function withKeyIcon(d, velocity) {
    d.midi_icon = "Vortan_Key_Icon.png";
    d.midi_icon_num_frames = 3;
    d.midi_icon_frame_index_off = 0;
    d.midi_icon_frame_index_pressed = 1;
    d.midi_icon_frame_index_on = 2;
    d.wants_midi_velocity = velocity;
    return d;
}

// A draggable value of one parameter; the key variant learns a played key, the velocity
// variant a played velocity.
function valueDisplay(id, x, y, width) {
    return valueField("vortan_value_display", id, x, y, width);
}

function keyValueDisplay(id, x, y, width) {
    return withKeyIcon(valueDisplay(id, x, y, width), false);
}

function velocityValueDisplay(id, x, y, width) {
    return withKeyIcon(valueDisplay(id, x, y, width), true);
}

// One field of a key or velocity zone: ids are bottom, top (and the two slopes); field is
// "BOTTOM", "TOP", "SLOPE_BOTTOM" or "SLOPE_TOP". Every edit keeps the zone consistent.
function validatingDisplay(ids, field, x, y, width) {
    var d = boundList(valueField("validating_value_display", ids, x, y, width), ids);
    d.value_type = field;
    return d;
}

function keyValidatingDisplay(ids, field, x, y, width) {
    return withKeyIcon(validatingDisplay(ids, field, x, y, width), false);
}

function velocityValidatingDisplay(ids, field, x, y, width) {
    return withKeyIcon(validatingDisplay(ids, field, x, y, width), true);
}

// The value text alone, not editable.
function simpleValueDisplay(id, x, y, width, height) {
    return bound({"type": "value_display", "x": x, "y": y, "width": width, "height": height, "font": PAGE_FONT,
                  "font_size": 18, "textColor": PAGE_VALUE_COLOUR, "textAlign": "center",
                  "intercepts_mouse_clicks": false}, id);
}

// The value texts of a parameter as a menu.
function selector(id, x, y, width) {
    return bound({"type": "ComboBox", "style": "combobox_style", "x": x, "y": y, "width": width,
                  "height": FIELD_HEIGHT, "open_popup_on_keystroke": true}, id);
}

// The effect types grouped by category.
function fx_selector(id, x, y, width) {
    return bound({"type": "effect_combobox", "style": "combobox_style", "x": x, "y": y, "width": width,
                  "height": FIELD_HEIGHT, "open_popup_on_keystroke": true}, id);
}

// A horizontal slider, 16 high; bidirectional for values around a centre.
function slider(id, x, y, width, bidirectional) {
    return boundList({"type": "vortan_slider", "x": x, "y": y, "width": width, "height": 16,
                  "bidirectional": bidirectional == true}, id);
}

// -- graphs -----------------------------------------------------------------------------------

function graph(type, ids, x, y, width, height) {
    return boundList({"type": type, "x": x, "y": y, "width": width, "height": height, "font": PAGE_FONT,
                  "font_size": 14, "label_size": 14, "dot_size": 10}, ids);
}

// Filter type, filter A frequency, resonance, filter B frequency of oscillator osc (1, 2) of
// timbre t (0 the program).
function filterEditor(ids, t, osc, x, y, width, height) {
    var d = graph("filter_editor", ids, x, y, width, height);
    d.timbre_index = t > 0 ? t - 1 : 0;
    d.osc_index = osc - 1;
    return d;
}

function filterEG(ids, x, y, width, height) {
    return graph("filter_eg", ids, x, y, width, height);
}

function ampEG(ids, x, y, width, height) {
    return graph("amp_eg", ids, x, y, width, height);
}

function pitchEG(ids, x, y, width, height) {
    return graph("pitch_eg", ids, x, y, width, height);
}

// The shape of LFO lfo (1, 2) of oscillator osc of timbre t.
function waveFormView(id, t, osc, lfo, x, y, width, height) {
    var d = graph("wave_form_view", id, x, y, width, height);
    d.param_identifier = id; // a control of one parameter
    d.timbre_index = t > 0 ? t - 1 : 0;
    d.osc_index = osc - 1;
    d.lfo_index = lfo - 1;
    return d;
}

// -- drum kits --------------------------------------------------------------------------------

// The key names of the drum-kit ids, "c-1" .. "g9", counted up: a quotient would come out as a
// fraction ("-1.0") in the interpreter.
var DRUM_KEY_NAMES = [];
for (var k = 0, octave = -1, notes = ["c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"]; k < 128; ++k) {
    if (k > 0 && k % 12 == 0) octave++;
    DRUM_KEY_NAMES.push(notes[k % 12] + octave);
}
var DRUM_KEY_FIELDS = ["_higher_bank", "_higher_start_offset", "_higher_reverse", "_higher_sample_no",
                       "_higher_level", "_higher_transpose", "_higher_tune", "_higher_attack_level",
                       "_higher_decay_level", "_higher_cutoff_level", "_higher_resonance_level", "_lower_bank",
                       "_lower_start_offset", "_lower_reverse", "_lower_sample_no", "_lower_level",
                       "_lower_transpose", "_lower_tune", "_lower_attack_level", "_lower_decay_level",
                       "_lower_cutoff_level", "_lower_resonance_level", "_pan", "_bus_select", "_send_1_level",
                       "_send_2_level", "_exclusive_group", "_voice_assign", "_single_trigger",
                       "_receive_note_on", "_receive_note_off", "_velocity_sample_switch"];

// The id head of key k (0 .. 127) of the user drum kit of prefix P ("prog_", "combi_timbre_1_").
function drumKeyId(P, k) {
    return P + "user_drumkit_parameter_" + DRUM_KEY_NAMES[k];
}

// The kit's 32 fields of every key, then use-drum-kit-setting, the kit, octave, transpose and
// the edit key.
function drumKitIds(P) {
    var ids = [];
    for (var k = 0; k < 128; ++k) {
        var key = drumKeyId(P, k);
        for (var f = 0; f < DRUM_KEY_FIELDS.length; ++f) ids.push(key + DRUM_KEY_FIELDS[f]);
    }
    ids.push(P + "osc_1_output_use_drum_kit_setting");
    ids.push(P + "osc_1_hi_sample_no.");
    ids.push(P + "osc_1_octave");
    ids.push(P + "osc_1_transpose");
    ids.push(P + "drumkit_edit_key");
    return ids;
}

function drumkit_editor(P, x, y, width, height) {
    return boundList({"type": "drumkit_editor", "x": x, "y": y, "width": width, "height": height}, drumKitIds(P));
}

// The drum-sample browser of one zone (true the high one): bank and sample of every key,
// then what turns the edit key into the current key.
function drumSampleIds(P, high) {
    var ids = [];
    var zone = high ? "_higher" : "_lower";
    for (var k = 0; k < 128; ++k) {
        var key = drumKeyId(P, k);
        ids.push(key + zone + "_bank");
        ids.push(key + zone + "_sample_no");
    }
    ids.push(P + "osc_1_transpose");
    ids.push(P + "osc_1_octave");
    ids.push(P + "drumkit_edit_key");
    return ids;
}

// -- item selectors and their popups ----------------------------------------------------------

var POPUP_WIDTH = 600, POPUP_HEIGHT = 600;
var POPUP_X = 600, POPUP_Y = 300; // in the popup container, which covers the editor
var QUEUED_POPUPS = [], QUEUED_POPUP_STATES = [];
var POPUP_SERIAL = 0;

function itemBrowser(kind, ids, title, id) {
    return boundList({"type": "item_browser", "component_id": id, "browse_item_type": kind, "title": title,
                  "x": POPUP_X, "y": POPUP_Y, "width": POPUP_WIDTH, "height": POPUP_HEIGHT,
                  "ui_state_on_close": {"group": "ui_states_popups", "state": "off"}}, ids);
}

// The field that shows the choice and opens the popup of state; the arrow is drawn inside.
function itemSelectorDisplay(kind, ids, state, x, y, width) {
    var display = boundList({"type": "item_display", "browse_item_type": kind, "x": x, "y": y, "width": width,
                         "height": FIELD_HEIGHT, "backgroundImage": "Vortan_Selector_Light.png",
                         "nine_slice": {"top": 3, "bottom": 3}, "font": PAGE_FONT, "font_size": 20,
                         "textColor": "FF8CD4FF", "text": "", "param_info_disabled": true,
                         "ui_state_trigger": {"group_name": "ui_states_popups", "states": [state]}}, ids);
    var arrow = {"type": "Label", "x": x + width - 19, "y": y + 10, "width": 7, "height": 8,
                 "backgroundImage": "Vortan_ArrowLeft_S_2.png", "intercepts_mouse_clicks": false};
    return [display, arrow];
}

// A selector of a multisample ("samples"), drum kit ("drum_kits") or arpeggio pattern
// ("arp_patterns"): the display here, its browser in the next numbered popup state.
function itemSelector(kind, ids, title, x, y, width) {
    var state = "ui_state_" + POPUP_SERIAL;
    QUEUED_POPUPS.push(itemBrowser(kind, ids, title, "item_browser_" + POPUP_SERIAL));
    QUEUED_POPUP_STATES.push(state);
    POPUP_SERIAL++;
    return itemSelectorDisplay(kind, ids, state, x, y, width);
}

function addQueuedPopups() {
    for (var n = 0; n < QUEUED_POPUPS.length; ++n) addPopup(QUEUED_POPUPS[n], QUEUED_POPUP_STATES[n]);
    QUEUED_POPUPS = [];
    QUEUED_POPUP_STATES = [];
}

// The two drum-sample browsers of the program and of each timbre.
function addDrumSamplePopups() {
    var zones = ["high", "low"], titles = ["HIGH", "LOW"];
    for (var t = 0; t <= 8; ++t) {
        var P = t == 0 ? "prog_" : "combi_timbre_" + t + "_";
        var where = t == 0 ? "prog" : "combi_timbre_" + t;
        for (var z = 0; z < 2; ++z) {
            var title = t == 0 ? titles[z] : "TIMBRE " + t + " - " + titles[z];
            addPopup(itemBrowser("drum_samples", drumSampleIds(P, z == 0), title, "drumsamples_" + t + "_" + zones[z]),
                     "ui_state_drumsample_" + where + "_" + zones[z]);
        }
    }
}

// -- pages filter, amp, lfo and arp: their factories below ------------------------------------
// Lists may nest: the page functions walk lists of lists.

// A tab of a page's own selector: a radio member that sets its state and follows the group when
// the state changes elsewhere (the same tab of another page, a restored state). It carries no
// radio value, which would stop it following.
function stateTab(text, x, y, width, height, radioGroup, group, state) {
    var tab = toggleWithText(text, x, y, width, height);
    var button = tab.type == undefined ? tab[0] : tab; // the button, when its caption comes beside it
    button.radio_group = radioGroup;
    button.ui_state_trigger = {"group_name": group, "states": [state]};
    button.listen_to_ui_state_changes = true;
    return tab;
}

// The switch between a page's settings and their alternate modulation, at the same place on
// every page that has both; all of them follow "AmsMode".
function amsModeSwitch(x, y) {
    return [onByDefault(stateTab("MAIN", x, y, 100, 32, RADIO_AMS_MODE, "AmsMode", "Off")),
            stateTab("AMS", x + 106, y, 100, 32, RADIO_AMS_MODE, "AmsMode", "On")];
}

// The two tabs that choose which filter (A, the low-pass one, or B) a part of a page shows.
function filterTabs(x, y, radioGroup, group) {
    return [onByDefault(stateTab("A", x, y, 36, 26, radioGroup, group, "LPF")),
            stateTab("B", x + 40, y, 36, 26, radioGroup, group, "HPF")];
}

// One alternate modulation in 290 points: a short caption, the source menu, the intensity.
var AMS_SOURCE_X = 22, AMS_SOURCE_WIDTH = 190, AMS_INTENSITY_X = 218, AMS_INTENSITY_WIDTH = 72;

function amsCaption(text, x, y) {
    return text == "" ? [] : [caption(text, x, y + 3, AMS_SOURCE_X - 4, "left")];
}

function amsSource(id, text, x, y) {
    return [amsCaption(text, x, y), selector(id, x + AMS_SOURCE_X, y, AMS_SOURCE_WIDTH)];
}

function amsIntensity(id, text, x, y) {
    return [amsCaption(text, x, y), valueDisplay(id, x + AMS_INTENSITY_X, y, AMS_INTENSITY_WIDTH)];
}

// ids: the source, then the intensity.
function amsRow(ids, text, x, y) {
    return [amsSource(ids[0], text, x, y), amsIntensity(ids[1], "", x, y)];
}

// The directions ("-", "0", "+") in which an alternate modulation moves envelope times or
// levels: a small menu each, under captions given as one comma-separated text.
var DIRECTION_STEP = 67, DIRECTION_WIDTH = 62;

function directionCaptions(texts, x, y) {
    var names = texts.split(","), parts = [];
    for (var k = 0; k < names.length; ++k)
        parts.push(caption(names[k], x + AMS_SOURCE_X + DIRECTION_STEP * k, y, DIRECTION_WIDTH, "center"));
    return parts;
}

function directionRow(ids, text, x, y) {
    var parts = [amsCaption(text, x, y)];
    for (var k = 0; k < ids.length; ++k)
        parts.push(selector(ids[k], x + AMS_SOURCE_X + DIRECTION_STEP * k, y, DIRECTION_WIDTH));
    return parts;
}

// Keyboard tracking of a filter or an amp, 400 wide: ids low key, low ramp, high key, high
// ramp. The keys are fields that learn a played key, level with the ramp knobs, with captions
// under them as under the knobs.
function keyTrack(ids, x, y) {
    return [keyValueDisplay(ids[0], x, y + 21, 100), caption("LOW KEY", x, y + KNOB_SIZE + 2, 100, "center"),
            labeledBiPolarKnob(ids[1], "LOW RAMP", x + 115, y),
            keyValueDisplay(ids[2], x + 200, y + 21, 100), caption("HIGH KEY", x + 200, y + KNOB_SIZE + 2, 100, "center"),
            labeledBiPolarKnob(ids[3], "HIGH RAMP", x + 315, y)];
}

// The settings of one arpeggiator, 600 wide, right of and under its pattern selector (which
// the page places at x, y + 22, 280 wide): ids octave, resolution, gate, velocity, swing, sort,
// latch, key sync, keyboard, bottom and top key, bottom and top velocity.
function arpeggiatorSettings(ids, x, y) {
    var parts = [caption("OCTAVE", x + 300, y, 140, "left"), selector(ids[0], x + 300, y + 22, 140),
                 caption("RESOLUTION", x + 450, y, 150, "left"), selector(ids[1], x + 450, y + 22, 150),
                 labeledKnob(ids[2], "GATE", x + 15, y + 70), labeledKnob(ids[3], "VELOCITY", x + 115, y + 70),
                 labeledBiPolarKnob(ids[4], "SWING", x + 215, y + 70),
                 secLabel("KEY RANGE", x, y + 172, 290), secLabel("VELOCITY RANGE", x + 310, y + 172, 290)];
    var switches = ["SORT", "LATCH", "KEY SYNC", "KEYBOARD"];
    for (var s = 0; s < switches.length; ++s)
        parts.push(labeledCheckBox(ids[5 + s], switches[s], x + 320 + 150 * (s % 2), y + 76 + 40 * Math.floor(s / 2), 130));
    var ends = ["BOTTOM", "TOP"];
    for (var f = 0; f < 4; ++f) {
        var fieldX = x + 150 * f + (f >= 2 ? 10 : 0);
        parts.push(caption(ends[f % 2], fieldX, y + 204, 140, "left"));
        parts.push(f < 2 ? keyValueDisplay(ids[9 + f], fieldX, y + 226, 140)
                         : velocityValueDisplay(ids[9 + f], fieldX, y + 226, 140));
    }
    return parts;
}

// The pattern editor's frame and the captions of the fields along its top row, which the
// editor places itself, 4 in from its left edge.
function patternEditorFrame(x, y, width, height) {
    return [border(x, y, width, height),
            caption("LENGTH", x + 8, y + 3, 60, "right"), caption("TYPE", x + 200, y + 3, 50, "right"),
            caption("OCT. MOTION", x + 398, y + 3, 112, "right"), caption("FIXED NOTE", x + 674, y + 3, 96, "left"),
            caption("FIXED NOTE MODE", x + 776, y + 3, 134, "right")];
}

// Every parameter of one user arpeggio pattern in the editor's order (the pattern-wide values,
// the twelve tone notes, the 48 steps), and last the number of the pattern the arpeggiator
// plays, which decides whether it may be edited.
var ARP_PATTERN_HEAD = ["octave_motion", "arpeggio_type", "tone_mode", "fixed_note_mode", "length"];
var ARP_STEP_FIELDS = ["pitch_offset", "gate", "velocity", "flam"];

function arpPatternIds(prefix, patternNumberId) {
    var ids = [];
    for (var k = 0; k < ARP_PATTERN_HEAD.length; ++k) ids.push(prefix + ARP_PATTERN_HEAD[k]);
    for (var n = 1; n <= 12; ++n) ids.push(prefix + "tone_note_no." + n);
    for (var s = 0; s < 48; ++s) {
        var step = prefix + "step_" + s + "_";
        for (var f = 0; f < ARP_STEP_FIELDS.length; ++f) ids.push(step + ARP_STEP_FIELDS[f]);
        for (var tone = 0; tone < 12; ++tone) ids.push(step + "tone_" + tone);
    }
    ids.push(patternNumberId);
    return ids;
}

// The pattern editor of arpeggiator arpId (0 the program's or A, 1 B), the pattern's ids
// starting with prefix.
function arp_editor(prefix, patternNumberId, arpId, x, y, width, height) {
    return bound({"type": "arp_editor", "arpId": arpId, "x": x, "y": y, "width": width, "height": height},
                 arpPatternIds(prefix, patternNumberId));
}

// -- pages fx, combination settings, MIDI filter, zones and global: their factories below -----

// The effect routing diagram. Its pane is as large as the page and holds only the lines, so it
// lets every click through to the controls of the page and of the timbre below it; shown on the
// routing sub-page alone, it hides every line there while an effect editor fills the page.
function routingPane() {
    return {"type": "Label", "component_id": "container_routing", "x": 0, "y": 0, "width": 1218, "height": 687,
            "intercepts_mouse_clicks": false};
}

// A line of the diagram, shown while group is in state, in the current routing pane.
function routeLine(group, state, x, y, width, height) {
    var part = line(x, y, width, height);
    part.backgroundColor = "6DC3EA";
    return addToPage(visibleInStates(part, group, [state]), "container_routing");
}

function routeImage(group, state, fileName, x, y, width, height) {
    return addToPage(visibleInStates(image(fileName, x, y, width, height), group, [state]), "container_routing");
}

// Where signals end: a framed box with its name, 44 high.
function fxDestination(text, x, y, width) {
    return [border(x, y, width, 44), caption(text, x + 12, y + 11, width - 24, "left")];
}
