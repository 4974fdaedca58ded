// The script generator: a fault in the layout table stops the build with its file and line,
// the assembled script keeps its order, and the JavaScript it writes binds exactly the ids
// it checked, for the program and all eight timbres.

#include "tools/ui_script/ScriptGenerator.h"

#include "ui/editors/ProductProcessor.h"
#include "engine/params/ProcessorParameterNames.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fstream>

namespace zorv::vortan::test
{
namespace
{
using namespace ui_script;

// Factories and page helpers that only record what they are given.
const char* const kSetup = "var calls = [];\nvar groups = [];\nvar mode = \"\", page = \"\", timbre = 0;\n";
// addToPage writes one string per control, made of view, id and state group, such as "prog/easy/0
// prog_osc_1_level EasyOsc9:Osc1", and adds " in <parent>" when a parent is given. The group is
// read at that moment, so visibleInStates has to run on the control first; without it the text
// holds "undefined", which the expected strings further down rely on. Both helpers return the
// control, so calls can be nested.
const char* const kFunctions =
    "function useMode(m) { mode = m; }\n"
    "function usePage(p) { page = p; }\n"
    "function useSettingsPage(p) { page = p; }\n"
    "function useTimbre(n) { timbre = n; }\n"
    "function addToPage(c, into) { calls.push(mode + \"/\" + page + \"/\" + timbre + \" \" + c.id + \" \" + c.group + "
    "(into == undefined ? \"\" : \" in \" + into)); return c; }\n"
    "function visibleInStates(c, g, s) { c.group = g + \":\" + s.join(\",\"); return c; }\n";
const char* const kFactories = "function knob(id, caption, x, y) { return {\"id\": id, \"caption\": caption}; }\n"
                               "function picture(file, x, y) { return {\"id\": file}; }\n"
                               "function itemSelector(kind, ids, x, y) { return {\"id\": ids.join(\"+\")}; }\n";

// Builds a small but complete input around one layout: the ids of the program (t = 0) and of eight
// timbres, two images and three script files. The path is a parameter because it appears in the
// fault messages.
GeneratorInput fixture(const std::string& layout, const std::string& path = "layout/easy.layout")
{
    GeneratorInput input;
    for (int t = 0; t <= 8; ++t)
    {
        const std::string head = t == 0 ? "prog_" : "combi_timbre_" + std::to_string(t) + "_";
        for (int o = 1; o <= 2; ++o)
        {
            input.parameterIds.insert(head + "osc_" + std::to_string(o) + "_level");
            input.parameterIds.insert(head + "osc_" + std::to_string(o) + "_hi_bank");
        }
        if (t != 8) input.parameterIds.insert(head + "osc_1_tune"); // timbre 8 lacks it
    }
    // These three ids cover the prefixes other than p: in the table. "m:master_eq_low_gain"
    // becomes the combi id in a timbre's view, while "id:master_volume" is taken as written.
    input.parameterIds.insert("prog_master_eq_low_gain");
    input.parameterIds.insert("combi_master_eq_low_gain");
    input.parameterIds.insert("master_volume");
    input.imageKeys = {"vortan_knob_png", "vortan_knob@2x_png"};
    input.scripts = {{"script/10_setup.js", kSetup},
                     {"script/20_functions.js", kFunctions},
                     {"script/30_page_factories.js", kFactories}};
    input.layouts = {{path, layout}};
    return input;
}

// Every line gets its own newline, so an empty list gives an empty string, and comparing with one
// message plus "\n" also proves that no second message came with it.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(ScriptGenerator, NamesTheFileAndLineOfEveryFault)
{
    struct Case
    {
        const char* what;
        std::string layout;
        std::string expected; // the one message
    };
    const std::vector<Case> cases = {
        {"unknown id", "block */easy\n\nknob p:osc_1_levl \"A\" 0 0\n",
         "layout/easy.layout:3: unknown parameter id \"prog_osc_1_levl\" (program)"},
        {"id one timbre lacks", "block */easy\nfor o 1 1\n  knob p:osc_{o}_tune \"A\" 0 0\nend\n",
         "layout/easy.layout:3: unknown parameter id \"combi_timbre_8_osc_1_tune\" (timbre 8)"},
        {"second id of a list", "block */easy\nknob p:osc_1_level,p:osc_3_level \"A\" 0 0\n",
         "layout/easy.layout:2: unknown parameter id \"prog_osc_3_level\" (program)"},
        {"unknown factory", "block */easy\nknobb p:osc_1_level \"A\" 0 0\n",
         "layout/easy.layout:2: unknown factory \"knobb\""},
        {"too many values", "block */easy\nknob p:osc_1_level \"A\" 0 0 5\n",
         "layout/easy.layout:2: \"knob\" takes 4 values, 5 given (script/30_page_factories.js:1)"},
        {"unknown image", "block */easy\npicture img:Vortan_Knobs.png 0 0\n",
         "layout/easy.layout:2: unknown image \"Vortan_Knobs.png\" (program)"},
        {"caption without quotes", "block */easy\nknob p:osc_1_level LEVEL 0 0\n",
         "layout/easy.layout:2: unknown name \"LEVEL\" in \"LEVEL\" (a caption needs quotes, a parameter id p:, m: "
         "or id:, an image img:)"},
        {"unknown loop variable", "block */easy\nknob p:osc_{x}_level \"A\" 0 0\n",
         "layout/easy.layout:2: unknown variable \"x\" in \"x\""},
        {"unknown block", "block */easyy\n", "layout/easy.layout:1: unknown block \"*/easyy\""},
        {"no block line", "knob p:osc_1_level \"A\" 0 0\n",
         "layout/easy.layout:1: the first line must be \"block <name>\""},
        {"nested state sections", "block */easy\nin A x\nin B y\nend\nend\n",
         "layout/easy.layout:3: a control belongs to one state group: sections of \"in\" do not nest"},
        {"state modifier inside a section", "block */easy\nin A x\nknob p:osc_1_level \"A\" 0 0 | in B y\nend\n",
         "layout/easy.layout:3: a control belongs to one state group: this row is inside \"in\""},
        {"section left open", "block */easy\nfor o 1 2\n", "layout/easy.layout:2: section without \"end\""},
        {"loop over a name of the block", "block */easy\nfor i 1 2\nend\n",
         "layout/easy.layout:2: \"for\" takes a new variable, a first and a last value"},
        {"end without section", "block */easy\nend\n", "layout/easy.layout:2: \"end\" without an open section"},
        {"unterminated caption", "block */easy\nknob p:osc_1_level \"A 0 0\n",
         "layout/easy.layout:2: unterminated string"},
        {"unknown modifier", "block */easy\nknob p:osc_1_level \"A\" 0 0 | hidden\n",
         "layout/easy.layout:2: unknown modifier \"hidden\""},
        {"parent of a call", "block */easy\ndo knob p:osc_1_level \"A\" 0 0 | parent box\n",
         "layout/easy.layout:2: \"parent\" is for rows added to the page, not for \"do\""},
        {"helper the script lacks", "block */easy\nknob p:osc_1_level \"A\" 0 0 | on\n",
         "layout/easy.layout:1: the block needs the function \"onByDefault\", which no script file defines"},
        {"row on no page", "block popups\nknob id:master_volume \"A\" 0 0\n",
         "layout/easy.layout:2: block \"popups\" is on no page: use \"do\" or \"js\""},
    };
    for (const Case& c : cases)
    {
        const GeneratorOutput out = generate(fixture(c.layout));
        EXPECT_EQ(joined(out.errors), c.expected + "\n") << c.what;
        EXPECT_TRUE(out.script.empty()) << c.what;
    }
}

TEST(ScriptGenerator, RejectsAmbiguousScriptFiles)
{
    GeneratorInput twice = fixture("block */easy\n");
    twice.scripts.push_back({"script/40_frame.js", "var x = 1;\nfunction knob(a) { return a; }\n"});
    EXPECT_EQ(joined(generate(twice).errors),
              "script/40_frame.js:2: function \"knob\" is already defined at script/30_page_factories.js:1\n");

    GeneratorInput stray = fixture("block */easy\n");
    stray.scripts.push_back({"script/50_extra.js", ""});
    ASSERT_EQ(generate(stray).errors.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix check that leaves the
    // rest of the message open. The size assertion before it guarantees that errors[0] exists.
    EXPECT_EQ(generate(stray).errors[0].rfind("script/50_extra.js:1: not a file of the assembled script", 0), 0u);

    GeneratorInput sameBlock = fixture("block */easy\n");
    sameBlock.layouts.push_back({"layout/other.layout", "# again\nblock */easy\n"});
    EXPECT_EQ(joined(generate(sameBlock).errors),
              "layout/other.layout:2: block \"*/easy\" is also made by layout/easy.layout\n");
}

TEST(ScriptGenerator, AssemblesInOrderWithEveryBlockFramed)
{
    // The layouts are added in an order unlike that of the result: osc before easy, and the popups
    // before the radios. The marks below can therefore be found only if the generator sorts the
    // blocks into their fixed places.
    GeneratorInput input = fixture("block */osc\nknob p:osc_1_level \"A\" 0 0\n", "layout/osc.layout");
    input.layouts.push_back({"layout/a.layout", "block popups\ndo knob id:master_volume \"A\" 0 0\n"});
    input.layouts.push_back({"layout/b.layout", "block radios-and-ui-groups\npopup-states\n"});
    input.layouts.push_back({"layout/c.layout", "block */easy\nknob p:osc_1_level \"A\" 0 0\n"});
    input.scripts.push_back({"script/60_closing.js", "var closing = 1;\n"});
    const GeneratorOutput out = generate(input);
    ASSERT_TRUE(out.errors.empty()) << joined(out.errors);
    const std::vector<std::string> marks = {
        "// from 10_setup.js",       "// start radios-and-ui-groups", "// end radios-and-ui-groups",
        "// from 20_functions.js",   "// from 30_page_factories.js",  "// start */easy",
        "// end */easy",             "// start */osc",                "// end */osc",
        "// from 60_closing.js",     "// start popups",               "// end popups"};
    // Each search starts behind the previous mark, so one that stands too early is not found and
    // fails just like a missing one. The newline added to the mark makes it match only at the end
    // of a line.
    size_t at = 0;
    for (const std::string& mark : marks)
    {
        const size_t found = out.script.find(mark + "\n", at);
        ASSERT_NE(found, std::string::npos) << mark << " missing or out of order";
        at = found + mark.size();
    }
    EXPECT_EQ(out.script.find("40_frame.js"), std::string::npos); // a missing file is skipped
}

/** Runs an assembled script in JUCE's interpreter with a recording "JSObject". */
struct ScriptRun
{
    juce::JavascriptEngine engine;
    // Filled by the native callback while the constructor runs the script. The callback captures
    // this, so a ScriptRun has to stay where it was built: a copy's engine would still write into
    // the original.
    juce::Array<juce::var> stateGroups;
    juce::Result result = juce::Result::ok();

    explicit ScriptRun(const std::string& script)
    {
        auto* native = new juce::DynamicObject();
        // A call without arguments is ignored; otherwise the first argument is kept whole, so a
        // test can look into its "states" later.
        native->setMethod("addUIStateGroup",
                          [this](const juce::var::NativeFunctionArgs& a)
                          {
                              if (a.numArguments > 0) stateGroups.add(a.arguments[0]);
                              return juce::var();
                          });
        // The object must be registered before execute, because the script runs from top to bottom
        // right there. DynamicObject is reference counted and the engine keeps it alive, so
        // nothing here deletes it.
        engine.registerNativeObject("JSObject", native);
        result = engine.execute(juce::String::fromUTF8(script.c_str()));
    }

    // A multiset ignores the order of the calls but counts repeats, so a control added twice shows
    // up. The global "calls" comes from the setup script, and getArray() gives null if it is
    // missing; check result before calling this.
    std::multiset<std::string> calls()
    {
        std::multiset<std::string> out;
        const juce::var list = engine.evaluate("calls");
        for (const juce::var& v : *list.getArray()) out.insert(v.toString().toStdString());
        return out;
    }
};

TEST(ScriptGenerator, TheScriptBindsWhatWasCheckedForTheProgramAndEveryTimbre)
{
    // In a row, {o} is the loop variable, {t} the timbre and {i} the oscillator set, 9 for the
    // program and otherwise the timbre's number. The last row has both an enclosing "inside" and a
    // parent of its own, which are joined to "panel_3/inner" for timbre 3.
    const std::string layout = "block */easy\n"
                               "for o 1 2\n"
                               "  in EasyOsc{i} Osc{o}\n"
                               "    knob p:osc_{o}_level \"OSC {o}\" 10+100*o 20\n"
                               "    itemSelector \"samples\" p:osc_{o}_hi_bank,p:osc_{o}_level 0 40*o\n"
                               "  end\n"
                               "end\n"
                               "only combi\n"
                               "  knob m:master_eq_low_gain \"EQ\" 0 0\n"
                               "end\n"
                               "inside panel_{t}\n"
                               "  knob p:osc_1_level \"IN\" 0 0 | parent inner\n"
                               "end\n";
    GeneratorInput input = fixture(layout);
    input.layouts.push_back({"layout/radios.layout", "block radios-and-ui-groups\npopup-states\n"});
    const GeneratorOutput out = generate(input);
    ASSERT_TRUE(out.errors.empty()) << joined(out.errors);
    EXPECT_EQ(out.popupStates, 18); // two per oscillator set

    ScriptRun run(out.script);
    ASSERT_TRUE(run.result.wasOk()) << run.result.getErrorMessage() << "\n" << out.script;

    // What the checker expanded, written the way the recording page helper writes it.
    std::multiset<std::string> expected;
    // Built from plain loops, independently of the generator's own expansion. The program gives
    // five calls and a timbre six, since the equaliser row is for the combination only: 5 + 8 * 6
    // = 53. For timbre 3 and oscillator 2 the selector reads "combi/easy/3
    // combi_timbre_3_osc_2_hi_bank+combi_timbre_3_osc_2_level EasyOsc3:Osc2".
    for (int t = 0; t <= 8; ++t)
    {
        const std::string where = (t == 0 ? "prog/easy/0" : "combi/easy/" + std::to_string(t)) + " ";
        const std::string head = t == 0 ? "prog_" : "combi_timbre_" + std::to_string(t) + "_";
        for (int o = 1; o <= 2; ++o)
        {
            const std::string group = " EasyOsc" + std::to_string(t == 0 ? 9 : t) + ":Osc" + std::to_string(o);
            const std::string osc = head + "osc_" + std::to_string(o);
            expected.insert(where + osc + "_level" + group);
            expected.insert(where + osc + "_hi_bank+" + osc + "_level" + group);
        }
        if (t > 0) expected.insert(where + "combi_master_eq_low_gain undefined");
        expected.insert(where + head + "osc_1_level undefined in panel_" + std::to_string(t) + "/inner");
    }
    EXPECT_EQ(run.calls(), expected);

    // The coverage list holds the same ids, each with its timbre.
    std::multiset<std::string> bound;
    for (const Binding& b : out.bindings) bound.insert(std::to_string(b.timbre) + " " + b.id);
    // An oscillator binds three ids, one by the knob and two by the selector, so a view has 2 * 3
    // + 1 = 7 with the panel knob; the equaliser adds one for each of the eight timbres, 71 in
    // total.
    EXPECT_EQ(bound.size(), 9u * 7u + 8u);
    EXPECT_EQ(bound.count("3 combi_timbre_3_osc_2_hi_bank"), 1u);
    // Repeats are kept: the first oscillator's level is bound by its knob, by the selector and by
    // the knob in the panel.
    EXPECT_EQ(bound.count("0 prog_osc_1_level"), 3u);

    // "off", the eighteen drum-sample states and one per item selector, shared as POPUP_STATES.
    ASSERT_EQ(run.stateGroups.size(), 1);
    // Index 0 is "off", 1 to 18 are the drum-sample states, two per set, and 19 to 36 the
    // selectors. Index 6 is thus the second state of the third set, timbre 2.
    const juce::var states = run.stateGroups[0]["states"];
    ASSERT_EQ(states.size(), 1 + 18 + 18);
    EXPECT_EQ(states[0].toString(), "off");
    EXPECT_EQ(states[6].toString(), "ui_state_drumsample_combi_timbre_2_low");
    EXPECT_EQ(states[19].toString(), "ui_state_0");
    EXPECT_EQ(states[36].toString(), "ui_state_17");
    EXPECT_EQ(run.engine.evaluate("POPUP_STATES.length").toString(), "37");
}

// The ids the build checks the table against are the ids the processor registers.
TEST(ScriptGenerator, TheDumpedIdsAreTheProcessorsIds)
{
#ifdef VORTAN_PARAMETER_IDS
    std::ifstream dump(VORTAN_PARAMETER_IDS);
    ASSERT_TRUE(dump) << VORTAN_PARAMETER_IDS;
    // Sets make the comparison independent of order and repeats. The dump is checked against the
    // list of names first and then against a live processor, so all three must agree.
    std::set<std::string> dumped;
    for (std::string line; std::getline(dump, line);) dumped.insert(line);
    const std::vector<std::string> listed = processor_parameters::allParameterIDs();
    EXPECT_EQ(dumped, std::set<std::string>(listed.begin(), listed.end()));

    ProductProcessor::create();
    std::set<std::string> registered;
    for (const DSPParameter* p : ProductProcessor::get().getParameterMap())
        registered.insert(p->getParameterIDRef().toStdString());
    // The ids were copied into strings above, so the processor can go before the comparison.
    ProductProcessor::release();
    EXPECT_EQ(registered, dumped);
#else
    // Without the macro there is no path to a dump to compare with, so the test is marked as
    // skipped instead of passing unseen.
    GTEST_SKIP() << "built without the script pipeline";
#endif
}

} // namespace
} // namespace zorv::vortan::test
