/*
 * Turns mouse presses on the on-screen keyboards into note requests and shows which notes are
 * held. A press runs through mouseDrag, which asks the virtual getNoteAt for the key, turns the
 * depth into a velocity and stores both in the shared PerformanceState; held notes come back
 * through readHeldNotes. JSKeyboard repaints when the change count moves, while VortanKeyboard
 * paints nothing itself and lets tick set the state of one child component per key. The key range
 * must be known before buildKeys, which sizes its list from it.
 */
#include "ui/runtime/JSKeyboard.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace
{
constexpr bool kBlackKeys[12] = {false, true, false, true, false, false, true, false, true, false, true, false};

/** The product keyboard's key shapes, one row per pitch class; an octave is 226 points wide. */
struct KeyShape
{
    // upperStart and lowerStart are where the key's hit zone begins beside the black keys and
    // below them; drawX only places the picture.
    int drawX, lowerStart, upperStart, width, height;
};
// A black key's lowerStart equals that of the next white key (33 for both C sharp and D), so below
// the black keys its zone is empty and getNoteAt counts straight past it. Both start columns must
// stay in ascending order, because that loop stops at the first start beyond the point.
constexpr KeyShape kKeyLayout[12] = {
    {0, 0, 0, 32, 185},     {21, 33, 20, 18, 120},   {33, 33, 40, 32, 185},   {57, 65, 56, 18, 120},
    {65, 65, 77, 32, 185},  {97, 97, 97, 32, 185},   {117, 130, 116, 18, 120}, {130, 130, 137, 32, 185},
    {151, 162, 150, 18, 120}, {162, 162, 171, 32, 185}, {187, 194, 186, 18, 120}, {194, 194, 206, 32, 185},
};
constexpr int kOctaveWidth = 226;
// The layout starts at E (its draw x), the C of that octave row being note 24: the hit test is
// made for a keyboard whose lowest key is the E at note 28.
constexpr int kLayoutStartX = 65;
constexpr int kLayoutBaseNote = 24;
} // namespace

bool JSKeyboard::isBlackKey(int note)
{
    // The second modulo brings negative notes into 0 to 11 as well: -1 becomes 11.
    return kBlackKeys[((note % 12) + 12) % 12];
}

int JSKeyboard::velocityForDepth(int y, int length)
{
    // Half-way down a 64 point key, 32 * 126 / 64 gives 63. A drag above or below the key is held
    // at 1 or 126, and a length of zero gives 1.
    const int depth = length > 0 ? static_cast<int>(static_cast<long long>(y) * 126 / length) : 0;
    return std::clamp(depth, 1, 126);
}

JSKeyboard::JSKeyboard(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : JSControlBase(editorIn, descriptorIn)
{
    if (editorIn != nullptr)
    {
        performanceState = &editorIn->registerKeyboard(this);
        editorIn->addTimerCallback(this);
    }
}

JSKeyboard::~JSKeyboard()
{
    if (editor != nullptr)
    {
        editor->removeTimerCallback(this);
        // Only the keyboard still registered clears the registration, so destroying an older one
        // leaves its successor in place.
        if (editor->getKeyboard() == this) editor->registerKeyboard(nullptr);
    }
}

std::unique_ptr<juce::Component> JSKeyboard::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                    DSPParameter*)
{
    auto keyboard = std::make_unique<JSKeyboard>(editor, descriptor);
    keyboard->initialise();
    return keyboard;
}

void JSKeyboard::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    if (hasSize())
    {
        keyboardWidth = d->getProperty("width");
        keyLength = d->getProperty("height");
    }
    else
    {
        keyboardWidth = 512;
        keyLength = 64;
    }
    // Integer division rounds down: a key length of 64 gives black keys of 42.
    blackKeyLength = d->hasProperty("black_height") ? static_cast<int>(d->getProperty("black_height")) : 2 * keyLength / 3;
    if (d->hasProperty("low_key")) lowKey = d->getProperty("low_key");
    if (d->hasProperty("high_key")) highKey = d->getProperty("high_key");
    // A range that is empty or reversed still gets one key, so no key width divides by zero.
    keyWidth = static_cast<float>(keyboardWidth) / static_cast<float>(std::max(1, highKey - lowKey + 1));
    setBounds(d->getProperty("x"), d->getProperty("y"), keyboardWidth, keyLength);
}

int JSKeyboard::getNoteAt(int x, int y, bool& isBlack)
{
    isBlack = false;
    const int d = keyWidth > 0.0f ? static_cast<int>(static_cast<float>(x) / keyWidth) : 0;
    const int note = lowKey + d;
    if (!isBlackKey(note)) return note;
    // Below a black key its column is split at the centre between the two white neighbours. With
    // keys 10 wide and lowKey 36, x 17 falls in the column of note 37, whose centre is 15, so it
    // belongs to 38; x 12 belongs to 36.
    if (y > blackKeyLength) return static_cast<int>((static_cast<float>(d) + 0.5f) * keyWidth) < x ? note + 1 : note - 1;
    isBlack = true;
    return note;
}

