/*
 * Writes script text that creates large numbers of test controls by loops inside the script. Sizes
 * and counts are pasted in as numbers, so each script stays short however many controls it makes.
 * Each one sets the editor's size first and declares containers or state groups before the
 * controls that name them.
 */
#include "TestScripts.h"

namespace zorv::vortan::test
{

namespace
{
// Pasted into scripts as an array literal. The ids must exist in the fixture processor's table.
const char* const kHostParameterIds =
    "[\"prog_cutoff\", \"prog_resonance\", \"prog_level\", \"prog_pan\", \"prog_osc_mode\", \"prog_knob1\", "
    "\"prog_knob12\", \"combi_knob3\", \"combi_timbre1_cutoff\", \"mode\", \"global_tempo\"]";
} // namespace

juce::String manyControlsScript(int controls, int containers)
{
    juce::String s;
    // The boxes count towards controls: 1000 controls in 10 containers give 10 boxes and c0 to
    // c989. There, c25 lies in box5 at y 8, bound to ids[3], prog_pan. At least one container is
    // needed, as the script divides by their number.
    s << "JSObject.setProperties({\"width\": 1800, \"height\": 1200});\n"
      << "var ids = " << kHostParameterIds << ";\n"
      << "for (var b = 0; b < " << containers << "; b++)\n"
      << "    JSObject.addControl({\"type\": \"test_control\", \"component_id\": \"box\" + b, "
         "\"no_default_listener\": true, \"x\": b * 80, \"y\": 0, \"width\": 80, \"height\": 1200});\n"
      << "for (var i = 0; i < " << (controls - containers) << "; i++)\n"
      << "    JSObject.addControl({\"type\": \"test_control\", \"component_id\": \"c\" + i, "
         "\"parent_component_id\": \"box\" + (i % "
      << containers
      << "), \"param_identifier\": ids[i % ids.length], \"x\": 0, \"y\": Math.floor(i / " << containers
      << ") * 4, \"width\": 80, \"height\": 4});\n";
    return s;
}

juce::String boundControlsScript(int controls, int parameters)
{
    juce::String s;
    // Rows hold 100 controls: with 50 parameters, c205 lies at x 50, y 20 and is bound to extra_5.
    // The processor needs at least that many extras.
    s << "JSObject.setProperties({\"width\": 1000, \"height\": 1000});\n"
      << "for (var i = 0; i < " << controls << "; i++)\n"
      << "    JSObject.addControl({\"type\": \"test_control\", \"component_id\": \"c\" + i, "
         "\"param_identifier\": \"extra_\" + (i % "
      << parameters << "), \"x\": i % 100 * 10, \"y\": Math.floor(i / 100) * 10, \"width\": 10, \"height\": 10});\n";
    return s;
}

juce::String pagedControlsScript(int controls)
{
    juce::String s;
    // The index runs through both kinds, giving u0, b1, u2, b3. Only odd indexes are bound, yet as
    // there are eleven ids they still reach each one, by b21 at the latest.
    s << "JSObject.setProperties({\"width\": 1000, \"height\": 1000});\n"
      << "JSObject.addUIStateGroup({\"name\": \"Page\", \"states\": [\"A\", \"B\"]});\n"
      << "var ids = " << kHostParameterIds << ";\n"
      << "for (var i = 0; i < " << controls << "; i++) {\n"
      << "    var d = {\"type\": \"test_control\", \"x\": i % 100 * 10, \"y\": Math.floor(i / 100) * 10, "
         "\"width\": 10, \"height\": 10, "
         "\"ui_state_group\": {\"name\": \"Page\", \"visible_in_states\": [i % 2 == 0 ? \"A\" : \"B\"]}};\n"
      << "    if (i % 2 == 0) { d.component_id = \"u\" + i; d.no_default_listener = true; d.state = 0; }\n"
      << "    else { d.component_id = \"b\" + i; d.param_identifier = ids[i % ids.length]; }\n"
      << "    JSObject.addControl(d);\n"
      << "}\n";
    return s;
}

} // namespace zorv::vortan::test
