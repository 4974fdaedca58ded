// The editor's page script. This minimal page stands until the full script of every page
// is written: it places nothing, so the editor shows its background and status only.
var vortanUiVersion = 1;
