// The standalone program's window, in this process inside a display of its own: it shows
// "Loading" on the editor's background until the editor is built; its audio and MIDI settings
// offer the framework's ALSA and JACK types (with or without a JACK server), paint their texts,
// open an output list, and say when no audio device is open, as a line on the editor does; and
// once the settings close, every knob of the editor paints as before. Before, the settings set
// a typeface this system lacks as everyone's default, which blanked texts in the dialog and the
// knobs' value texts for the rest of the session.

#include "PluginTestSupport.h"

#include "plugin/VortanStandaloneApp.h"
#include "support/XDisplay.h"
#include "ui/runtime/JSKnob.h"

#include <cstdlib>
#include <functional>

namespace zorv::vortan
{
namespace
{

constexpr const char* kStandaloneInsideDisplay = "VORTAN_STANDALONE_WINDOW_INSIDE_XVFB";

/** Runs the message loop until the condition holds, at most for the given time. */
bool pumpMessagesUntil(const std::function<bool()>& condition, int milliseconds)
{
    for (int waited = 0; !condition() && waited < milliseconds; waited += 20) test::pumpMessagesFor(20);
    return condition();
}

template <typename Type> std::vector<Type*> descendantsOf(juce::Component& root)
{
    std::vector<Type*> found;
    for (juce::Component* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*>(child)) found.push_back(typed);
        for (Type* inner : descendantsOf<Type>(*child)) found.push_back(inner);
    }
    return found;
}

juce::Image snapshotOf(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds()) return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
    return true;
}

/** A label paints its text on a clear background: some pixel of its picture is not clear. */
bool paintsSomething(juce::Component& component)
{
    const juce::Image image = snapshotOf(component);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0) return true;
    return false;
}

/** The pictures of the editor's knobs once their drawing has settled. */
std::vector<juce::Image> knobPictures(const std::vector<JSKnob*>& knobs)
{
    std::vector<juce::Image> pictures;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        test::pumpMessagesFor(200);
        std::vector<juce::Image> again;
        for (JSKnob* knob : knobs) again.push_back(snapshotOf(*knob));
        const bool settled = pictures.size() == again.size() &&
                             std::equal(pictures.begin(), pictures.end(), again.begin(), samePixels);
        pictures = std::move(again);
        if (settled) break;
    }
    return pictures;
}

juce::DialogWindow* settingsDialog()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            if (dialog->getName() == "Audio/MIDI Settings") return dialog;
    return nullptr;
}

juce::ComboBox* comboBoxLabelled(juce::Component& root, const juce::String& text)
{
    for (juce::Label* label : descendantsOf<juce::Label>(root))
        if (label->getText() == text) return dynamic_cast<juce::ComboBox*>(label->getAttachedComponent());
    return nullptr;
}

juce::StringArray itemsOf(const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i) items.add(box.getItemText(i));
    return items;
}

