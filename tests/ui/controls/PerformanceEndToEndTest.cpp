// The performance controls on the product processor: after a press or drag the processor
// renders and the test reads what reached the engine (controllers and pitch bend on the global
// channel, the held notes, the sound of a played key), and MIDI from outside moves the controls.

#include "ProductControlSupport.h"

// The shared signal measurements are written for the engine suites' warning set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
#include "support/Signal.h"
#pragma GCC diagnostic pop
#include "ui/editors/ProductProcessor.h"
#include "ui/runtime/JSKeyboard.h"
#include "ui/runtime/NameFolding.h"
#include "ui/runtime/PerformanceControls.h"

namespace zorv::vortan::test
{
namespace
{

// Plays the performance controls against the real product processor and checks both directions
// between control and engine. On the way out, a mouse call or setValue() changes a control,
// render() runs audio blocks so that the engine takes the change in, and controller() or bend()
// reads the result. On the way in, message() feeds MIDI through render(), and editor.update(), or
// timerCallback() for the keyboard, then refreshes the control. One processor serves the whole
// suite, so engine state outlives each test and SetUp() has to bring it back to rest.
class PerformanceEndToEnd : public UiTest
{
protected:
    // Runs once before the first test. The processor has to exist before get() is used, and has to
    // be prepared with the rate and block size that render() relies on.
    static void SetUpTestSuite()
    {
        ProductProcessor::create(true);
        ProductProcessor::get().setRateAndBufferSizeDetails(48000.0, kBlock);
        ProductProcessor::get().prepareToPlay(48000.0, kBlock);
    }
    // By now each test's fixture, with the editor that refers to the processor, has been
    // destroyed.
    static void TearDownTestSuite() { ProductProcessor::release(); }

    static constexpr int kBlock = 256;

    /** Each case starts from the engine's rest: controllers 1 and 2 at 0, the bend centred. */
    void SetUp() override
    {
        UiTest::SetUp();
        juce::MidiBuffer rest;
        rest.addEvent(juce::MidiMessage(0xB0 | channel(), 1, 0), 0);
        rest.addEvent(juce::MidiMessage(0xB0 | channel(), 2, 0), 0);
        // The second data byte carries the upper seven bits of the bend: 64 * 128 = 8192, the
        // centre of 0..16383.
        rest.addEvent(juce::MidiMessage(0xE0 | channel(), 0, 64), 0);
        render(1, rest);
    }

    /** Renders blocks, the first with the given MIDI; the left channel. */
    static std::vector<float> render(int blocks, const juce::MidiBuffer& first = {})
    {
        std::vector<float> left;
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            // A fresh copy for each block, because processBlock() takes a buffer it may change.
            // Only block 0 carries the events; repeating them would play a note again in each
            // block.
            juce::MidiBuffer midi = b == 0 ? first : juce::MidiBuffer();
            ProductProcessor::get().processBlock(buffer, midi);
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        return left;
    }
    static juce::MidiBuffer message(int status, int data1, int data2)
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage(status, data1, data2), 0);
        return midi;
    }
    static VortanLibrary& engine() { return ProductProcessor::get().getEngine(); }
    // Combined with status bytes by |, so it has to be the zero-based channel 0..15, not JUCE's
    // 1..16.
    static int channel() { return engine_adapter::getGlobalChannel(engine()); }
    static int controller(int cc) { return engine().getControllerValue(channel(), cc); }
    static float bend() { return engine().getPitchBend(channel()); }

    TestEditor editor{ProductProcessor::get()};
};

