/*
 * Shows a level as one image out of a list. A level enters through setValueFromParameter, from
 * timerTick or from outside; the ballistics turn it into an image index and a peak action.
 * currentImageIndex and peakShown record what is on display and are fed back into the next update,
 * so they must change together with the pictures.
 */
#include "ui/runtime/JSMeter.h"

namespace zorv::vortan
{

JSMeter::JSMeter(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : JSImageJukebox(editorIn, descriptorIn, parameterIn)
{
}

JSMeter::~JSMeter()
{
    // Takes the meter off the editor's tick, so that timerTick is not called on a destroyed
    // object.
    if (editor != nullptr) editor->removeTimerCallback(this);
}

std::unique_ptr<juce::Component> JSMeter::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                 DSPParameter* parameter)
{
    auto meter = std::make_unique<JSMeter>(editor, descriptor, parameter);
    // Runs on the finished object, where virtual calls reach JSMeter's overrides; from a base
    // constructor they would not.
    meter->initialise();
    return meter;
}

void JSMeter::applyProperties()
{
    JSImageJukebox::applyProperties();
    juce::DynamicObject* d = descriptor.get();
    ImageMeterSettings& s = ballistics.settings;
    // A missing key leaves the setting at its present value.
    const auto number = [d](const char* key, float& field) {
        if (d->hasProperty(key)) field = static_cast<float>(d->getProperty(key));
    };
    number("ramp_up_factor", s.rampUpFactor);
    number("ramp_down_factor", s.rampDownFactor);
    number("hold", s.holdTime);
    number("peak_hold", s.peakHoldTime);
    number("max_ramp_up_speed", s.maxRampUpSpeed);
    number("max_ramp_down_speed", s.maxRampDownSpeed);
    if (d->hasProperty("channel"))
    {
        const juce::var channel = d->getProperty("channel");
        if (channel.isString())
        {
            // A string other than these two leaves the channel unchanged; a number is taken as it
            // is.
            if (channel.toString().equalsIgnoreCase("left")) meterChannel = 0;
            if (channel.toString().equalsIgnoreCase("right")) meterChannel = 1;
        }
        else
        {
            meterChannel = channel;
        }
    }
    if (d->hasProperty("convertDb")) s.convertDb = static_cast<bool>(d->getProperty("convertDb"));
    s.inverted = parameter != nullptr && parameter->isInverted();
    // Built anew once the settings are complete, since s refers to the settings inside the old
    // object.
    ballistics = ImageMeterBallistics(s);
    if (d->hasProperty("auto_update") && editor != nullptr)
    {
        // Removing first keeps a repeated applyProperties from registering the meter twice.
        editor->removeTimerCallback(this);
        editor->addTimerCallback(this);
    }
    if (d->hasProperty("intercepts_mouse_clicks"))
    {
        const bool clicks = static_cast<bool>(d->getProperty("intercepts_mouse_clicks"));
        setInterceptsMouseClicks(clicks, clicks);
    }
    currentImageIndex = 0;
    showImage(0);
}

// The peak view is a separate component found by its path, so it is looked up when the editor is
// ready and not in applyProperties. The meter does not own it.
void JSMeter::onEditorReady()
{
    // A path that names no image jukebox leaves the meter without a peak view.
    if (editor != nullptr && hasDescriptorProperty("peak_view_id"))
        peakView = dynamic_cast<JSImageJukebox*>(editor->findComponentByPath(getDescriptorProperty("peak_view_id").toString()));
}

void JSMeter::timerTick()
{
    if (parameter != nullptr) setValueFromParameter(parameter->getMeterLevel(meterChannel));
}

void JSMeter::setValueFromParameter(float value)
{
    const ImageMeterBallistics::Result r =
        ballistics.update(value, getImageCount(), currentImageIndex, peakView != nullptr, peakShown);
    // A negative index means the image stays as it is.
    if (r.showIndex >= 0)
    {
        currentImageIndex = r.showIndex;
        showImage(r.showIndex);
    }
    if (peakView == nullptr) return;
    if (r.peak == ImageMeterBallistics::PeakAction::Hide)
    {
        // -1 records that no peak is shown, and the next update receives it.
        peakShown = -1;
        peakView->showImage(-1);
    }
    else if (r.peak == ImageMeterBallistics::PeakAction::Show)
    {
        peakShown = r.peakIndex;
        peakView->showImage(r.peakIndex);
    }
}

} // namespace zorv::vortan
