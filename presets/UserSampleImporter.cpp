#include "presets/UserSampleImporter.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/JsonGuard.h"
#include "plugin/UserFolders.h"
#include "presets/ZmpData.h"
#include "presets/ZscScript.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv::vortan
{

namespace
{
[[noreturn]] void fail(const juce::String& text)
{
    throw std::runtime_error(text.toStdString());
}

juce::String failedImport(const juce::File& zmp)
{
    return "Failed to import this ZMP file : " + zmp.getFullPathName();
}

/** The whole file, when it exists as a file of at most the size limit and reads in full. */
std::optional<std::vector<uint8_t>> readWholeFile(const juce::File& file)
{
    if (!file.existsAsFile()) return std::nullopt;
    juce::FileInputStream in(file);
    if (!in.openedOk()) return std::nullopt;
    const int64_t size = in.getTotalLength();
    if (size < 0 || size > zmp::kMaxFileBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && in.read(bytes.data(), static_cast<int>(size)) != static_cast<int>(size)) return std::nullopt;
    return bytes;
}

/** A name from a file, shown in a message: control characters (and every byte outside
    printable ASCII when the text is not UTF-8) as \xNN. */
juce::String shown(const std::string& text)
{
    // The framework's own check stops at a NUL and would pass the malformed bytes after it.
    const bool utf8 = json_guard::isUtf8(text);
    std::string out;
    for (const char c : text)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && !utf8))
            out += juce::String::formatted("\\x%02X", u).toStdString();
        else
            out.push_back(c);
    }
    return juce::String::fromUTF8(out.data(), static_cast<int>(out.size()));
}

/** A ZSF name from a ZMP names a file of one folder: printable ASCII, no path separator,
    no parent step, no wildcard. */
bool isAllowedZsfName(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (const char c : name)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E || c == '/' || c == '\\' || c == '*' || c == '?') return false;
    }
    return true;
}

/** True when the file, links resolved, lies below the folder. */
bool liesInside(const juce::File& file, const juce::File& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path f = fs::weakly_canonical(fs::path(file.getFullPathName().toStdString()), error);
    if (error) return false;
    const fs::path d = fs::weakly_canonical(fs::path(folder.getFullPathName().toStdString()), error);
    if (error) return false;
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di)
    {
        if (di->empty()) continue;
        if (fi == f.end() || *fi != *di) return false;
        ++fi;
    }
    return fi != f.end();
}

/** The folder named like a file without its extension, beside it. */
juce::File folderNamedLike(const juce::File& file)
{
    return file.getParentDirectory().getChildFile(file.getFileNameWithoutExtension());
}

bool hasZmpExtension(const juce::File& file)
{
    return file.getFileName().endsWithIgnoreCase(".zmp");
}

/** The file of that name directly in the folder: the name as given, else the first whose
    name equals it with case ignored. */
juce::File fileNamed(const juce::File& folder, const juce::String& name)
{
    const juce::File exact = folder.getChildFile(name);
    if (exact.getParentDirectory() == folder && exact.existsAsFile()) return exact;
    if (!folder.isDirectory()) return {};
    juce::Array<juce::File> files = folder.findChildFiles(juce::File::findFiles, false, "*");
    files.sort();
    for (const juce::File& f : files)
        if (f.getFileName().equalsIgnoreCase(name)) return f;
    return {};
}

/** The files below a folder, the shallowest first, then in path order; symbolic links to
    folders are not followed. */
std::vector<juce::File> filesBelow(const juce::File& folder)
{
    std::vector<std::pair<int, juce::File>> found;
    for (const juce::DirectoryEntry& entry :
         juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                       juce::File::FollowSymlinks::no))
    {
        const juce::File f = entry.getFile();
        found.emplace_back(f.getRelativePathFrom(folder).retainCharacters("/").length(), f);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.getFullPathName() < b.second.getFullPathName();
    });
    std::vector<juce::File> files;
    for (auto& [depth, f] : found) files.push_back(f);
    return files;
}

