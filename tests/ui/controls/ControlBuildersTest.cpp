// The control builders: each control bound, sized and placed in the given parent on top of
// its siblings, with the product's standard descriptor; and the combo-box style's drawing.

#include "ProductControlSupport.h"

#include "ui/runtime/ComboBoxLaF.h"
#include "ui/runtime/ControlBuilders.h"
#include "ui/runtime/JSKnob.h"
#include "ui/runtime/NameFolding.h"
#include "ui/runtime/ProductParameterControls.h"
#include "ui/runtime/VortanTrackControls.h"

namespace zorv::vortan::test
{
namespace
{

// Two opaque colours far apart, so one pixel probe can tell the frame image from the arrow drawn
// over it.
const juce::Colour kFrame{0xFF2040A0u}, kArrow{0xFFE02020u};

// Shared setup for the builder tests. The images are put in the editor's source before a test
// calls any builder, and their sizes matter: the checkbox, knob and bipolar knob have no size
// argument, so the bounds expected of them are the image sizes given here (22 x 22, 60 x 50 and 64
// x 54).
class ControlBuilders : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        editor.imageSource[foldImageKey("Vortan_Selector_Light.png")] = flatImage(30, 10, kFrame);
        editor.imageSource[foldImageKey("Vortan_ArrowDown_S_2.png")] = flatImage(8, 7, kArrow);
        editor.imageSource[foldImageKey("Vortan_Key_Icon.png")] = makeSprite(16, 16, 3);
        editor.imageSource[foldImageKey("Vortan_Checkbox.png")] = makeSprite(22, 22, 3);
        editor.imageSource[foldImageKey("Vortan_Knob.png")] = makeSprite(60, 50, 128);
        editor.imageSource[foldImageKey("Vortan_Knob_BiPolar.png")] = makeSprite(64, 54, 128);
        parent.setSize(800, 600);
        // The sibling goes in before any control, so the check that a new control lands on top has
        // something to be above.
        parent.addAndMakeVisible(sibling);
    }

    FixtureProcessor processor;
    // The editor is built from the processor, so the processor has to stay declared above it;
    // members are destroyed in reverse order, which also takes the editor down first.
    TestEditor editor{processor};
    juce::Component parent, sibling;
};

