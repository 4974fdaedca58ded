// vortan_ui_script_gen: assembles the editor script from the hand-written files and the layout
// table, after checking every parameter id, factory and image the table names.
//
//   vortan_ui_script_gen <parameter ids> <ResourceData.cpp> <script folder> <layout folder>
//                        <output script> <output bindings>
//
// On a fault it prints "file:line: message" lines, writes nothing and fails the build.

#include "tools/ui_script/ScriptGenerator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace zorv::vortan::ui_script;

namespace
{
// The bytes are taken as they are, with no newline translation. An empty file counts as read and
// gives an empty text; if the file can't be opened, text is left as it was.
bool readFile(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// A folder that doesn't exist gives an empty list, and subfolders are not entered.
std::vector<SourceFile> readFolder(const fs::path& folder, const std::string& extension)
{
    std::vector<SourceFile> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
        {
            SourceFile file{entry.path().string(), {}};
            readFile(entry.path(), file.text);
            files.push_back(std::move(file));
        }
    // Directory iteration has no defined order, so sorting by path keeps the order of messages the
    // same from run to run.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

// The text goes to a ".partial" file beside the target and is then renamed over it, so a write
// that fails halfway doesn't leave a cut-off file under the real name.
bool writeFile(const fs::path& path, const std::string& text)
{
    const fs::path partial = path.string() + ".partial";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(partial, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    std::error_code failed;
    fs::rename(partial, path, failed);
    return !failed;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 7)
    {
        std::fprintf(stderr, "usage: vortan_ui_script_gen <parameter ids> <ResourceData.cpp> <script folder> "
                             "<layout folder> <output script> <output bindings>\n");
        return 2;
    }
    GeneratorInput input;
    std::string ids, resources;
    if (!readFile(argv[1], ids) || !readFile(argv[2], resources))
    {
        std::fprintf(stderr, "vortan_ui_script_gen: could not read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    // One id a line; blank lines are dropped so that the empty string doesn't become a known id.
    std::istringstream idLines(ids);
    for (std::string line; std::getline(idLines, line);)
        if (!line.empty()) input.parameterIds.insert(line);
    input.imageKeys = readImageKeys(resources);
    input.scripts = readFolder(argv[3], ".js");
    input.layouts = readFolder(argv[4], ".layout");

    const GeneratorOutput out = generate(input);
    if (!out.errors.empty())
    {
        // Every fault found is printed, so one run can show several lines to mend.
        for (const std::string& e : out.errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "vortan_ui_script_gen: %zu fault(s) in the layout table; no script written\n",
                     out.errors.size());
        // The script of an earlier run goes too, so a failed run can't be taken for a good one by
        // a step that reads this path.
        fs::remove(argv[5]);
        return 1;
    }
    if (!writeFile(argv[5], out.script) || !writeFile(argv[6], bindingsText(out.bindings)))
    {
        std::fprintf(stderr, "vortan_ui_script_gen: could not write %s\n", argv[5]);
        return 1;
    }
    std::printf("vortan_ui_script_gen: %zu bytes, %zu bindings, %d popup states\n", out.script.size(),
                out.bindings.size(), out.popupStates);
    return 0;
}