/** The ZMP a script line names, when it lies inside the script's folder. */
std::optional<juce::File> listedZmp(const juce::File& scriptFolder, const std::string& line)
{
    if (!juce::CharPointer_UTF8::isValidString(line.data(), static_cast<int>(line.size()))) return std::nullopt;
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    const juce::File zmp = scriptFolder.getChildFile(juce::String::fromUTF8(line.data(), static_cast<int>(line.size())));
    if (!liesInside(zmp, scriptFolder)) return std::nullopt;
    return zmp;
}

std::optional<zsc::Script> readScript(const juce::File& zsc)
{
    const auto bytes = readWholeFile(zsc);
    if (!bytes) return std::nullopt;
    return zsc::parseScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}
} // namespace

UserSampleImporter::UserSampleImporter(VortanLibrary* engine)
    : engine_(engine), folder_(user_folders::documentsRoot().getChildFile("UserSamples"))
{
    if (!folder_.isDirectory()) folder_.createDirectory();
    folderAvailable_ = folder_.isDirectory();
}

void UserSampleImporter::loadAll()
{
    if (!folderAvailable_) return;
    juce::Array<juce::File> files = folder_.findChildFiles(juce::File::findFiles, false, "*");
    files.sort();
    for (const juce::File& file : files)
        if (hasZmpExtension(file)) registerZmp(file);
}

bool UserSampleImporter::readZmp(const juce::File& zmpFile, UserMultisample& out)
{
    const auto bytes = readWholeFile(zmpFile);
    if (!bytes) return false;
    const juce::File zmpFolder = zmpFile.getParentDirectory();
    const juce::File zsfFolder = folderNamedLike(zmpFile);
    const zmp::ZsfSource source = [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        if (!isAllowedZsfName(name)) return std::nullopt;
        const juce::File zsf = fileNamed(zsfFolder, juce::String(name));
        if (zsf == juce::File() || !liesInside(zsf, zmpFolder)) return std::nullopt;
        return readWholeFile(zsf);
    };
    return zmp::readZmp(*bytes, source, out);
}

bool UserSampleImporter::registerZmp(const juce::File& zmp)
{
    if (engine_ == nullptr) return false;
    UserMultisample record;
    if (!readZmp(zmp, record)) return false;
    engine_->registerUserMultisample(record);
    return true;
}

juce::StringArray UserSampleImporter::listZsfNames(const juce::File& zmpFile)
{
    juce::StringArray names;
    if (const auto bytes = readWholeFile(zmpFile))
        for (const std::string& name : zmp::listZsfNames(*bytes)) names.add(shown(name));
    return names;
}

bool UserSampleImporter::isImported(const juce::File& zmpFile) const
{
    return folder_.getChildFile(zmpFile.getFileNameWithoutExtension()).isDirectory();
}

void UserSampleImporter::copyZmpIntoFolder(const juce::File& zmpFile)
{
    if (!folderAvailable_) fail("User sample dir isn't available");
    if (!zmpFile.existsAsFile()) fail("This ZMP file doesn't exist: " + zmpFile.getFileName());
    const juce::File target = folder_.getChildFile(zmpFile.getFileNameWithoutExtension());
    // A name such as ".ZMP" or "...ZMP" would make the subfolder UserSamples itself, its
    // parent, or the very name the ZMP's copy takes.
    if (target.getParentDirectory() != folder_ || target.getFileName() == zmpFile.getFileName())
        fail(failedImport(zmpFile));
    if (isImported(zmpFile)) fail("This ZMP file was already imported: " + zmpFile.getFileName());
    const auto bytes = readWholeFile(zmpFile);
    if (!bytes) fail(failedImport(zmpFile));

    const juce::File zmpFolder = zmpFile.getParentDirectory();
    const juce::File beside = folderNamedLike(zmpFile);
    std::optional<std::vector<juce::File>> below; // listed once, when a name is not beside the ZMP
    std::vector<std::pair<juce::File, juce::String>> copies;
    for (const std::string& stored : zmp::listZsfNames(*bytes))
    {
        if (!isAllowedZsfName(stored)) fail("This ZSF file name is not allowed : " + shown(stored));
        const juce::String name(stored);
        juce::File found = fileNamed(beside, name);
        if (found != juce::File() && !liesInside(found, zmpFolder)) found = juce::File();
        if (found == juce::File())
        {
            if (!below) below = filesBelow(zmpFolder);
            for (const juce::File& f : *below)
                if (f.getFileName().equalsIgnoreCase(name) && liesInside(f, zmpFolder))
                {
                    found = f;
                    break;
                }
        }
        if (found == juce::File()) fail("This ZSF file is missing : " + name);
        if (found.getSize() > zmp::kMaxFileBytes) fail(failedImport(zmpFile));
        const bool listed = std::any_of(copies.begin(), copies.end(), [&](const auto& c) { return c.second == name; });
        if (!listed) copies.emplace_back(found, name);
    }

    if (!target.createDirectory().wasOk()) fail("Failed to make this directory : " + target.getFullPathName());
    // The ZSF files first and the ZMP last, each through a temporary file: a ZMP in the
    // folder, which every start registers, always has its ZSF files beside it.
    bool copied = true;
    for (const auto& [source, name] : copies)
        copied = copied && user_folders::copyFileAtomically(source, target.getChildFile(name));
    copied = copied && user_folders::copyFileAtomically(zmpFile, folder_.getChildFile(zmpFile.getFileName()));
    if (!copied)
    {
        // The ZMP's copy comes last and replaces nothing unless it is whole: what lies under
        // its name is still what lay there before, and stays.
        removeSampleFolder(zmpFile);
        fail(failedImport(zmpFile));
    }
}