TEST_F(PerformanceEndToEnd, AKeyClickedOnTheKeyboardSoundsAndLights)
{
    auto keyboard = makeControl<VortanKeyboard>("vortan_keyboard", editor,
                                                "\"x\": 338, \"y\": 1001, \"width\": 1386, \"height\": 185, "
                                                "\"black_height\": 125, \"low_key\": 28, \"high_key\": 100");
    ASSERT_NE(keyboard, nullptr);
    ASSERT_TRUE(ProductProcessor::get().isWaveDataLoaded());
    render(4);
    // The point lies below the 125-point black keys. Keys 28 to 100 include 43 white ones, about
    // 32 points each in a width of 1386; middle C is the twentieth, at roughly 612 to 644.
    const juce::Point<int> middleC{626, 150};
    keyboard->mouseDown(mouseEvent(*keyboard, middleC));
    // 40 blocks of 256 samples are about 213 ms at 48 kHz, enough for the attack to show in the
    // peak.
    const std::vector<float> sounding = render(40);
    EXPECT_GT(vortan_test::peakAbs(sounding), 1.0e-3) << "the clicked key sounds";
    keyboard->timerCallback(); // one 10 ms tick
    // The key list starts at low_key, so note 60 is at index 32.
    EXPECT_TRUE(keyboard->getKeys()[60 - 28]->keyDown);
    const PerformanceState::HeldNotes held = ProductProcessor::get().getPerformanceState().readHeldNotes();
    ASSERT_EQ(held.count, 1);
    EXPECT_EQ(held.notes[0], 60);
    keyboard->mouseUp(mouseEvent(*keyboard, middleC));
    // The release has to pass through a block before the tick, or the keyboard would still see the
    // note as held.
    render(1);
    keyboard->timerCallback();
    EXPECT_FALSE(keyboard->getKeys()[60 - 28]->keyDown);

    render(1, message(0x90 | channel(), 64, 100));
    keyboard->timerCallback();
    EXPECT_TRUE(keyboard->getKeys()[64 - 28]->keyDown) << "a MIDI note lights its key";
    render(1, message(0x80 | channel(), 64, 0));
    keyboard->timerCallback();
    EXPECT_FALSE(keyboard->getKeys()[64 - 28]->keyDown);
    render(200); // the note's tail, so later cases start quiet
}

TEST_F(PerformanceEndToEnd, WheelsReachTheEngineAndSpringBack)
{
    // dragTo and afterRelease are in the control's own 0..1 range, the bends in -1..1. A -1 in
    // modHeld or modAfter means that controller 1 is not checked.
    struct Case
    {
        const char* type;
        double dragTo;
        float bendHeld;
        int modHeld;
        double afterRelease;
        float bendAfter;
        int modAfter;
    };
    // The pitch wheel rests at 0.5, so its bend is 2 * value - 1. The up and down buttons rest at
    // 0 and bend by +value and -value. The mod wheel sends 0.4 * 127 = 50.8 cut to 50, and alone
    // keeps its place on release.
    const Case cases[] = {
        {"pitchbendWheel", 1.0, 1.0f, -1, 0.5, 0.0f, -1},
        {"pitchbendWheel", 0.0, -1.0f, -1, 0.5, 0.0f, -1},
        {"pitchbendupbutton", 1.0, 1.0f, -1, 0.0, 0.0f, -1},
        {"pitchbenddownbutton", 0.5, -0.5f, -1, 0.0, 0.0f, -1},
        {"modWheel", 0.4, 0.0f, 50, 0.4, 0.0f, 50},
    };
    for (const Case& c : cases)
    {
        auto wheel = makeControl<JSPitchAndModWheel>(c.type, editor, "\"x\": 0, \"y\": 0, \"width\": 20, \"height\": 100");
        ASSERT_NE(wheel, nullptr) << c.type;
        wheel->mouseDown(mouseEvent(*wheel, {10, 50}));
        // Stands in for the drag while the wheel is held. The synchronous notification runs before
        // setValue() returns, so the next block already sees the change.
        wheel->setValue(c.dragTo, juce::sendNotificationSync);
        render(1);
        EXPECT_NEAR(bend(), c.bendHeld, 1.0e-3f) << c.type;
        if (c.modHeld >= 0)
        {
            EXPECT_EQ(controller(1), c.modHeld) << c.type;
        }
        wheel->mouseUp(mouseEvent(*wheel, {10, 50}));
        // Lets anything the release left in the message queue run before the block, so that the
        // spring-back is in the engine when it is read.
        deliverMessages();
        render(1);
        EXPECT_DOUBLE_EQ(wheel->getValue(), c.afterRelease) << c.type;
        EXPECT_NEAR(bend(), c.bendAfter, 1.0e-3f) << c.type;
        if (c.modAfter >= 0)
        {
            EXPECT_EQ(controller(1), c.modAfter) << c.type;
        }
    }
}

