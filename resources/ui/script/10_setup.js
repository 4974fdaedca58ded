// The editor's page script. It runs top to bottom, once, when the build records the calls it
// makes for the editor to replay: the editor's size, the constants, the UI state groups, the
// functions and factories, the frame, the generated pages and the popups. Only
// "JSObject".setProperties, addControl and addUIStateGroup are native.
JSObject.setProperties({width: 1800, Height: 1200});
var vortanUiVersion = 1;

// Screen areas (editor coordinates, 1800 x 1200).
var EDITOR_WIDTH = 1800, EDITOR_HEIGHT = 1200;
// The text height of every caption, beside a control or on a button: at the 0.8 size the
// editor opens at on a 1080-line display its capitals stand 7 screen pixels high.
var CAPTION_FONT_SIZE = 20;
var TOP_SCREEN_OFFSET_X = 604, TOP_SCREEN_OFFSET_Y = 92, TOP_SCREEN_WIDTH = 594, TOP_SCREEN_HEIGHT = 120;
var MAIN_SCREEN_OFFSET_X = 100, MAIN_SCREEN_OFFSET_Y = 282, MAIN_SCREEN_WIDTH = 1598, MAIN_SCREEN_HEIGHT = 687;
var TIMBRE_LIST_WIDTH = 380;
// The parameter view: the main screen right of the timbre list. Every page block is relative to it.
var PARAM_VIEW_X = MAIN_SCREEN_OFFSET_X + TIMBRE_LIST_WIDTH, PARAM_VIEW_Y = MAIN_SCREEN_OFFSET_Y;
var PARAM_VIEW_WIDTH = MAIN_SCREEN_WIDTH - TIMBRE_LIST_WIDTH, PARAM_VIEW_HEIGHT = MAIN_SCREEN_HEIGHT;
var NUM_TIMBRES = 8;
// Oscillator set of the program; sets 1 to 8 are the combination's timbres.
var PROGRAM_OSC_SET = 9;

var PAGES = ["easy", "osc", "pitch", "filter", "amp", "lfo", "fx", "arp"];
var PAGE_CAPTIONS = ["EASY", "OSC", "PITCH", "FILTER", "AMP", "LFO", "IFX/MFX", "ARP"];
var PAGE_TAB_IMAGES = ["Easy", "Osc", "Pitch", "Filter", "Amp", "LFO", "IFX", "Arp"];
var SETTINGS_PAGES = ["settings", "midifilter", "zones"];
var SETTINGS_CAPTIONS = ["SETTINGS", "MIDI Filter", "ZONES"];
var NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"];

// Radio groups. The native side finds the page selectors by group 1.
var RADIO_GROUP_PAGES = 1;
var RADIO_GROUP_MODES = 2;
var RADIO_GROUP_SETTINGS_PAGES = 3;
var RADIO_GROUP_BROWSE_GLOBAL = 4;
var RADIO_GROUP_TIMBRES = 8;
// Per oscillator set (index 1 to 9; 0 unused). The generated radios block that follows
// replaces these with its own ids before any control uses them.
var RADIO_FILTER_TYPE_OSC1 = [0], RADIO_FILTER_TYPE_OSC2 = [0];
for (var set = 1; set <= PROGRAM_OSC_SET; set++)
{
    RADIO_FILTER_TYPE_OSC1.push(6 + 2 * (set - 1));
    RADIO_FILTER_TYPE_OSC2.push(7 + 2 * (set - 1));
}
var RADIO_AMS_MODE = 26;
var RADIO_LFO_OSC1 = [0], RADIO_LFO_OSC2 = [0];
for (var set = 1; set <= PROGRAM_OSC_SET; set++)
{
    RADIO_LFO_OSC1.push(27);
    RADIO_LFO_OSC2.push(28);
}
var RADIO_LFO_TYPE = 29, RADIO_LFO_SYNC_1 = 30, RADIO_LFO_SYNC_2 = 31;

// UI state groups. State names are compared in upper case, blanks as "_".
function declareGroup(name, states)
{
    JSObject.addUIStateGroup({name: name, states: states});
}
function numberedStates(prefix, from, to)
{
    var states = [];
    for (var n = from; n <= to; n++) states.push(prefix + n);
    return states;
}
function twoDigits(n)
{
    return n < 10 ? "0" + n : "" + n;
}