// Runs each builder twice, once with a parent and once with null, and checks the first result for
// bounds, parent, visibility, stacking and bound parameter. A builder given no parent still has to
// return a control, only one that is not placed anywhere.
TEST_F(ControlBuilders, EachBuilderReturnsItsControlBoundSizedAndPlaced)
{
    DSPParameter& cutoff = processor.parameter("prog_cutoff");
    struct Case
    {
        const char* what;
        // One signature for all the builders. Some return a more specific pointer type, so their
        // lambdas wrap the result in a pointer to the plain component, which is why the bound
        // parameter is later reached through a dynamic cast.
        std::function<std::unique_ptr<juce::Component>(PluginEditorBase*, DSPParameter*, juce::Component*)> build;
        juce::Rectangle<int> bounds;
    };
    // The displays and the slider are given a width and bring their own height: 150 becomes 150 x
    // 28 and 200 becomes 200 x 16. The checkbox and the knobs are given only a position.
    const Case cases[] = {
        {"value display", [](auto* e, auto* p, auto* into) { return std::unique_ptr<juce::Component>(makeValueDisplay(e, 10, 20, 150, p, into)); }, {10, 20, 150, 28}},
        {"key value display", [](auto* e, auto* p, auto* into) { return std::unique_ptr<juce::Component>(makeKeyValueDisplay(e, 10, 60, 90, true, p, into)); }, {10, 60, 90, 28}},
        {"checkbox", [](auto* e, auto* p, auto* into) { return makeCheckbox(e, 5, 6, p, into); }, {5, 6, 22, 22}},
        {"knob", [](auto* e, auto* p, auto* into) { return makeKnob(e, 100, 0, p, into); }, {100, 0, 60, 50}},
        {"bipolar knob", [](auto* e, auto* p, auto* into) { return makeBipolarKnob(e, 100, 0, p, into); }, {100, 0, 64, 54}},
        {"slider", [](auto* e, auto* p, auto* into) { return makeSlider(e, 30, 40, 200, p, into); }, {30, 40, 200, 16}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<juce::Component> control = c.build(&editor, &cutoff, &parent);
        ASSERT_NE(control, nullptr) << c.what;
        EXPECT_EQ(control->getBounds(), c.bounds) << c.what;
        EXPECT_EQ(control->getParentComponent(), &parent) << c.what;
        EXPECT_TRUE(control->isVisible()) << c.what;
        // JUCE paints children in list order, so the last child is the frontmost one.
        EXPECT_EQ(parent.getChildComponent(parent.getNumChildComponents() - 1), control.get()) << c.what << ": on top";
        auto* base = dynamic_cast<JSControlBase*>(control.get());
        ASSERT_NE(base, nullptr);
        // A control may report its parameter singly or as a list, so either answer will do; a list
        // must hold this parameter and nothing else.
        EXPECT_TRUE(base->getParameter() == &cutoff || base->getParameters() == std::vector<DSPParameter*>{&cutoff})
            << c.what;
        parent.removeChildComponent(control.get());

        std::unique_ptr<juce::Component> alone = c.build(&editor, &cutoff, nullptr);
        EXPECT_EQ(alone->getParentComponent(), nullptr) << c.what;
    }
}

// Pins the descriptor values and defaults that the builders fill in, since callers pass only
// position, width and parameter. A change to a standard font size, colour or range shows up here.
TEST_F(ControlBuilders, TheStandardLooks)
{
    DSPParameter& cutoff = processor.parameter("prog_cutoff");
    auto display = makeValueDisplay(&editor, 0, 0, 300, &cutoff);
    EXPECT_EQ(display->getMinimum(), 0.0);
    EXPECT_EQ(display->getMaximum(), 127.0);
    EXPECT_EQ(display->getHeight(), 28);
    EXPECT_EQ(display->getMidiIcon(), nullptr);
    juce::DynamicObject* d = display->getDescriptor();
    EXPECT_EQ(d->getProperty("font_size").toString(), "22");
    EXPECT_EQ(d->getProperty("text_color").toString(), "8CD4FF");
    EXPECT_EQ(d->getProperty("param_identifier").toString(), "prog_cutoff");
    EXPECT_TRUE(static_cast<bool>(d->getProperty("param_info_disabled")));
    // Without this key the background is stretched as one picture. The source is only 30 x 10, so
    // finding the frame colour at (298, 26) of a 300 x 28 display shows that it reaches the far
    // corner.
    EXPECT_FALSE(d->hasProperty("nine_slice"));
    for (const float scale : {1.0f, 2.0f})
        EXPECT_TRUE(pixelIs(snapshot(*display, scale), 298, 26, kFrame, scale)) << "the background drawn whole";

    // Clicking the icon makes the display take its value from the next MIDI note. Note 61 is sent
    // with velocity 97, two different numbers, so reading the wrong byte fails: the parameter must
    // end at 97 when velocity is wanted and at 61 when it is not.
    for (const bool velocity : {false, true})
    {
        auto key = makeKeyValueDisplay(&editor, 0, 0, 120, velocity, &cutoff);
        ASSERT_NE(key->getMidiIcon(), nullptr);
        EXPECT_EQ(key->wantsVelocity(), velocity);
        click(*key->getMidiIcon(), {3, 3});
        processor.handleMidiMessage(0x90, 61, 97);
        // The parameter is read only after the editor has had an update, so keep this call between
        // the MIDI message and the check.
        editor.update();
        EXPECT_FLOAT_EQ(cutoff.getPlainValue(), velocity ? 97.0f : 61.0f);
        // The note is released so that the second pass does not start with it still held.
        processor.handleMidiMessage(0x80, 61, 0);
    }

    auto knob = makeKnob(&editor, 0, 0, &cutoff);
    juce::DynamicObject* k = dynamic_cast<JSControlBase&>(*knob).getDescriptor();
    EXPECT_TRUE(static_cast<bool>(k->getProperty("display_value")));
    EXPECT_EQ(k->getProperty("textColor").toString(), "80C1E6");
    // The frame count has to match the 128 frames of the sprite the fixture supplies.
    EXPECT_EQ(k->getProperty("images").getDynamicObject()->getProperty("sprite_frames").toString(), "128");

    auto slider = makeSlider(&editor, 0, 0, 100, &cutoff);
    EXPECT_EQ(dynamic_cast<VortanSlider&>(*slider).getSliderMode(), 0) << "always unipolar";

    // The script combo box may be missing from a build; the builder then makes nothing.
    auto box = makeComboBox(&editor, 0, 0, 240, &cutoff, &parent);
    if (ControlTypeRegistry::getControlTypeNames().contains("combobox"))
    {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getBounds(), juce::Rectangle<int>(0, 0, 240, 28));
        EXPECT_NE(dynamic_cast<ComboBoxLaF*>(&box->getLookAndFeel()), nullptr);
        parent.removeChildComponent(box.get());
    }
    else
    {
        EXPECT_EQ(box, nullptr);
    }
    auto label = makeLabel();
    EXPECT_TRUE(label->getText().isEmpty());
}

