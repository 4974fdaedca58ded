// The product value displays: the value text over the selector image, one inline text entry
// in the whole process, a note or velocity learned from the first held key, and the validating
// display that keeps its zone consistent.

#include "ProductControlSupport.h"

#include "ui/browsers/VortanBrowserLookAndFeel.h"
#include "ui/runtime/NameFolding.h"
#include "ui/runtime/VortanValueDisplay.h"
#include "ui/runtime/ZoneValidation.h"

namespace zorv::vortan::test
{
namespace
{

// Drives the value displays through the ways a value can change: from the engine, by a typed
// entry, and by a note picked up while learning is armed. Engine changes reach the text without an
// editor update, while learning waits for one. The displays share one static pointer to the
// display whose entry is open, so opening one entry closes another and deleting that display has
// to clear it. The validating display corrects what is set or typed against its zone before
// storing it, and then shows the corrected value.
const juce::Colour kBackground{0xFF203040u};

class VortanValueDisplays : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The images are stored under their folded names before any display is made, because the
        // descriptors refer to them by file name.
        editor.imageSource[foldImageKey("Vortan_Selector_Light.png")] = flatImage(20, 10, kBackground);
        editor.imageSource[foldImageKey("Vortan_Key_Icon.png")] = makeSprite(16, 16, 3);
    }

    // The same id goes into the descriptor and picks the bound parameter, so the two cannot
    // disagree. Extra text has to begin with a comma.
    std::unique_ptr<VortanValueDisplay> display(const juce::String& id, const juce::String& extra = {})
    {
        return makeControl<VortanValueDisplay>(
            "vortan_value_display", editor,
            "\"x\": 0, \"y\": 0, \"width\": 120, \"height\": 28, \"param_identifier\": \"" + id +
                "\", \"background_image\": \"Vortan_Selector_Light.png\", \"text_color\": \"8CD4FF\"" + extra,
            &processor.parameter(id));
    }

    // Frame indexes stay below the three frames of the sprite made in SetUp: 0 off, 1 pressed, 2
    // on.
    static constexpr const char* kKeyIcon =
        ", \"midi_icon\": \"Vortan_Key_Icon.png\", \"midi_icon_num_frames\": 3, \"midi_icon_frame_index_on\": 2, "
        "\"midi_icon_frame_index_off\": 0, \"midi_icon_frame_index_pressed\": 1";

    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(VortanValueDisplays, ShowsTheValueTextOverTheWholeBackground)
{
    auto shown = display("prog_osc_mode");
    ASSERT_NE(shown, nullptr);
    processor.changeFromEngine("prog_osc_mode", 2.0f);
    EXPECT_EQ(shown->getDisplayedText(), "Drums");
    processor.changeFromEngine("prog_osc_mode", 1.0f);
    EXPECT_EQ(shown->getDisplayedText(), "Double");
    auto plain = display("prog_cutoff");
    processor.changeFromEngine("prog_cutoff", 99.0f);
    EXPECT_EQ(plain->getDisplayedText(), "99");
    // Without "nine_slice" the background is drawn whole, scaled to the control.
    for (const float scale : {1.0f, 2.0f})
    {
        const juce::Image image = snapshot(*shown, scale);
        EXPECT_TRUE(pixelIs(image, 1, 1, kBackground, scale)) << scale;
        // Near the far corner: an image left at its own 20 x 10 would not reach this point.
        EXPECT_TRUE(pixelIs(image, 118, 26, kBackground, scale)) << scale;
    }
    EXPECT_EQ(shown->getMidiIcon(), nullptr);
}

TEST_F(VortanValueDisplays, OneTextEntryAtATime)
{
    auto first = display("prog_osc_mode"), second = display("prog_cutoff");
    first->mouseDoubleClick(mouseEvent(*first, {5, 5}));
    ASSERT_NE(first->getTextEditor(), nullptr);
    EXPECT_EQ(first->getTextEditor()->getText(), "Single");
    // The entry wears the browsers' look, which the display makes when a value is first typed.
    const auto wearsTheLook = [](VortanValueDisplay& d)
    { return dynamic_cast<VortanBrowserLookAndFeel*>(&d.getTextEditor()->getLookAndFeel()) != nullptr; };
    EXPECT_TRUE(wearsTheLook(*first));
    EXPECT_EQ(VortanValueDisplay::getOpenValueDisplay(), first.get());

    second->mouseDoubleClick(mouseEvent(*second, {5, 5}));
    EXPECT_EQ(first->getTextEditor(), nullptr) << "the other display's entry closes first";
    ASSERT_NE(second->getTextEditor(), nullptr);
    second->mouseDoubleClick(mouseEvent(*second, {5, 5}));
    ASSERT_NE(second->getTextEditor(), nullptr) << "a second double click opens a fresh entry";
    EXPECT_EQ(VortanValueDisplay::getOpenValueDisplay(), second.get());

    first->mouseDoubleClick(mouseEvent(*first, {5, 5}));
    EXPECT_TRUE(wearsTheLook(*first)) << "an entry opened again";
    // The typed text is turned back into a value, here 3, where Double is 1 and Drums is 2.
    first->getTextEditor()->setText("Double Drums", false);
    // The handler is called directly, so the test needs no keyboard focus.
    first->textEditorReturnKeyPressed(*first->getTextEditor());
    EXPECT_FLOAT_EQ(processor.parameter("prog_osc_mode").getPlainValue(), 3.0f);
    EXPECT_EQ(first->getTextEditor(), nullptr);
    EXPECT_EQ(VortanValueDisplay::getOpenValueDisplay(), nullptr);

    second->mouseDoubleClick(mouseEvent(*second, {5, 5}));
    second->textEditorEscapeKeyPressed(*second->getTextEditor());
    EXPECT_EQ(second->getTextEditor(), nullptr);
    second->mouseDoubleClick(mouseEvent(*second, {5, 5}));
    // Deleted with its entry still open; a pointer left behind would dangle for the next display
    // that opens.
    second.reset();
    EXPECT_EQ(VortanValueDisplay::getOpenValueDisplay(), nullptr) << "a deleted display is no longer the open one";
}

TEST_F(VortanValueDisplays, LearnsTheFirstHeldNoteOrItsVelocity)
{
    struct Case
    {
        bool velocity;
        float learned;
    };
    for (const Case c : {Case{false, 64.0f}, Case{true, 100.0f}})
    {
        auto learning = display("prog_cutoff", juce::String(kKeyIcon) + ", \"wants_midi_velocity\": " +
                                                   (c.velocity ? "true" : "false"));
        ASSERT_NE(learning->getMidiIcon(), nullptr);
        // Centred in height, (28 - 16) / 2 = 6, and 4 in from the right edge, 120 - 16 - 4 = 100.
        EXPECT_EQ(learning->getMidiIcon()->getBounds(), juce::Rectangle<int>(100, 6, 16, 16));
        click(*learning->getMidiIcon(), {4, 4});
        EXPECT_TRUE(learning->isMidiLearnArmed());
        editor.update();
        EXPECT_TRUE(learning->isMidiLearnArmed()) << "no note held: still armed";

        // Note 64 comes first and 60 is both later and lower, so the learned note is neither the
        // latest nor the lowest. The velocity case takes 100 from that same first note. Both are
        // sent before the update that does the learning.
        processor.handleMidiMessage(0x90, 64, 100);
        processor.handleMidiMessage(0x90, 60, 90);
        editor.update();
        EXPECT_FLOAT_EQ(processor.parameter("prog_cutoff").getPlainValue(), c.learned) << c.velocity;
        EXPECT_FALSE(learning->isMidiLearnArmed());
        EXPECT_FALSE(learning->getMidiIcon()->getToggleState());
        // Both notes are let go, or the next pass would start with a note held and learn before
        // its armed check.
        processor.handleMidiMessage(0x80, 64, 0);
        processor.handleMidiMessage(0x80, 60, 0);
    }
}

TEST_F(VortanValueDisplays, AValidatingDisplayKeepsItsZone)
{
    ZoneParameters zone(processor, "key_zone", 4);
    zone.set({60, 72, 2, 3});
    const auto made = [this, &zone](const char* valueType) {
        std::unique_ptr<juce::Component> c = ControlTypeRegistry::createMultiParameterControl(
            "validating_value_display", &editor,
            descriptorOf(juce::String("\"x\": 0, \"y\": 0, \"width\": 80, \"height\": 28, \"value_type\": \"") +
                         valueType + "\"")
                .get(),
            zone.list);
        return std::unique_ptr<VortanValidatingValueDisplay>(dynamic_cast<VortanValidatingValueDisplay*>(c.release()));
    };
    auto bottom = made("Bottom");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->getZoneField(), kZoneBottom);
    EXPECT_EQ(bottom->getZoneKind(), kKeyZone);
    EXPECT_EQ(bottom->getParameter(), zone.list[0]);
    // The control's own range is not assumed to be 0 to 127, so positions are worked out as shares
    // of it.
    const double span = bottom->getMaximum() - bottom->getMinimum();

