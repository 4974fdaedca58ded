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