TEST_F(PerformanceEndToEnd, PitchControlsFollowIncomingBends)
{
    auto wheel = makeControl<JSPitchAndModWheel>("pitchbendWheel", editor, "\"x\": 0, \"y\": 0, \"width\": 20, \"height\": 100");
    auto up = makeControl<JSPitchAndModWheel>("pitchbendupbutton", editor, "\"x\": 0, \"y\": 0, \"width\": 20, \"height\": 20");
    auto down = makeControl<JSPitchAndModWheel>("pitchbenddownbutton", editor, "\"x\": 0, \"y\": 0, \"width\": 20, \"height\": 20");
    struct Case
    {
        int highByte;
        double wheel, up, down;
    };
    // High byte 127 is 127 * 128 = 16256, and (16256 - 8192) / 8192 = 0.984375 for the up button.
    // High byte 32 gives -0.5, which the down button shows as 0.5 while the up button stays at 0.
    for (const Case c : {Case{127, 1.0, 0.984375, 0.0}, Case{32, 0.25, 0.0, 0.5}, Case{64, 0.5, 0.0, 0.0}})
    {
        render(1, message(0xE0 | channel(), 0, c.highByte));
        editor.update();
        EXPECT_NEAR(wheel->getValue(), c.wheel, 0.006) << c.highByte;
        EXPECT_NEAR(up->getValue(), c.up, 0.006) << c.highByte;
        EXPECT_NEAR(down->getValue(), c.down, 0.006) << c.highByte;
    }
    // A held wheel is not moved by incoming MIDI.
    wheel->mouseDown(mouseEvent(*wheel, {10, 50}));
    render(1, message(0xE0 | channel(), 0, 127));
    editor.update();
    // The loop's last case left the wheel at 0.5; following the bend of 127 would have taken it to
    // about 1.
    EXPECT_NEAR(wheel->getValue(), 0.5, 0.006);
    wheel->mouseUp(mouseEvent(*wheel, {10, 50}));
    deliverMessages();
    render(1, message(0xE0 | channel(), 0, 64));
}

TEST_F(PerformanceEndToEnd, RibbonsSendTheirControllerAndReturnTo64)
{
    auto invalid = makeControl<JSPitchAndModWheel>("ribbon", editor, "\"x\": 0, \"y\": 0, \"width\": 172, \"height\": 20");
    // Creation succeeds even without targetCc, so the empty bounds are what show the refusal.
    ASSERT_NE(invalid, nullptr);
    EXPECT_TRUE(invalid->getBounds().isEmpty()) << "a ribbon without targetCc keeps no bounds";

    auto ribbon = makeControl<JSPitchAndModWheel>(
        "ribbon", editor, "\"x\": 0, \"y\": 0, \"width\": 172, \"height\": 20, \"targetCc\": 17, \"direction\": \"horizontal\"");
    EXPECT_EQ(ribbon->getSliderStyle(), juce::Slider::LinearHorizontal);
    // SetUp() does not touch controller 17, so the 64 has to come from the ribbon itself, through
    // the message queue and then one block.
    deliverMessages();
    render(1);
    EXPECT_EQ(controller(17), 64) << "the rest value once built";
    ribbon->mouseDown(mouseEvent(*ribbon, {10, 10}));
    // A ribbon's value is in controller units, unlike the 0..1 of the wheels: 100 is sent as 100.
    ribbon->setValue(100.0, juce::sendNotificationSync);
    render(1);
    EXPECT_EQ(controller(17), 100);
    ribbon->mouseUp(mouseEvent(*ribbon, {10, 10}));
    deliverMessages();
    render(1);
    EXPECT_EQ(controller(17), 64);

    // The image has to be registered under its folded name before the control is made.
    editor.imageSource[foldImageKey("ribbon_pointer.png")] = flatImage(8, 20, juce::Colours::white);
    auto product = makeControl<VortanRibbon>(
        "vortan_ribbon", editor,
        "\"x\": 120, \"y\": 1150, \"width\": 172, \"height\": 20, \"direction\": \"horizontal\", \"targetCc\": 16, "
        "\"images\": {\"file_name_handle_pressed\": \"ribbon_pointer.png\"}");
    ASSERT_NE(product, nullptr);
    deliverMessages();
    render(1);
    editor.update();
    EXPECT_EQ(controller(16), 64);
    EXPECT_FALSE(product->showsPointer()) << "at rest";
    // A value other than 64 from outside brings the pointer up, though nobody touches the ribbon.
    render(1, message(0xB0 | channel(), 16, 100));
    editor.update();
    EXPECT_TRUE(product->showsPointer());
    EXPECT_DOUBLE_EQ(product->getValue(), 100.0);
    product->mouseDown(mouseEvent(*product, {10, 10}));
    // The press hides the pointer at once, with no editor.update() in between.
    EXPECT_FALSE(product->showsPointer());
    product->mouseUp(mouseEvent(*product, {10, 10}));
    deliverMessages();
    render(1);
    editor.update();
    EXPECT_EQ(controller(16), 64);
    EXPECT_FALSE(product->showsPointer()) << "hidden again at the next tick";
}