TEST(StandaloneWindowOnScreen, InsideADisplay)
{
    if (std::getenv(kStandaloneInsideDisplay) == nullptr)
        GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    ASSERT_TRUE(test::installWaveData()) << "the editor would announce missing wave data";

    VortanStandaloneWindow window("Vortan", juce::Colours::black, nullptr);
    auto* content = dynamic_cast<MainContentComponent*>(window.getContentComponent());
    ASSERT_NE(content, nullptr);
    // The editor holds the message thread for seconds while it builds: until then the window
    // has something to paint.
    EXPECT_EQ(content->getEditor(), nullptr) << "the editor is built once the window has painted";
    {
        const juce::Image loading = snapshotOf(*content);
        EXPECT_EQ(loading.getPixelAt(1, 1), juce::Colour(MainContentComponent::kLoadingBackground));
        const juce::Colour middle = loading.getPixelAt(loading.getWidth() / 2, loading.getHeight() / 2);
        bool text = false;
        for (int x = loading.getWidth() / 2 - 60; x < loading.getWidth() / 2 + 60 && !text; ++x)
            for (int y = loading.getHeight() / 2 - 10; y < loading.getHeight() / 2 + 10 && !text; ++y)
                text = loading.getPixelAt(x, y).getBrightness() > 0.4f;
        EXPECT_TRUE(text) << "\"Loading\" in the middle; there " << middle.toDisplayString(true);
    }
    window.setVisible(true);
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return content->getEditor() != nullptr; }, vortan_test::patience(60000)));
    juce::AudioProcessorEditor& editor = *content->getEditor();

    juce::AudioDeviceManager& devices = window.getPluginHolder().getDeviceManager();
    juce::StringArray types;
    for (juce::AudioIODeviceType* type : devices.getAvailableDeviceTypes()) types.add(type->getTypeName());
    EXPECT_EQ(types, juce::StringArray("ALSA", "JACK")) << "the framework's Linux types, in its order";
    const bool silent = devices.getCurrentAudioDevice() == nullptr;
    pumpMessagesUntil([&] { return content->getNoAudioDeviceNotice().isShowing() == silent; }, 1000);
    EXPECT_EQ(content->getNoAudioDeviceNotice().isShowing(), silent) << "the editor's line says so";
    EXPECT_EQ(content->getNoAudioDeviceNotice().getBottom(), editor.getBoundsInParent().getBottom());

    std::vector<JSKnob*> knobs;
    for (JSKnob* knob : descendantsOf<JSKnob>(editor))
        if (knob->isShowing()) knobs.push_back(knob);
    ASSERT_GE(knobs.size(), 10u);
    const std::vector<juce::Image> before = knobPictures(knobs);

    window.getPluginHolder().showAudioSettingsDialog();
    ASSERT_TRUE(pumpMessagesUntil([] { return settingsDialog() != nullptr && settingsDialog()->isShowing(); },
                                  vortan_test::patience(10000)));
    juce::Component::SafePointer<juce::DialogWindow> dialog(settingsDialog());
    test::pumpMessagesFor(300);
    const auto selectors = descendantsOf<juce::AudioDeviceSelectorComponent>(*dialog);
    ASSERT_EQ(selectors.size(), 1u);
    juce::AudioDeviceSelectorComponent* selectorPanel = selectors.front();
    juce::ComboBox* typeBox = comboBoxLabelled(*selectorPanel, "Audio device type:");
    ASSERT_NE(typeBox, nullptr);
    EXPECT_EQ(itemsOf(*typeBox), types);
    EXPECT_EQ(typeBox->getText(), devices.getCurrentAudioDeviceType());
    EXPECT_FALSE(typeBox->getText().isEmpty()) << "a type is chosen even where none has a device";
    juce::ComboBox* outputBox = comboBoxLabelled(*selectorPanel, "Output:");
    ASSERT_NE(outputBox, nullptr) << "the output list of the chosen type";
    EXPECT_GT(outputBox->getNumItems(), 0) << "the list opens with at least its \"none\" entry";
    int texts = 0;
    for (juce::Label* label : descendantsOf<juce::Label>(*dialog))
    {
        if (!label->isShowing() || label->getText().isEmpty()) continue;
        ++texts;
        EXPECT_TRUE(paintsSomething(*label)) << "\"" << label->getText() << "\" is painted";
    }
    EXPECT_GE(texts, 4) << "the labels and the lists' texts";
    bool notice = false;
    for (juce::Label* label : descendantsOf<juce::Label>(*dialog))
        notice = notice || (label->isShowing() && label->getText().startsWith("No audio device is open"));
    EXPECT_EQ(notice, silent) << "the settings say when no audio device is open";

    dialog->closeButtonPressed();
    ASSERT_TRUE(pumpMessagesUntil([&] { return dialog == nullptr || !dialog->isShowing(); },
                                  vortan_test::patience(5000)));
    const std::vector<juce::Image> after = knobPictures(knobs);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_TRUE(samePixels(before[i], after[i]))
            << "knob " << knobs[i]->getComponentID() << " paints as before";
    test::removeWaveData();
}

TEST(StandaloneWindowOnScreen, UnderXvfb)
{
    test::expectPassesInsideADisplay(kStandaloneInsideDisplay, "StandaloneWindowOnScreen.InsideADisplay",
                                     "standalone-window.txt");
}

} // namespace
} // namespace zorv::vortan