/** A mouse event of one press (its time and place), at a point, with the modifiers held. */
juce::MouseEvent pressEvent(juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                            juce::Time pressTime, juce::ModifierKeys mods, int step)
{
    // The event's time is the press time plus 10 ms for each step, so step 3 comes 30 ms after the
    // press. The press point and time stay the same through a drag, and the event counts as
    // dragged once its position differs from the press point.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            pressTime + juce::RelativeTime::milliseconds(10 * step), down, pressTime, 1,
                            at != down);
}

// Drives each control through its mouse handlers with made-up events and reads the result from the
// parameter, so both the control's reaction and its write to the parameter are covered.
TEST_F(ControlBuilders, KnobsAndSlidersStepWithTheWheelAndDragFinerWithShift)
{
    DSPParameter& cutoff = processor.parameter("prog_cutoff"); // 0 .. 127
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<juce::Component>()> build;
        juce::Point<float> grab, drag; // where the press starts, how far the mouse then moves
    };
    // The presses start at or near the middle of each control. Y grows downwards, so -60 drags a
    // knob up, and +60 in x drags the slider right; both directions raise the value.
    const Case cases[] = {
        {"knob", [&] { return makeKnob(&editor, 0, 0, &cutoff, &parent); }, {30, 25}, {0, -60}},
        {"bipolar knob",
         [&] { return makeBipolarKnob(&editor, 0, 0, &cutoff, &parent); },
         {30, 25},
         {0, -60}},
        {"slider", [&] { return makeSlider(&editor, 0, 0, 200, &cutoff, &parent); }, {100, 8}, {60, 0}},
    };
    // The parameter stores a value from 0 to 1, so the plain number is converted first.
    const auto set = [&](float plain) { cutoff.setValue(cutoff.convertTo0to1(plain)); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<juce::Component> control = c.build();
        auto* base = dynamic_cast<JSControlBase*>(control.get());
        ASSERT_NE(base, nullptr);

        // The wheel: a notch up raises the value, two down bring it below where it started.
        set(64.0f);
        // The control is given the same value directly, so that its own position and the parameter
        // agree before the first event.
        base->setValueFromParameter(64.0f);
        const juce::Time t0 = juce::Time::getCurrentTime();
        juce::MouseWheelDetails wheel{0.0f, 0.2f, false, false, false};
        // juce::Slider ignores a wheel event whose time equals that of the one before. Raising the
        // step for each notch gives every event its own time; with a fixed step the later notches
        // could be dropped.
        int step = 0;
        control->mouseWheelMove(pressEvent(*control, c.grab, c.grab, t0, {}, ++step), wheel);
        const float up = cutoff.getPlainValue();
        EXPECT_GT(up, 64.0f);
        EXPECT_LT(up, 80.0f) << "a step, not a jump";
        wheel.deltaY = -0.2f;
        // One notch down would only undo the notch up. With a notch of size s, the value goes from
        // 64 to 64 + s and then to 64 - s, which is clearly below the start.
        for (int i = 0; i < 2; ++i)
            control->mouseWheelMove(pressEvent(*control, c.grab, c.grab, t0, {}, ++step), wheel);
        EXPECT_LT(cutoff.getPlainValue(), 64.0f);
        base->setValueFromParameter(cutoff.getPlainValue());

        // The same drag moves the value a tenth as far with Shift held.
        float moved[2] = {};
        for (const bool shift : {false, true})
        {
            set(64.0f);
            base->setValueFromParameter(64.0f);
            // The plain press is set about one second ahead of the clock and the fine one about
            // two. Each drag spans only 70 ms, so the two cannot overlap in time.
            const juce::Time pressTime =
                juce::Time::getCurrentTime() + juce::RelativeTime::seconds(shift ? 2.0 : 1.0);
            const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
            const juce::ModifierKeys held = shift ? left.withFlags(juce::ModifierKeys::shiftModifier) : left;
            // The press carries the left button alone in both passes. Shift joins with the first
            // drag event, so any difference between the two results comes from the events after
            // the press.
            control->mouseDown(pressEvent(*control, c.grab, c.grab, pressTime, left, 0));
            // The distance is covered in six equal parts, 10 pixels per event for a drag of 60,
            // and the sixth event lands on the full distance where the release follows.
            for (int i = 1; i <= 6; ++i)
                control->mouseDrag(pressEvent(*control, c.grab + c.drag * (static_cast<float>(i) / 6.0f),
                                              c.grab, pressTime, held, i));
            control->mouseUp(pressEvent(*control, c.grab + c.drag, c.grab, pressTime, held, 7));
            moved[shift ? 1 : 0] = cutoff.getPlainValue() - 64.0f;
        }
        EXPECT_GT(moved[0], 10.0f) << "a plain drag";
        EXPECT_GT(moved[1], 0.0f) << "a fine drag still moves";
        // The limit is looser than a tenth to leave room for rounding to steps: if the plain drag
        // moves 40, the fine one must stay under 10.
        EXPECT_LT(moved[1], moved[0] * 0.25f) << "a fine drag moves less";
        parent.removeChildComponent(control.get());
    }
}

