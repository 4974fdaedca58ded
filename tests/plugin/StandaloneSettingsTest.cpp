// The standalone program's settings file from outside: what the framework's XML reader could
// not walk safely is set aside whole or dropped value by value, and a file the program wrote
// keeps everything. Before the check, a malformed UTF-8 sequence let the reader step past
// the end of its text. The program writes the file in the framework's form through the one
// checked writer: a full disk or a read-only folder keeps the old file and is logged.

#include "PluginTestSupport.h"

#include "plugin/StandaloneShell.h"
#include "support/LimitedFolder.h"

#include <optional>

namespace zorv::vortan
{
namespace
{

std::string repeated(const char* piece, int count)
{
    return juce::String::repeatedString(piece, count).toStdString();
}

template <size_t N>
std::string bytes(const char (&text)[N])
{
    return {text, N - 1};
}

std::string propertiesXml(const std::string& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + values +
           "<VALUE name=\"windowX\" val=\"120\"/></PROPERTIES>\n";
}

TEST(StandaloneSettings, WhatTheXmlReaderCannotWalkIsSetAsideOrDropped)
{
    const std::string setup = R"(<VALUE name="audioSetup"><DEVICESETUP deviceType="ALSA"/></VALUE>)";
    struct Case
    {
        const char* what;
        std::string file;
        bool setAside;
        bool keepsSetup;
    };
    const Case cases[] = {
        {"as the program writes it", propertiesXml(setup), false, true},
        // Found by fuzzing, minimised: the binary form with a malformed sequence in a value.
        {"binary form", bytes("PROP\x01\0\0\0audioSetup\0<a b=\"\xFE\xFF\xFF\x7F\0"), true, false},
        {"malformed UTF-8", propertiesXml(setup + "<VALUE name=\"x\" val=\"\xFE\"/>"), true, false},
        {"a NUL", propertiesXml(setup + bytes("<VALUE name=\"x\" val=\"\0\"/>")), true, false},
        {"nested too deeply", propertiesXml(setup + repeated("<a>", 1100)), true, false},
        // Found by fuzzing, minimised: the reader went back to the instruction for ever.
        {"an instruction before text", propertiesXml(setup + "<?a?>b"), true, false},
        // Found by fuzzing, minimised: writing the value's element back hit a null line break.
        {"text beside elements",
         propertiesXml(R"(<VALUE name="audioSetup"><DEVICESETUP>t<a><b/></a></DEVICESETUP></VALUE>)"), true, false},
        // Character references decode into malformed bytes or into more tags than the file has.
        {"a reference to no character",
         propertiesXml(R"(<VALUE name="audioSetup" val="&lt;a b=&quot;&#xFFFFFFFF;&quot;/&gt;"/>)"), false,
         false},
        {"references to tags", propertiesXml(R"(<VALUE name="audioSetup" val=")" + repeated("&lt;a&gt;", 1100) + "\"/>"),
         false, false},
        {"a reference to an instruction",
         propertiesXml(R"(<VALUE name="audioSetup" val="&lt;a&gt;&lt;?b?&gt;c&lt;/a&gt;"/>)"), false, false},
        // Found by fuzzing: the reader stepped over the end of a file cut off inside a
        // hexadecimal reference, and a value can decode into one.
        {"a file ending in a hexadecimal reference",
         R"(<?xml version="1.0" encoding="UTF-8"?><PROPERTIES><VALUE name="windowX" val="120"/><a b="&#xBB)", true,
         false},
        {"a file ending in its start", "<a>&#x", true, false},
        {"a value ending in a hexadecimal reference",
         propertiesXml(R"(<VALUE name="audioSetup" val="&lt;DEVICESETUP a=&quot;&amp;#xB"/>)"), false, false},
        {"hexadecimal references that end", propertiesXml(R"(<VALUE name="audioSetup"><DEVICESETUP a="&#x41;&#X42;"/></VALUE>)"),
         false, true},
    };
    juce::ApplicationProperties properties;
    properties.setStorageParameters(standaloneSettingsOptions());
    const juce::File file = properties.getStorageParameters().getDefaultFile();
    const juce::File aside = file.getSiblingFile("standalone.settings.unreadable");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        properties.closeFiles();
        aside.deleteFile();
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithData(c.file.data(), c.file.size()));
        juce::PropertiesFile& settings = *openStandaloneSettings(properties);
        EXPECT_EQ(aside.existsAsFile(), c.setAside);
        EXPECT_EQ(settings.getIntValue("windowX", -100), c.setAside ? -100 : 120);
        const std::unique_ptr<juce::XmlElement> xml = settings.getXmlValue("audioSetup");
        EXPECT_EQ(xml != nullptr && xml->hasTagName("DEVICESETUP"), c.keepsSetup);
    }
    properties.closeFiles();
    file.deleteFile();
    aside.deleteFile();
}

/** The values the program writes, and text that needs escaping. */
void setProgramValues(juce::PropertySet& settings)
{
    juce::XmlElement setup("DEVICESETUP");
    setup.setAttribute("deviceType", "ALSA");
    setup.setAttribute("audioOutputDeviceName", "Out <1> & \"2\"");
    setup.createNewChildElement("MIDIINPUT")->setAttribute("name", "Keys");
    settings.setValue("audioSetup", &setup);
    settings.setValue("shouldMuteInput", true);
    settings.setValue("windowX", -12);
    settings.setValue("windowY", 340);
    settings.setValue("filterState", "AAECAwQ=");
    settings.setValue("note", juce::String::fromUTF8("caf\xc3\xa9 <not xml> & more\n"));
}

/** Records what the program logs while it lives. */
class RecordingLogger : public juce::Logger
{
public:
    RecordingLogger() : previous_(juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger(this); }
    ~RecordingLogger() override { juce::Logger::setCurrentLogger(previous_); }
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;

private:
    juce::Logger* previous_;
};

TEST(StandaloneSettings, AreWrittenInTheFrameworksFormByteForByteAndReadBack)
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters(standaloneSettingsOptions());
    const juce::File file = properties.getStorageParameters().getDefaultFile();
    file.deleteFile();
    juce::PropertiesFile& settings = *openStandaloneSettings(properties);
    EXPECT_TRUE(saveStandaloneSettings(settings)) << "nothing changed, nothing to write";
    EXPECT_FALSE(file.exists());

    setProgramValues(settings);
    ASSERT_TRUE(settings.needsToBeSaved());
    EXPECT_TRUE(saveStandaloneSettings(settings));
    EXPECT_FALSE(settings.needsToBeSaved());

    // What the framework's own writer makes of the same values.
    const juce::File framework = file.getSiblingFile("framework.settings");
    {
        juce::PropertiesFile reference(framework, juce::PropertiesFile::Options());
        setProgramValues(reference);
        ASSERT_TRUE(reference.save());
    }
    EXPECT_TRUE(test::fileBytes(file) == test::fileBytes(framework)) << file.loadFileAsString();
    EXPECT_EQ(file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*").size(), 2)
        << "no temporary file is left";

    properties.closeFiles();
    juce::PropertiesFile& again = *openStandaloneSettings(properties);
    juce::PropertiesFile expected(framework, juce::PropertiesFile::Options());
    EXPECT_EQ(again.getAllProperties(), expected.getAllProperties());
    EXPECT_EQ(again.getValue("note"), juce::String::fromUTF8("caf\xc3\xa9 <not xml> & more\n"));
    properties.closeFiles();
    file.deleteFile();
    framework.deleteFile();
}

TEST(StandaloneSettings, AFullDiskOrAReadOnlyFolderKeepsTheOldFileAndIsLogged)
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters(standaloneSettingsOptions());
    const juce::File file = properties.getStorageParameters().getDefaultFile();
    const juce::File folder = file.getParentDirectory();
    const std::string old = propertiesXml(R"(<VALUE name="windowY" val="50"/>)");
    for (const bool full : {true, false})
    {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        properties.closeFiles();
        folder.createDirectory();
        std::optional<test::LimitedFolder> limited;
        if (full) limited.emplace(test::LimitedFolder::small(folder, 64 * 1024));
        if (full && !limited->available()) GTEST_SKIP() << limited->reason();
        ASSERT_TRUE(file.replaceWithData(old.data(), old.size()));
        if (full)
            limited->fill();
        else
            limited.emplace(test::LimitedFolder::readOnly(folder));
        if (!limited->available()) GTEST_SKIP() << limited->reason();
        const juce::StringArray namesBefore = limited->names();

        juce::PropertiesFile& settings = *openStandaloneSettings(properties);
        setProgramValues(settings);
        {
            RecordingLogger log;
            EXPECT_FALSE(saveStandaloneSettings(settings));
            EXPECT_EQ(log.lines, juce::StringArray("Could not overwrite file " + file.getFullPathName() + "."));
        }
        EXPECT_TRUE(settings.needsToBeSaved()) << "still to be written";
        // Closing the file writes nothing behind the program's back either.
        properties.closeFiles();
        EXPECT_EQ(test::fileBytes(file), old)
            << "the old file stays byte for byte";
        EXPECT_EQ(limited->names(), namesBefore) << "no temporary file is left";
        limited.reset();
        file.deleteFile();
    }
}

} // namespace
} // namespace zorv::vortan