void JSKeyboard::mouseDown(const juce::MouseEvent& event)
{
    mouseDrag(event);
}

void JSKeyboard::mouseDrag(const juce::MouseEvent& event)
{
    bool isBlack = false;
    const int x = static_cast<int>(event.position.x), y = static_cast<int>(event.position.y);
    const int note = getNoteAt(x, y, isBlack);
    // Moving within one key sends nothing, so the velocity is fixed by where the key was entered.
    // A point outside the range keeps the last note until the mouse is released or enters another
    // key.
    if (note == mouseNote || note < lowKey || note > highKey || note < 0 || note > 127) return;
    mouseNote = note;
    const int velocity = velocityForDepth(y, isBlack ? blackKeyLength : keyLength);
    // The note sits in the low byte and the velocity above it: note 60 at velocity 100 is 60 +
    // 25600 = 25660. As the velocity is at least 1, even note 0 differs from the 0 that mouseUp
    // stores.
    if (performanceState != nullptr) performanceState->noteRequest.store(note + 256 * velocity);
    repaint();
}

void JSKeyboard::mouseUp(const juce::MouseEvent&)
{
    if (performanceState != nullptr) performanceState->noteRequest.store(0);
    mouseNote = -1;
    repaint();
}

void JSKeyboard::timerTick()
{
    if (performanceState == nullptr) return;
    const int count = performanceState->heldChangeCount.load();
    if (count == seenChangeCount) return;
    seenChangeCount = count;
    repaint();
}

void JSKeyboard::paint(juce::Graphics& g)
{
    drawKeyboard(g);
    // The mouse's key is drawn without waiting for it to appear in the held list; the loop below
    // skips it so it is not drawn twice.
    if (mouseNote != -1) drawHeldKey(g, mouseNote);
    if (performanceState == nullptr) return;
    const PerformanceState::HeldNotes held = performanceState->readHeldNotes();
    for (int i = held.count - 1; i >= 0; --i)
    {
        const int note = held.notes[static_cast<size_t>(i)];
        if (note >= lowKey && note <= highKey && note != mouseNote) drawHeldKey(g, note);
    }
}

void JSKeyboard::drawKeyboard(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFFFFFFF0u));
    g.setColour(juce::Colour(0xFF404040u));
    for (int note = lowKey; note <= highKey; ++note)
        if (isBlackKey(note))
            g.fillRect(static_cast<float>(note - lowKey) * keyWidth, 0.0f, keyWidth, static_cast<float>(blackKeyLength));
}

void JSKeyboard::drawHeldKey(juce::Graphics& g, int note)
{
    g.setColour(juce::Colour(0xFFFF4040u));
    const float length = static_cast<float>(isBlackKey(note) ? blackKeyLength : keyLength);
    // The dot is one key wide and ends one key width above the key's front edge: with width 8 and
    // length 64 it spans y 48 to 56.
    g.fillEllipse(static_cast<float>(note - lowKey) * keyWidth, length - 2.0f * keyWidth, keyWidth, keyWidth);
}

// ---------------------------------------------------------------------------------------

VortanKey::VortanKey()
{
    // Clicks pass through to the keyboard behind, whose getNoteAt picks the key from the layout
    // table rather than from these overlapping rectangles.
    setInterceptsMouseClicks(false, false);
}

void VortanKey::paint(juce::Graphics& g)
{
    if (image == nullptr || !image->image.isValid()) return;
    g.drawImage(image->image, 0, 0, getWidth(), getHeight(), 0, keyDown ? imageHalfHeight : 0, imagePixelWidth,
                imageHalfHeight);
}

const std::array<const char*, 13>& VortanKeyboard::keyImageFiles()
{
    static const std::array<const char*, 13> files = {
        "Vortan_Kbd_C.png",      "Vortan_Kbd_FSharp-CSharp.png", "Vortan_Kbd_D.png",
        "Vortan_Kbd_DSharp-ASharp.png", "Vortan_Kbd_E.png",       "Vortan_Kbd_F.png",
        "Vortan_Kbd_FSharp-CSharp.png", "Vortan_Kbd_G.png",       "Vortan_Kbd_GSharp.png",
        "Vortan_Kbd_A.png",      "Vortan_Kbd_DSharp-ASharp.png", "Vortan_Kbd_B.png",
        "Vortan_Kbd_E_IN.png",
    };
    return files;
}