// Checks the style on a bare juce::ComboBox, made here without the builder, so this test does not
// depend on the script combo box being registered.
TEST_F(ControlBuilders, TheComboBoxStyleDrawsFrameArrowAndText)
{
    std::unique_ptr<juce::LookAndFeel> style = LookAndFeelRegistry::createLookAndFeel("combobox_style", &editor);
    auto* laf = dynamic_cast<ComboBoxLaF*>(style.get());
    ASSERT_NE(laf, nullptr);
    // The arrow image is 8 x 7. Its left edge sits 20 pixels from the right side, 240 - 20 = 220,
    // and it is centred in height: (28 - 7) / 2 = 10.5, which becomes 11.
    EXPECT_EQ(laf->arrowBounds(240, 28), juce::Rectangle<int>(220, 11, 8, 7));
    juce::ComboBox box;
    // The box only refers to the style; the unique pointer above still owns it, so it has to
    // outlive this use.
    box.setLookAndFeel(laf);
    box.addItem("Hall", 1);
    box.setSelectedId(1, juce::dontSendNotification);
    box.setBounds(0, 0, 240, 28);
    for (const float scale : {1.0f, 2.0f})
    {
        const juce::Image image = snapshot(box, scale);
        // The arrow covers x 220 to 227 and y 11 to 17. The first probe is inside it; the others
        // lie just left, right and above, where the frame must still show.
        EXPECT_TRUE(pixelIs(image, 223, 14, kArrow, scale)) << scale;
        EXPECT_TRUE(pixelIs(image, 219, 14, kFrame, scale)) << scale;
        EXPECT_TRUE(pixelIs(image, 230, 14, kFrame, scale)) << scale;
        EXPECT_TRUE(pixelIs(image, 223, 9, kFrame, scale)) << scale;
    }
    // The combo box keeps its text in a label child and does not hand it out, so the test searches
    // the children for it.
    juce::Label* text = nullptr;
    for (juce::Component* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*>(child)) text = l;
    ASSERT_NE(text, nullptr);
    // The text area ends at 220, exactly where the arrow begins, so long text cannot run under the
    // arrow.
    EXPECT_EQ(text->getBounds(), juce::Rectangle<int>(0, 0, 220, 28));
    EXPECT_EQ(text->findColour(juce::Label::textColourId), juce::Colour(ComboBoxLaF::kTextColour));
    EXPECT_EQ(text->getJustificationType(), juce::Justification(juce::Justification::left));
    EXPECT_FLOAT_EQ(text->getFont().getHeight(), 22.0f);
    EXPECT_FLOAT_EQ(laf->getPopupMenuFont().getHeight(), 20.0f);
    // JUCE expects a look and feel to be out of use before it is deleted, so the box lets go of it
    // first.
    box.setLookAndFeel(nullptr);
}

