// The standalone program under Xvfb with a window manager: it opens its window without any
// audio device with every control type registered, a second start of the same user ends at once
// while a program of another home runs beside it, and quitting writes its settings file, or says
// it could not and keeps the old one.

#include "StandaloneOnScreen.h"

#include "support/BuiltInRegistry.h"
#include "support/LimitedFolder.h"

namespace zorv::vortan
{
namespace
{

using Standalone = test::StandaloneOnScreen;

TEST_F(Standalone, OpensItsWindowRunsAloneAndWritesItsSettingsOnQuit)
{
    // The program reports what its registries hold when it starts.
    const juce::File report = test::testRoot().getChildFile("standalone-registry.txt");
    report.deleteFile();
    const std::vector<std::string> env =
        environment({"VORTAN_REGISTRY_REPORT=" + report.getFullPathName().toStdString()});

    const juce::File settings = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                                    .getChildFile("ZORV/VORTAN/standalone.settings");
    settings.deleteFile();
    const juce::File firstOutput = test::testRoot().getChildFile("standalone-first.txt");
    const juce::File secondOutput = test::testRoot().getChildFile("standalone-second.txt");
    const auto first = start(env, firstOutput);
    ASSERT_TRUE(windowOpens(*first)) << "the window did not open";
    EXPECT_EQ(juce::StringArray::fromLines(writtenBy(*first, report).trimEnd()), vortan_test::expectedRegistryReport())
        << "every control type and style is registered in the program";

    const auto second = start(env, secondOutput);
    EXPECT_TRUE(second->wait(vortan_test::patience(10000))) << "a second start ends at once";
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(first->running());

    // The lock is the user's: a program with a home of its own (another user, a test) runs beside.
    const juce::File otherHome = test::testRoot().getChildFile("standalone-other-home");
    ASSERT_TRUE(otherHome.createDirectory());
    const juce::File otherReport = otherHome.getChildFile("registry.txt");
    const juce::File otherOutput = test::testRoot().getChildFile("standalone-other.txt");
    const auto other = start(environment({"HOME=" + otherHome.getFullPathName().toStdString(),
                                          "VORTAN_REGISTRY_REPORT=" + otherReport.getFullPathName().toStdString()}),
                             otherOutput);
    EXPECT_FALSE(writtenBy(*other, otherReport).isEmpty()) << "a program of another home starts";
    EXPECT_TRUE(other->running());
    EXPECT_TRUE(interrupt(*other)) << otherOutput.loadFileAsString();

    EXPECT_TRUE(interrupt(*first)) << firstOutput.loadFileAsString();
    ASSERT_TRUE(settings.existsAsFile());
    const juce::String text = settings.loadFileAsString();
    EXPECT_TRUE(text.contains("windowX")) << text;
    EXPECT_TRUE(text.contains("shouldMuteInput")) << text;
    for (const juce::File& output : {firstOutput, secondOutput, otherOutput}) expectNoAssertion(output);
}

TEST_F(Standalone, QuittingWithAReadOnlySettingsFolderKeepsTheOldFileAndSaysSo)
{
    const juce::File settings = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                                    .getChildFile("ZORV/VORTAN/standalone.settings");
    settings.getParentDirectory().createDirectory();
    const juce::String old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                             "  <VALUE name=\"windowX\" val=\"30\"/>\n  <VALUE name=\"windowY\" val=\"40\"/>\n"
                             "</PROPERTIES>\n";
    ASSERT_TRUE(settings.replaceWithText(old, false, false, "\n"));
    const test::LimitedFolder locked = test::LimitedFolder::readOnly(settings.getParentDirectory());
    if (!locked.available()) GTEST_SKIP() << "mounting is not allowed: " << locked.reason();

    const juce::File output = test::testRoot().getChildFile("standalone-read-only.txt");
    const auto program = start(environment(), output);
    ASSERT_TRUE(windowOpens(*program)) << "the window did not open";
    EXPECT_TRUE(interrupt(*program)) << output.loadFileAsString();
    EXPECT_TRUE(output.loadFileAsString().contains("Could not overwrite file " + settings.getFullPathName() + "."))
        << output.loadFileAsString();
    EXPECT_EQ(settings.loadFileAsString(), old) << "the old file stays byte for byte";
    EXPECT_EQ(locked.names(), juce::StringArray("standalone.settings")) << "no temporary file is left";
    expectNoAssertion(output);
}

} // namespace
} // namespace zorv::vortan
