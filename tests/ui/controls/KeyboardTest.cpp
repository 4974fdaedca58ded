// The keyboards without an engine: where a press lands and how loud, what the request holds
// while dragging, which held keys are drawn, and the product keyboard's key layout and images.

#include "ProductControlSupport.h"

#include "ui/runtime/JSKeyboard.h"
#include "ui/runtime/NameFolding.h"

namespace zorv::vortan::test
{
namespace
{

// Sends mouse events straight to the keyboards and reads the answer from the processor's note
// request, a single number holding the note in its low byte and the velocity above it, or 0 when
// nothing is pressed. Keys held through MIDI come the other way: they are handed to the processor
// and looked for in the painted image. The flat keyboard paints its own keys, while the product
// keyboard has a child component with an image for each key, brought up to date by tick().
class Keyboards : public UiTest
{
protected:
    std::unique_ptr<JSKeyboard> flat(const char* members = "\"x\": 0, \"y\": 0")
    {
        return makeControl<JSKeyboard>("keyboard", editor, members);
    }
    std::unique_ptr<VortanKeyboard> product()
    {
        return makeControl<VortanKeyboard>("vortan_keyboard", editor,
                                           "\"x\": 338, \"y\": 1001, \"width\": 1386, \"height\": 185, "
                                           "\"black_height\": 125, \"low_key\": 28, \"high_key\": 100");
    }
    int request() { return processor.getPerformanceState().noteRequest.load(); }

    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(Keyboards, TheFlatKeyboardsDefaults)
{
    auto keyboard = flat();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->getBounds(), juce::Rectangle<int>(0, 0, 512, 64));
    // All 61 notes from 36 to 96, black ones included, get an equal share of the width, about 8.39
    // points.
    EXPECT_NEAR(keyboard->getKeyWidth(), 512.0f / 61.0f, 1.0e-5f);
    EXPECT_EQ(keyboard->getBlackKeyLength(), 42);
    // The editor learns of the keyboard when it is made and must forget it when it is destroyed,
    // or it would keep a dangling pointer.
    EXPECT_EQ(editor.getKeyboard(), keyboard.get());
    keyboard.reset();
    EXPECT_EQ(editor.getKeyboard(), nullptr);
}

TEST_F(Keyboards, PressesPlayTheKeyUnderThePointerDeeperIsLouder)
{
    struct Case
    {
        const char* what;
        int x, y;
        int note, velocity;
    };
    // Velocity is the depth * 126 / key length, rounded down but at least 1: 30 * 126 / 64 gives
    // 59 on a white key, and 10 * 126 / 42 gives 30 on a black one. Below a black key's 42 points
    // its slot is shared by the two white neighbours, split at the slot's centre, x = 12.6 for
    // note 37.
    const Case cases[] = {
        {"30 points down a white key", 2, 30, 36, 59},
        {"the far end of a white key", 2, 64, 36, 126},
        {"the top edge still sounds", 2, 0, 36, 1},
        {"a black key, measured along its own length", 12, 10, 37, 30},
        {"below a black key, right of its centre", 14, 50, 38, 98},
        {"below a black key, left of its centre", 10, 50, 36, 98},
        {"the last key", 511, 32, 96, 63},
    };
    for (const Case& c : cases)
    {
        auto keyboard = flat();
        keyboard->mouseDown(mouseEvent(*keyboard, {c.x, c.y}));
        // A velocity of at least 1 also keeps a sounding request apart from 0, which means no
        // note.
        EXPECT_EQ(request(), c.note + 256 * c.velocity) << c.what;
        EXPECT_EQ(keyboard->getMouseNote(), c.note) << c.what;
        keyboard->mouseUp(mouseEvent(*keyboard, {c.x, c.y}));
        EXPECT_EQ(request(), 0) << c.what;
        EXPECT_EQ(keyboard->getMouseNote(), -1) << c.what;
    }
}

TEST_F(Keyboards, DraggingAlongTheKeysReplacesTheRequest)
{
    auto keyboard = flat();
    keyboard->mouseDown(mouseEvent(*keyboard, {2, 10}));
    EXPECT_EQ(request(), 36 + 256 * 19);
    // A fresh press at depth 40 would have velocity 78; the drag stays on note 36 and keeps the 19
    // it began with.
    keyboard->mouseDrag(mouseEvent(*keyboard, {4, 40}));
    EXPECT_EQ(request(), 36 + 256 * 19) << "within one key the sounding velocity stays";
    std::vector<int> notes;
    for (const int x : {12, 20})
    {
        keyboard->mouseDrag(mouseEvent(*keyboard, {x, 10}));
        notes.push_back(request() & 0xFF);
    }
    EXPECT_EQ(notes, (std::vector<int>{37, 38}));
}

TEST_F(Keyboards, DrawsHeldKeysInsideItsRange)
{
    auto keyboard = flat();
    processor.handleMidiMessage(0x90, 60, 100);
    // Above the last key, 96: it is held while the keyboard paints but has no key to be drawn on.
    processor.handleMidiMessage(0x90, 100, 100);
    const juce::Colour held{0xFFFF4040u};
    const float w = keyboard->getKeyWidth();
    // The middle of a key's slot, one and a half key widths above its lower end, where the mark of
    // a held key is expected. For note 60 that is the point (205, 51).
    const auto centre = [w](int note, int length) {
        return juce::Point<int>(static_cast<int>((static_cast<float>(note - 36) + 0.5f) * w),
                                static_cast<int>(static_cast<float>(length) - 1.5f * w));
    };
    for (const float scale : {1.0f, 2.0f})
    {
        const juce::Image image = snapshot(*keyboard, scale);
        EXPECT_TRUE(pixelIs(image, centre(60, 64).x, centre(60, 64).y, held, scale)) << scale;
        EXPECT_TRUE(pixelIs(image, centre(61, 42).x, 20, juce::Colour(0xFF404040u), scale)) << "black key";
        EXPECT_TRUE(pixelIs(image, centre(62, 64).x, 30, juce::Colour(0xFFFFFFF0u), scale)) << "white key";
    }
    // Note 64 is not held through MIDI, so its mark can only come from the mouse.
    keyboard->mouseDown(mouseEvent(*keyboard, {centre(64, 64).x, 50}));
    EXPECT_TRUE(pixelIs(snapshot(*keyboard), centre(64, 64).x, centre(64, 64).y, held)) << "the mouse note";
    processor.handleMidiMessage(0x80, 60, 0);
    processor.handleMidiMessage(0x80, 100, 0);
}

TEST_F(Keyboards, TheProductKeyboardsLayoutAndHitTest)
{
    const auto& files = VortanKeyboard::keyImageFiles();
    // The indices count semitones from C, so 1, 3, 6, 8 and 10 are the black keys. Each sprite has
    // two frames, released above pressed.
    for (size_t i = 0; i < files.size(); ++i)
        editor.imageSource[foldImageKey(files[i])] = makeSprite(i == 1 || i == 3 || i == 6 || i == 8 || i == 10 ? 18 : 32,
                                                                i == 1 || i == 3 || i == 6 || i == 8 || i == 10 ? 120 : 185,
                                                                2);
    auto keyboard = product();
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(keyboard->getKeys().size(), 73u);
    const VortanKey& lowest = *keyboard->getKeys().front();
    EXPECT_EQ(lowest.getBounds(), juce::Rectangle<int>(1, 0, 32, 185));
    EXPECT_EQ(lowest.image, editor.getImageEntry("Vortan_Kbd_E_IN.png"));
    EXPECT_EQ(keyboard->getKeys().back()->image, editor.getImageEntry("Vortan_Kbd_E.png"));
    // The size is that of the sprite, 18 by 120, and not the black_height of 125.
    EXPECT_EQ(keyboard->getKeys()[2]->getBounds(), juce::Rectangle<int>(52, 0, 18, 120)) << "F sharp 30";
    EXPECT_EQ(keyboard->getKeys()[12]->getBounds().getX(), 226) << "an octave is 226 wide; only the lowest key moves by 1";
    // Both start as true so that the check fails unless the key turns them off. Keys let clicks
    // through, and the keyboard does the hit test itself.
    bool self = true, children = true;
    keyboard->getKeys().front()->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);