void UserSampleImporter::removeSampleFolder(const juce::File& zmpFile)
{
    // The subfolder is what marks a ZMP as imported: a failed import takes it away, so the
    // mended file can be imported again. No import finds it there before (isImported).
    folder_.getChildFile(zmpFile.getFileNameWithoutExtension()).deleteRecursively();
}

void UserSampleImporter::removeCopy(const juce::File& zmpFile)
{
    // A ZMP imported from this very folder is the user's own file and stays.
    const juce::File copy = folder_.getChildFile(zmpFile.getFileName());
    if (copy != zmpFile) copy.deleteFile();
    removeSampleFolder(zmpFile);
}

void UserSampleImporter::importZmp(const juce::File& zmp)
{
    copyZmpIntoFolder(zmp);
    if (!registerZmp(folder_.getChildFile(zmp.getFileName())))
    {
        removeCopy(zmp);
        fail(failedImport(zmp));
    }
}

bool UserSampleImporter::importListedZmp(const juce::File& scriptFolder, const std::string& line,
                                         bool importedIsError)
{
    const std::optional<juce::File> zmp = listedZmp(scriptFolder, line);
    if (!zmp) fail("This ZMP file is outside the script's folder: " + shown(line));
    if (!importedIsError && isImported(*zmp)) return false;
    importZmp(*zmp);
    return true;
}

void UserSampleImporter::importZsc(const juce::File& zsc, int& imported, bool importedIsError)
{
    const std::optional<zsc::Script> script = readScript(zsc);
    if (!script || !script->valid) fail("Invalid ZSC file.");
    imported = 0;
    std::string errors;
    const juce::File scriptFolder = folderNamedLike(zsc);
    for (const std::string& line : script->zmpLines)
    {
        try
        {
            if (importListedZmp(scriptFolder, line, importedIsError)) ++imported;
        }
        catch (const std::runtime_error& error)
        {
            errors += error.what();
            errors += "\n";
        }
    }
    if (!errors.empty()) throw std::runtime_error(errors);
}

juce::StringArray UserSampleImporter::listZscSampleNames(const juce::File& zsc) const
{
    juce::StringArray names;
    const std::optional<zsc::Script> script = readScript(zsc);
    if (!script) return names;
    const juce::File scriptFolder = folderNamedLike(zsc);
    for (const std::string& line : script->zmpLines)
    {
        const std::optional<juce::File> zmpFile = listedZmp(scriptFolder, line);
        if (!zmpFile) continue;
        const auto bytes = readWholeFile(*zmpFile);
        UserMultisample record;
        // Only the name is wanted: the ZSF files need not be read to know the ZMP reads.
        if (!bytes || !zmp::readZmp(*bytes, zmp::ZsfSource{}, record)) continue;
        juce::String name;
        for (const char c : record.name)
        {
            if (c == 0) break;
            name += static_cast<juce::juce_wchar>(static_cast<unsigned char>(c));
        }
        names.add(name.trim());
    }
    return names;
}

} // namespace zorv::vortan
