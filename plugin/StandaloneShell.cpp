#include "plugin/StandaloneShell.h"

#include "plugin/JsonGuard.h"
#include "plugin/UserFolders.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zorv::vortan
{

namespace
{
constexpr juce::int64 kMaxSettingsBytes = 24 * 1024 * 1024; // a stored state at the JSON limit, in base64
constexpr std::ptrdiff_t kMaxSettingsTags = 1024;

/** True when a hexadecimal character reference ("&#x" and its digits) runs into the end of the
    text: the reader steps over whatever ends the digits, there the terminating NUL. */
bool endsInHexReference(std::string_view text)
{
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 1))
    {
        size_t i = at + 2;
        if (i >= text.size() || (text[i] != 'x' && text[i] != 'X')) continue;
        ++i;
        while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])) != 0) ++i;
        if (i == text.size()) return true;
    }
    return false;
}

/** Text the framework's XML reader walks to its end: well-formed UTF-8 (it steps over a
    malformed sequence by its lead byte, past the terminating NUL), no NUL, no hexadecimal
    reference cut off by the end, few tags (it recurses per element), and no processing
    instruction but a leading declaration (inside an element, one followed by text sends it
    back to the instruction over and over). */
bool isWalkableText(std::string_view text)
{
    return json_guard::isUtf8(text) && text.find('\0') == std::string_view::npos && !endsInHexReference(text) &&
           std::count(text.begin(), text.end(), '<') <= kMaxSettingsTags &&
           text.find("<?", 1) == std::string_view::npos;
}

/** An element holding text beside elements, which the program never writes: the framework
    writes a value's element back as one line, and an element after text comes out indented,
    which makes it write a line break it has none of (a null pointer). */
bool holdsTextBesideElements(const juce::XmlElement& element)
{
    bool text = false, elements = false;
    for (const juce::XmlElement* child : element.getChildIterator())
    {
        if (child->isTextElement())
            text = true;
        else if (holdsTextBesideElements(*child))
            return true;
        else
            elements = true;
    }
    return text && elements;
}

bool isReadableSettingsFile(const juce::File& file)
{
    if (file.getSize() > kMaxSettingsBytes) return false;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes)) return false;
    const std::string_view text(static_cast<const char*>(bytes.getData()), bytes.getSize());
    // The binary forms start with "PROP" or "CPRP".
    if (text.starts_with("PROP") || text.starts_with("CPRP") || !isWalkableText(text)) return false;
    const std::unique_ptr<juce::XmlElement> document =
        juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    return document == nullptr || !holdsTextBesideElements(*document);
}
} // namespace

juce::PropertiesFile::Options standaloneSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "standalone";
    options.filenameSuffix = ".settings";
    // JUCE puts Linux settings under ~/folderName; the user's application-data folder is
    // ~/.config.
    options.folderName = ".config/" + user_folders::applicationDataFolderName();
    options.osxLibrarySubFolder = "Application Support";
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    return options;
}

juce::PropertiesFile* openStandaloneSettings(juce::ApplicationProperties& properties)
{
    const juce::File file = properties.getStorageParameters().getDefaultFile();
    if (file.existsAsFile() && !isReadableSettingsFile(file))
    {
        const juce::File aside = file.getSiblingFile(file.getFileName() + ".unreadable");
        if (!file.moveFileTo(aside)) file.deleteFile();
    }
    juce::PropertiesFile* settings = properties.getUserSettings();
    juce::StringPairArray& values = settings->getAllProperties();
    for (int i = values.size(); --i >= 0;)
    {
        const juce::String& key = values.getAllKeys()[i];
        const juce::String& value = values.getAllValues()[i];
        if (!isWalkableText({key.toRawUTF8(), key.getNumBytesAsUTF8()}) ||
            !isWalkableText({value.toRawUTF8(), value.getNumBytesAsUTF8()}))
            values.remove(i);
    }
    return settings;
}

bool saveStandaloneSettings(juce::PropertiesFile& settings)
{
    const juce::ScopedLock lock(settings.getLock());
    if (!settings.needsToBeSaved()) return true;
    // The document the framework's own writer makes: a value that is XML is kept as an
    // element, any other as an attribute.
    juce::XmlElement document("PROPERTIES");
    const juce::StringPairArray& values = settings.getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        juce::XmlElement* value = document.createNewChildElement("VALUE");
        value->setAttribute("name", values.getAllKeys()[i]);
        if (std::unique_ptr<juce::XmlElement> element = juce::parseXML(values.getAllValues()[i]))
            value->addChildElement(element.release());
        else
            value->setAttribute("val", values.getAllValues()[i]);
    }
    juce::MemoryOutputStream bytes;
    document.writeTo(bytes, {});
    const juce::File file = settings.getFile();
    if (user_folders::writeFileAtomically(file, [&](user_folders::AtomicFileSink& sink) {
            return sink.write(bytes.getData(), bytes.getDataSize());
        }) != user_folders::AtomicWrite::done)
    {
        juce::Logger::writeToLog("Could not overwrite file " + file.getFullPathName() + ".");
        return false;
    }
    settings.setNeedsToBeSaved(false);
    return true;
}

} // namespace zorv::vortan
