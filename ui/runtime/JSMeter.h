#pragma once

// The image meter ("meter"): one image of a list per level, the louder the higher, with the
// ballistics of ImageMeterBallistics and an optional second list that shows the held peak. Bound to
// a meter parameter; with "auto_update" it polls that parameter's level on the editor's tick,
// otherwise the editor's delivery of changed parameters drives it.

#include "ui/runtime/JSImageJukebox.h"
#include "ui/runtime/ImageMeterBallistics.h"

#include <memory>

namespace zorv::vortan
{

class JSMeter : public JSImageJukebox, public ITimerCallback
{
public:
    JSMeter(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSMeter() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* parameter);

    void setValueFromParameter(float value) override;
    void onEditorReady() override;
    void applyProperties() override;
    void timerTick() override;

    int getMeterChannel() const { return meterChannel; }
    const ImageMeterBallistics& getBallistics() const { return ballistics; }
    JSImageJukebox* getPeakView() const { return peakView; }
    /** The image the peak view shows, -1 while hidden. */
    int getPeakShown() const { return peakShown; }

private:
    ImageMeterBallistics ballistics;
    int meterChannel = 0;
    JSImageJukebox* peakView = nullptr;
    int peakShown = -1;
};

} // namespace zorv::vortan
