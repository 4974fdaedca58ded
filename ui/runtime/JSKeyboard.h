#pragma once

// The on-screen music keyboards. A press on a key asks the processor to play that note (the
// note request of its PerformanceState, sent to the engine on the next audio block); the keys
// held by the mouse or by MIDI input are drawn held. "keyboard" draws flat keys of equal
// width; "vortan_keyboard" draws one photographic image per key in the hardware's key layout
// and polls the held notes every 10 ms so played notes light without the editor's delay.

#include "plugin/PerformanceState.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/PluginEditorBase.h"

#include <array>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class JSKeyboard : public juce::Component, public JSControlBase, public ITimerCallback
{
public:
    JSKeyboard(PluginEditorBase* editor, juce::DynamicObject* descriptor);
    ~JSKeyboard() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* unused);

    bool wantsTextUpdates() override { return false; }
    bool validateProperties() override { return hasPosition(); }
    void applyProperties() override;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void timerTick() override;

    /** The MIDI note under a point; isBlack tells whether a black key was hit. */
    virtual int getNoteAt(int x, int y, bool& isBlack);
    virtual void drawKeyboard(juce::Graphics& g);
    virtual void drawHeldKey(juce::Graphics& g, int note);

    /** The velocity of a press at a depth along a key of that length: deeper is louder, and
        the very top edge still sounds (velocity 1, never a note-off). */
    static int velocityForDepth(int y, int keyLength);
    static bool isBlackKey(int note);

    int getMouseNote() const { return mouseNote; }
    int getLowKey() const { return lowKey; }
    int getHighKey() const { return highKey; }
    float getKeyWidth() const { return keyWidth; }
    int getBlackKeyLength() const { return blackKeyLength; }

protected:
    int keyboardWidth = 512;
    int keyLength = 64;
    int blackKeyLength = 42;
    int lowKey = 36;
    int highKey = 96;
    float keyWidth = 512.0f / 61.0f;
    int mouseNote = -1;
    PerformanceState* performanceState = nullptr;
    int seenChangeCount = 0;
};

/** One key of the product keyboard: the upper or lower half of its image. */
class VortanKey : public juce::Component
{
public:
    VortanKey();
    void paint(juce::Graphics& g) override;

    EnhancedImage* image = nullptr;
    int imagePixelWidth = 0;
    int imageHalfHeight = 0;
    bool keyDown = false;
};

class VortanKeyboard : public JSKeyboard, public juce::Timer
{
public:
    VortanKeyboard(PluginEditorBase* editor, juce::DynamicObject* descriptor);
    ~VortanKeyboard() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* unused);

    void reloadImages() override;
    int getNoteAt(int x, int y, bool& isBlack) override;
    void paint(juce::Graphics&) override {}
    void timerCallback() override { tick(); }
    void timerTick() override { tick(); }

    /** Builds the keys if needed, then shows pressed every key held by the mouse or the list. */
    void tick();
    void buildKeys();

    const std::vector<std::unique_ptr<VortanKey>>& getKeys() const { return keys; }
    /** The image file of each key image index (0..11 by pitch class, 12 the lowest key). */
    static const std::array<const char*, 13>& keyImageFiles();

private:
    std::array<EnhancedImage*, 13> keyImages{};
    std::vector<std::unique_ptr<VortanKey>> keys;
    bool keysBuilt = false;
    std::array<bool, 128> pressedNotes{};
};

} // namespace zorv::vortan
