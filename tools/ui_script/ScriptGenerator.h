#pragma once

// The editor script's generator: reads the layout table (one file per generated block), checks
// every parameter id, factory and image it names against what the build really has, and
// assembles the hand-written script files and the generated blocks into one script. Plain C++;
// the tool around it (ScriptGen.cpp) only reads and writes the files.

#include <set>
#include <string>
#include <vector>

namespace zorv::vortan::ui_script
{

struct SourceFile
{
    std::string path; // as shown in messages; the file name picks a hand-written file's place
    std::string text;
};

struct GeneratorInput
{
    std::set<std::string> parameterIds; // every id the processor registers
    std::set<std::string> imageKeys;    // registered image keys, folded ("vortan_bg_png")
    std::vector<SourceFile> scripts;    // resources/ui/script/*.js
    std::vector<SourceFile> layouts;    // resources/ui/layout/*.layout
};

/** One parameter id a generated block binds, for the coverage report. */
struct Binding
{
    std::string block;
    int timbre = 0; // 0 the program (or a block of the mode itself), 1 .. 8 a timbre
    std::string id;
};

struct GeneratorOutput
{
    std::vector<std::string> errors; // "file:line: message"; empty when the script is good
    std::string script;
    std::vector<Binding> bindings;
    int popupStates = 0; // the numbered "ui_state_" n states the item selectors open
};

GeneratorOutput generate(const GeneratorInput& input);

/** The hand-written files in the order they are assembled (missing ones are skipped). */
const std::vector<std::string>& scriptFileOrder();
/** The generated blocks in the order they are assembled, each after the file it follows. */
const std::vector<std::string>& blockOrder();

/** The image keys of the embedding source vortan_image_gen writes (its "images" table). */
std::set<std::string> readImageKeys(const std::string& resourceDataSource);

/** The coverage report's text: one "block timbre id" line per binding. */
std::string bindingsText(const std::vector<Binding>& bindings);

} // namespace zorv::vortan::ui_script
