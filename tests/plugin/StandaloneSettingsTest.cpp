// The standalone program's settings file from outside: what the framework's XML reader could
// not walk safely is set aside whole or dropped value by value, and a file the program wrote
// keeps everything. Before the check, a malformed UTF-8 sequence let the reader step past
// the end of its text.

#include "PluginTestSupport.h"

#include "plugin/StandaloneShell.h"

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

} // namespace
} // namespace zorv::vortan