    struct Hit
    {
        int x, y, note;
    };
    // Points beyond either end count as the nearest end key, at black key depth too.
    for (const Hit h : {Hit{3, 150, 28}, Hit{61, 50, 30}, Hit{61, 150, 29}, Hit{2000, 150, 100}, Hit{-10, 150, 28},
                        Hit{-10, 50, 28}, Hit{1383, 150, 100}})
    {
        // Starts as true to prove that the call clears it, even for the black note 30.
        bool black = true;
        EXPECT_EQ(keyboard->getNoteAt(h.x, h.y, black), h.note) << h.x << ", " << h.y;
        EXPECT_FALSE(black);
    }
    // Velocity from the depth over the white key length, even on a black key.
    keyboard->mouseDown(mouseEvent(*keyboard, {61, 100}));
    // Integer arithmetic gives 68; over the black sprite's 120 points it would be 105.
    EXPECT_EQ(request(), 30 + 256 * (100 * 126 / 185));
    // The key's keyDown is checked only after a tick, called by hand here so that the test need
    // not wait for the timer.
    keyboard->tick();
    EXPECT_TRUE(keyboard->getKeys()[2]->keyDown);
    EXPECT_EQ(frameAt(snapshot(*keyboard->getKeys()[2]), 9, 60), 1) << "pressed: the lower frame";
    keyboard->mouseUp(mouseEvent(*keyboard, {61, 100}));
    keyboard->tick();
    EXPECT_FALSE(keyboard->getKeys()[2]->keyDown);
    EXPECT_EQ(frameAt(snapshot(*keyboard->getKeys()[2]), 9, 60), 0) << "released: the upper frame";
    EXPECT_TRUE(keyboard->isTimerRunning());
    EXPECT_EQ(keyboard->getTimerInterval(), 10);
}

} // namespace
} // namespace zorv::vortan::test
