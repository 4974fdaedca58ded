#pragma once

// Two small controls of the timbre lists and the parameter pages. The track selector label
// ("vortan_track_selector_label") shows a timbre's program name, which changes without a
// parameter change of its own, so it polls its parameter's text. The flat slider
// ("vortan_slider") shows one value from the left, one from the centre, or, with the four
// parameters of a key or velocity zone, the zone between two thumbs with its slopes.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSValueDisplay.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorv::vortan
{

/** The dotted ground of the slider and the LFO graph: a 1 x 1 point dot at every multiple of 5. */
void fillDotGrid(juce::Graphics& g, int width, int height, juce::uint32 colour);

class VortanTrackSelectorLabel : public JSValueDisplay, public juce::Timer
{
public:
    VortanTrackSelectorLabel(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~VortanTrackSelectorLabel() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* parameter);

    void timerCallback() override;
};

class VortanSlider : public juce::Component, public JSControlBase
{
public:
    VortanSlider(PluginEditorBase* editor, juce::DynamicObject* descriptor, const std::vector<DSPParameter*>& parameters);

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    bool wantsTextUpdates() override { return false; }
    void parameterChanged(const juce::String&) override { repaint(); }
    bool validateProperties() override;
    void applyProperties() override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent&) override;
    /** One parameter's slider steps as the framework slider does; a zone's passes the wheel on. */
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    int getSliderMode() const { return sliderMode; }
    int getZoneKind() const { return zoneKind; }
    int getActiveThumb() const { return activeThumb; }

    static constexpr juce::uint32 kGround = 0xFF151516, kDots = 0xFF29292B, kRule = 0xFF88939C, kThumb = 0xFF5FBEFC,
                                  kBand = 0xFF50575D;

private:
    DSPParameter* parameterAt(size_t index) const { return index < parameters.size() ? parameters[index] : nullptr; }
    float valueAt(size_t index) const;

    int sliderMode = 0;
    int thumbGap = 2;
    int trackInset = 4;
    int thumbWidth = 5;
    int lowerThumbEnd = 0;
    int upperThumbStart = 0;
    uint8_t activeThumb = 0;
    bool resetLatch = false;
    bool altClickReset = true;
    int zoneKind = 2;
    // The press a drag belongs to, the mouse's last x and the x the drag follows, which Shift
    // holds back to a tenth of the mouse's movement.
    juce::Time pressTime;
    // The share of the range one unit of wheel movement steps, the framework slider's.
    static constexpr float kWheelShare = 0.15f;
    float lastMouseX = 0.0f, dragX = 0.0f;
};

} // namespace zorv::vortan