var MODE_STATES = ["Prog", "Combi", "BrowserCombi", "BrowserProg", "GlobalCombi", "GlobalProg", "BrowserCombiTimbre"];
JSObject.addUIStateGroup({name: "Mode", states: MODE_STATES});
JSObject.addUIStateGroup({name: "Page", states: PAGES});
JSObject.addUIStateGroup({name: "Timbre", states: numberedStates("Timbre", 1, NUM_TIMBRES)});
JSObject.addUIStateGroup({name: "SampleBrowserProgHi", states: ["hidden", "visible"]});
JSObject.addUIStateGroup({name: "SampleBrowserProgLow", states: ["hidden", "visible"]});
JSObject.addUIStateGroup({name: "ArpBrowserProg", states: ["hidden", "visible"]});

var OCT_SCALE_STATES = [];
for (var n = 0; n < 16; n++) OCT_SCALE_STATES.push("USER OCTAVE SCALE " + twoDigits(n));
JSObject.addUIStateGroup({name: "OctScale", states: OCT_SCALE_STATES});
// Octave ranges of the all-notes scale; the last ends at G9 (note 127).
var ALL_SCALE_STATES = [];
for (var n = -1; n <= 8; n++) ALL_SCALE_STATES.push("C" + n + " - B" + n);
ALL_SCALE_STATES.push("C9 - G9");
JSObject.addUIStateGroup({name: "AllScale", states: ALL_SCALE_STATES});

var OFF_ON = ["off", "on"];
JSObject.addUIStateGroup({name: "progMasterFxChain", states: OFF_ON});
JSObject.addUIStateGroup({name: "combiMasterFxChain", states: OFF_ON});
var INSERT_CHAINS = ["InsertFxChain12", "InsertFxChain23", "InsertFxChain34", "InsertFxChain45"];
for (var c = 0; c < INSERT_CHAINS.length; c++)
{
    declareGroup("prog" + INSERT_CHAINS[c], OFF_ON);
    declareGroup("combi" + INSERT_CHAINS[c], OFF_ON);
}

// Routing of each timbre's buses; the program has no drum-kit bus setting.
var FX_BUS_STATES = ["Master", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "1", "2", "3", "4", "Stereo1", "Stereo2", "Off"];
var FX_BUS_TIMBRE_STATES = ["DrumKit"];
for (var n = 0; n < FX_BUS_STATES.length; n++) FX_BUS_TIMBRE_STATES.push(FX_BUS_STATES[n]);
for (var t = 1; t <= NUM_TIMBRES; t++) declareGroup("FxBus" + t, FX_BUS_TIMBRE_STATES);
JSObject.addUIStateGroup({name: "FxBus9", states: FX_BUS_STATES});

// Per oscillator set i (1 to 8 the timbres, 9 the program).
for (var i = 1; i <= PROGRAM_OSC_SET; i++)
{
    declareGroup("EasyOsc" + i, ["Osc1", "Osc2"]);
    declareGroup("EasyArp" + i, ["None", "arp_a", "arp_b"]);
    declareGroup("OscType" + i, ["double", "single", "drum"]);
    declareGroup("KeyAssignType" + i, ["mono", "poly"]);
    for (var o = 1; o <= 2; o++)
    {
        declareGroup("Lfo" + i + "Osc" + o, ["Lfo1", "Lfo2"]);
        declareGroup("Filter" + i + "Osc" + o + "LFOType", ["LPF", "HPF"]);
        for (var l = 1; l <= 2; l++) declareGroup("T" + i + "Osc" + o + "LFO" + l + "SyncType", ["self", "tempo"]);
    }
}

JSObject.addUIStateGroup({name: "CombiViewMode", states: ["Pages", "Settings"]});
JSObject.addUIStateGroup({name: "AmsMode", states: ["Off", "On"]});
JSObject.addUIStateGroup({name: "LfoOsc1", states: ["Lfo1", "Lfo2"]});
JSObject.addUIStateGroup({name: "LfoOsc2", states: ["Lfo1", "Lfo2"]});
var FX_PAGE_STATES = ["Routing", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "MFX1", "MFX2", "MasterEQ"];
JSObject.addUIStateGroup({name: "ProgFxPage", states: FX_PAGE_STATES});
JSObject.addUIStateGroup({name: "CombiFxPage", states: FX_PAGE_STATES});
JSObject.addUIStateGroup({name: "ProgArpPage", states: ["Overview", "Detail"]});
JSObject.addUIStateGroup({name: "CombiArpPage", states: ["Overview", "ArpADetail", "ArpBDetail"]});
JSObject.addUIStateGroup({name: "CombiSettingsPages", states: SETTINGS_PAGES});
// "ui_states_popups" and POPUP_STATES come with the generated radios block right after this file.