    bottom->setValue(bottom->getMinimum() + span * 70.0 / 127.0, juce::sendNotificationSync);
    EXPECT_NEAR(zone.plain(0), 67.0f, 1.0e-3f) << "72 - 3 - 2";
    EXPECT_NEAR(bottom->getValue(), bottom->getMinimum() + span * 67.0 / 127.0, 1.0e-6);

    // Only the bottom is given; top and slopes stay at 72, 2 and 3, which the typed entry below
    // relies on. The change is then announced by hand.
    zone.set({50});
    bottom->parameterChanged(zone.list[0]->getParameterID());
    EXPECT_NEAR(bottom->getValue(), bottom->getMinimum() + span * 50.0 / 127.0, 1.0e-6);

    // Typed: corrected, and the entry is hidden rather than closed.
    bottom->mouseDoubleClick(mouseEvent(*bottom, {5, 5}));
    // 71 is again above 72 - 3 - 2, so 67 is stored. Unlike the plain display, this one still
    // counts as the open display after Return.
    bottom->getTextEditor()->setText("71", false);
    bottom->textEditorReturnKeyPressed(*bottom->getTextEditor());
    EXPECT_NEAR(zone.plain(0), 67.0f, 1.0e-3f);
    ASSERT_NE(bottom->getTextEditor(), nullptr);
    EXPECT_FALSE(bottom->getTextEditor()->isVisible());
    EXPECT_EQ(VortanValueDisplay::getOpenValueDisplay(), bottom.get());

    // A name that is no field gives -1 and no parameter, so the move to the maximum has nowhere to
    // go.
    auto unnamed = made("middle");
    EXPECT_EQ(unnamed->getZoneField(), -1);
    EXPECT_EQ(unnamed->getParameter(), nullptr);
    unnamed->setValue(unnamed->getMaximum(), juce::sendNotificationSync);
    EXPECT_NEAR(zone.plain(0), 67.0f, 1.0e-3f) << "no field: nothing written";
}

} // namespace
} // namespace zorv::vortan::test