TEST_F(PerformanceEndToEnd, TheJoystickBendsAndSendsControllers1And2)
{
    // A grid of 33 x 33 cells of 4 points, each row one colour.
    juce::Image grid(juce::Image::ARGB, 132, 132, true);
    {
        juce::Graphics g(grid);
        for (int row = 0; row < 33; ++row)
        {
            // The colour depends on the row alone, so a snapshot tells which row is shown but not
            // which column.
            g.setColour(frameColour(row));
            g.fillRect(0, row * 4, 132, 4);
        }
    }
    editor.imageSource[foldImageKey("Vortan_Joystick.png")] = grid;
    // No width or height is given: the size follows from the grid, 132 / 33 = 4 points each way.
    auto joystick = makeControl<Joystick>(
        "joystick", editor, "\"x\": 154, \"y\": 1031, \"images\": {\"file_name_sprite\": \"Vortan_Joystick.png\", \"sprite_frames\": 33}");
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(joystick->getBounds(), juce::Rectangle<int>(154, 1031, 4, 4)) << "the cell size";
    render(1);
    EXPECT_EQ(frameAt(snapshot(*joystick), 2, 2), 16) << "the centre cell";

    struct Case
    {
        int dx, dy;
        float bend;
        int cc1, cc2;
    };
    // Full deflection is 150 points, and longer drags are held there: 75 bends by 0.5, -300 by -1.
    // Upward movement drives controller 1, 75 / 150 * 127 = 63.5 cut to 63; downward movement
    // drives controller 2, 15 / 150 * 127 = 12.7 cut to 12.
    for (const Case c : {Case{75, -75, 0.5f, 63, 0}, Case{-300, 0, -1.0f, 0, 0}, Case{0, 200, 0.0f, 0, 127},
                         Case{30, 15, 0.2f, 0, 12}})
    {
        joystick->mouseDown(mouseEvent(*joystick, {2, 2}));
        // Deflection counts from the press at (2, 2), not from the edge of the control, so the
        // offset is added to that point.
        joystick->mouseDrag(mouseEvent(*joystick, {2 + c.dx, 2 + c.dy}, test::Press::Left, {2, 2}));
        render(1);
        EXPECT_NEAR(bend(), c.bend, 1.0e-3f) << c.dx << ", " << c.dy;
        EXPECT_EQ(controller(1), c.cc1) << c.dx << ", " << c.dy;
        EXPECT_EQ(controller(2), c.cc2) << c.dx << ", " << c.dy;
        joystick->mouseUp(mouseEvent(*joystick, {2 + c.dx, 2 + c.dy}, test::Press::Left, {2, 2}));
        render(1);
        EXPECT_NEAR(bend(), 0.0f, 1.0e-3f);
        EXPECT_EQ(controller(1), 0);
        EXPECT_EQ(controller(2), 0);
    }

    struct Outside
    {
        int cc, value, row;
    };
    // Controller 1 moves the picture up from the centre row 16 to row 0, controller 2 down to row
    // 32. Each goes back to 0 before the other is tried, so that they do not act together.
    for (const Outside o : {Outside{1, 127, 0}, Outside{1, 0, 16}, Outside{2, 127, 32}, Outside{2, 0, 16}})
    {
        render(1, message(0xB0 | channel(), o.cc, o.value));
        editor.update();
        EXPECT_EQ(frameAt(snapshot(*joystick), 2, 2), o.row) << o.cc << " = " << o.value;
        EXPECT_EQ(joystick->getShownCell().y, o.row);
    }
}

TEST_F(PerformanceEndToEnd, AJoystickOfNoFramesDrawsNothing)
{
    // The image is present, so it is the frame count of 0 that leaves the control blank. No cell
    // size can come from it either, and the bounds stay at the descriptor's 10 x 10.
    editor.imageSource[foldImageKey("Vortan_Joystick.png")] = makeSprite(8, 8, 1);
    auto joystick = makeControl<Joystick>(
        "joystick", editor,
        "\"x\": 0, \"y\": 0, \"width\": 10, \"height\": 10, \"images\": {\"file_name_sprite\": \"Vortan_Joystick.png\", \"sprite_frames\": 0}");
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(joystick->getBounds(), juce::Rectangle<int>(0, 0, 10, 10));
    EXPECT_EQ(frameAt(snapshot(*joystick), 5, 5), -1);
}

} // namespace
} // namespace zorv::vortan::test