// Calls the timer callback by hand, so each reading happens at a known point and the repaint count
// can be compared before and after it.
TEST_F(ControlBuilders, TheLevelBarFillsItsLevelAndRepaintsOnChange)
{
    // Declared before the bar, so it is destroyed after the control that reads it.
    MeterParameter meter;
    auto bar = makeControl<VortanLevelMeter>(
        "vortan_meter", editor,
        "\"x\": 0, \"y\": 0, \"width\": 267, \"height\": 4, \"param_identifier\": \"meter_prog\", \"channel\": 1", &meter);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getMeterChannel(), 1);
    EXPECT_TRUE(bar->isTimerRunning());
    EXPECT_EQ(bar->getTimerInterval(), 50);
    bar->timerCallback();
    // A shown level of -1 stands for no reading yet, which is distinct from a level of 0, and
    // nothing is painted for it.
    EXPECT_EQ(bar->getShownLevel(), -1.0f) << "before the first meter update";
    EXPECT_EQ(snapshot(*bar).getPixelAt(1, 1).getAlpha(), 0);

    // The two channels get different levels, so a bar reading channel 0 would show 0.25 and fail.
    meter.setLevels(0.25f, 0.5f);
    bar->timerCallback();
    const int repaints = bar->getRepaintRequests();
    bar->timerCallback();
    EXPECT_EQ(bar->getRepaintRequests(), repaints) << "an unchanged level causes no repaint";
    EXPECT_FLOAT_EQ(bar->getShownLevel(), 0.5f) << "the right channel";
    const juce::Image image = snapshot(*bar);
    // Half of 267 is 133.5, cut to 133 filled columns, 0 to 132. The opacity rises along the bar,
    // from about 26 at the left edge to about 140 in the last filled column, and column 133 stays
    // clear.
    EXPECT_NEAR(image.getPixelAt(0, 0).getAlpha(), 26, 6);
    EXPECT_NEAR(image.getPixelAt(132, 3).getAlpha(), 140, 8);
    EXPECT_NEAR(image.getPixelAt(132, 3).getRed(), 82, 12);
    EXPECT_EQ(image.getPixelAt(133, 2).getAlpha(), 0) << "133 of 267 points filled";

    // NaN never equals itself, so a comparison with the last level finds a change at every tick.
    // The second callback proves it: the count rises again although the reading is the same, and
    // the bar paints nothing.
    meter.setLevels(std::nanf(""), std::nanf(""));
    bar->timerCallback();
    EXPECT_EQ(bar->getRepaintRequests(), repaints + 1);
    bar->timerCallback();
    EXPECT_EQ(bar->getRepaintRequests(), repaints + 2) << "a reading that is not a number always differs";
    EXPECT_EQ(snapshot(*bar).getPixelAt(1, 1).getAlpha(), 0);
}

} // namespace
} // namespace zorv::vortan::test