VortanKeyboard::VortanKeyboard(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : JSKeyboard(editorIn, descriptorIn)
{
    keys.clear();
    pressedNotes.fill(false);
    // The images come before buildKeys because it copies their pointers into the keys.
    reloadImages();
    if (editorIn != nullptr)
    {
        editorIn->addImageControl(this);
        // Polled by its own faster timer instead.
        editorIn->removeTimerCallback(this);
    }
    startTimer(10);
    initialise();
    buildKeys();
}

VortanKeyboard::~VortanKeyboard()
{
    // Stopped first, so no tick can reach the keys while they are being destroyed.
    stopTimer();
    if (editor != nullptr) editor->removeImageControl(this);
}

std::unique_ptr<juce::Component> VortanKeyboard::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                        DSPParameter*)
{
    // The constructor has already called initialise, so there is no call here as in
    // JSKeyboard::create.
    return std::make_unique<VortanKeyboard>(editor, descriptor);
}

void VortanKeyboard::reloadImages()
{
    if (editor == nullptr) return;
    const auto& files = keyImageFiles();
    for (size_t i = 0; i < files.size(); ++i) keyImages[i] = editor->getImageEntry(files[i]);
}

int VortanKeyboard::getNoteAt(int x, int y, bool& isBlack)
{
    isBlack = false;
    // With x 3, c is 65: octave 0, r 65. Low on the key the starts 33, 33, 65 and 65 are passed
    // and 97 is not, so the count is 4 and the note 24 + 4 = 28.
    const int c = kLayoutStartX + x - 3;
    const int octave = c / kOctaveWidth, r = c % kOctaveWidth;
    const bool upper = y < blackKeyLength;
    int count = 0;
    for (int p = 1; p < 12; ++p)
    {
        const int start = upper ? kKeyLayout[p].upperStart : kKeyLayout[p].lowerStart;
        if (start > r) break;
        ++count;
    }
    // A drag past either end stays on the end key. The inner max keeps the bounds ordered for
    // std::clamp when highKey is below lowKey.
    return std::clamp(kLayoutBaseNote + octave * 12 + count, lowKey, std::max(lowKey, highKey));
}

void VortanKeyboard::buildKeys()
{
    const int count = std::max(0, highKey - lowKey + 1);
    for (auto& key : keys)
        if (key != nullptr) removeChildComponent(key.get());
    keys.clear();
    keys.resize(static_cast<size_t>(count));
    for (int i = lowKey; i <= highKey; ++i)
    {
        const int p = ((i % 12) + 12) % 12;
        auto key = std::make_unique<VortanKey>();
        const KeyShape& shape = kKeyLayout[p];
        // With lowKey 28, note 36 is one octave row on and lands at 0 + 226 - 65 = 161. Keys are
        // added from low to high, so where bounds overlap the higher note lies in front.
        key->setBounds(shape.drawX + (i / 12 - lowKey / 12) * kOctaveWidth + (i == lowKey ? 1 : 0) - kLayoutStartX, 0,
                       shape.width, shape.height);
        // The end keys have pictures of their own whatever their pitch class; for a single key the
        // lowest one wins.
        const int imageIndex = i == lowKey ? 12 : (i == highKey ? 4 : p);
        key->image = keyImages[static_cast<size_t>(imageIndex)];
        if (key->image != nullptr)
        {
            key->imagePixelWidth = key->image->image.getWidth();
            key->imageHalfHeight = key->image->image.getHeight() / 2;
        }
        addAndMakeVisible(*key);
        keys[static_cast<size_t>(i - lowKey)] = std::move(key);
    }
    keysBuilt = true;
}

void VortanKeyboard::tick()
{
    if (!keysBuilt) buildKeys();
    pressedNotes.fill(false);
    if (mouseNote >= lowKey && mouseNote < 128) pressedNotes[static_cast<size_t>(mouseNote)] = true;
    if (performanceState != nullptr)
    {
        const PerformanceState::HeldNotes held = performanceState->readHeldNotes();
        for (int i = 0; i < held.count; ++i)
        {
            const int note = held.notes[static_cast<size_t>(i)];
            if (note >= 0 && note < 128) pressedNotes[static_cast<size_t>(note)] = true;
        }
    }
    for (int note = std::max(0, lowKey); note <= highKey && note < 128; ++note)
    {
        VortanKey* key = keys[static_cast<size_t>(note - lowKey)].get();
        // Only keys whose state changed are repainted, which keeps a tick every 10 ms cheap.
        if (key == nullptr || key->keyDown == pressedNotes[static_cast<size_t>(note)]) continue;
        key->keyDown = pressedNotes[static_cast<size_t>(note)];
        key->repaint();
    }
}

} // namespace zorv::vortan
