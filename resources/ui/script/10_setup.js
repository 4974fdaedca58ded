// The editor's page script. This first page stands until the full script of every page is
// written: the editor's size, which its six window sizes scale, and the background.
var vortanUiVersion = 1;
JSObject.setProperties({width: 1800, Height: 1200});
JSObject.addControl({type: "Label", component_id: "background", backgroundImage: "Vortan_BG.png",
                     x: 0, y: 0, width: 1800, height: 1200});
