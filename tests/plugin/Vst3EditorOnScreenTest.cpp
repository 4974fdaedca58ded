// The built Vortan.vst3 bundle's editor in our VST3 host, in a real window under Xvfb: the test
// starts the display and runs itself inside it, where the host opens and closes the plug-in's
// window as a user does, the editor taking each of the six sizes its settings file can keep.

#include "PluginTestSupport.h"

#include "support/XDisplay.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include <cstdlib>

namespace zorv::vortan
{
namespace
{

constexpr const char* kInsideDisplay = "VORTAN_VST3_EDITOR_INSIDE_XVFB";

using test::pumpMessagesFor;

TEST(Vst3EditorOnScreen, InsideADisplay)
{
    if (std::getenv(kInsideDisplay) == nullptr)
        GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    ASSERT_TRUE(test::installWaveData()) << "the editor would announce missing wave data";
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, VORTAN_VST3_BUNDLE);
    ASSERT_EQ(types.size(), 1);

    // Three instances' windows: the first closed and opened again twice, three open together,
    // all closed, one opened again. Each opening takes the next size of the scale table (0.5,
    // 0.6, 0.7, 0.8, 0.88, 1.0 of 1800 x 1200) from the settings file.
    struct Step
    {
        int instance;
        bool open;
    };
    const Step steps[] = {{0, true}, {0, false}, {0, true},  {0, false}, {0, true}, {1, true},
                          {2, true}, {0, false}, {1, false}, {2, false}, {1, true}, {1, false}};
    const juce::Rectangle<int> sizes[] = {{900, 600},  {1080, 720},  {1260, 840},
                                          {1440, 960}, {1584, 1056}, {1800, 1200}};
    const juce::File settings = VortanPluginAudioProcessorEditor::getUISettingsFile();
    settings.getParentDirectory().createDirectory();
    std::unique_ptr<juce::AudioPluginInstance> instances[3];
    std::unique_ptr<juce::AudioProcessorEditor> editors[3];
    int opened = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "instance " << step.instance << (step.open ? " opens" : " closes")
                                        << " after " << opened << " openings");
        std::unique_ptr<juce::AudioProcessorEditor>& editor = editors[step.instance];
        if (!step.open)
        {
            // The host deletes the window's editor, as on a click on its close button.
            ASSERT_NE(editor, nullptr);
            editor.reset();
            pumpMessagesFor(100);
            continue;
        }
        std::unique_ptr<juce::AudioPluginInstance>& instance = instances[step.instance];
        if (instance == nullptr)
        {
            juce::String error;
            instance = format.createInstanceFromDescription(*types[0], 44100.0, 512, error);
            ASSERT_NE(instance, nullptr) << error;
        }
        ASSERT_TRUE(settings.replaceWithText("{\"uiSize\": " + juce::String(opened) + "}"));
        editor.reset(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        // A window the manager leaves alone: it would make any other fill the screen.
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        const juce::Rectangle<int> wanted = sizes[opened++];
        const juce::uint32 end =
            juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(vortan_test::patience(10000));
        while (!(editor->isShowing() && editor->getLocalBounds() == wanted) &&
               juce::Time::getMillisecondCounter() < end)
            pumpMessagesFor(20);
        EXPECT_TRUE(editor->isShowing());
        EXPECT_EQ(editor->getLocalBounds(), wanted);
        ASSERT_NE(editor->getPeer(), nullptr);
        EXPECT_EQ(editor->getPeer()->getBounds().getWidth(), wanted.getWidth());
        pumpMessagesFor(100);
    }
    EXPECT_EQ(opened, 6);
    for (auto& instance : instances) instance.reset();
    pumpMessagesFor(50);
    test::removeWaveData();
}

TEST(Vst3EditorOnScreen, UnderXvfb)
{
    test::expectPassesInsideADisplay(kInsideDisplay, "Vst3EditorOnScreen.InsideADisplay", "vst3-editor.txt");
}

} // namespace
} // namespace zorv::vortan
