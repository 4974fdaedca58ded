#pragma once

// What the generic control tests share: descriptors written as JSON members, controls made
// through the registry, snapshots probed by pixel, synthesised mouse events and a count of
// the host's change gestures.

#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <algorithm>
#include <memory>

namespace zorv::vortan::test
{

/** A descriptor from the members of a JSON object text. */
juce::DynamicObject::Ptr descriptorOf(const juce::String& members);

/** A control of a registered type, made from the members and the parameter (may be null). */
template <typename T>
std::unique_ptr<T> makeControl(const juce::String& type, PluginEditorBase& editor, const juce::String& members,
                               DSPParameter* parameter = nullptr)
{
    std::unique_ptr<juce::Component> made =
        ControlTypeRegistry::createControl(type, &editor, descriptorOf(members).get(), parameter);
    auto* typed = dynamic_cast<T*>(made.get());
    if (typed == nullptr) return nullptr;
    made.release();
    return std::unique_ptr<T>(typed);
}

/** The same, made visible as the script run would, so that its button takes presses. */
template <typename T>
std::unique_ptr<T> makeShownControl(const juce::String& type, PluginEditorBase& editor, const juce::String& members,
                                    DSPParameter* parameter = nullptr)
{
    auto control = makeControl<T>(type, editor, members, parameter);
    if (control != nullptr) control->setVisible(true);
    return control;
}

/** The component painted on its own, at a scale of 1 or 2. */
juce::Image snapshot(juce::Component& component, float scale = 1.0f);
/** The sprite frame (TestEditor's frame colours) at a logical point of a snapshot; -1 for none. */
int frameAt(const juce::Image& image, int x, int y, float scale = 1.0f);

/** What a button paints in a state (hovered, down), at a scale of 1 or 2. */
template <typename Button>
juce::Image paintState(Button& button, bool highlighted, bool down, float scale = 1.0f)
{
    juce::Image out(juce::Image::ARGB, std::max(1, static_cast<int>(static_cast<float>(button.getWidth()) * scale)),
                    std::max(1, static_cast<int>(static_cast<float>(button.getHeight()) * scale)), true);
    juce::Graphics g(out);
    g.addTransform(juce::AffineTransform::scale(scale));
    button.paintButton(g, highlighted, down);
    return out;
}

/** A picture of one flat frame colour. */
juce::Image flatImage(int width, int height, int frame);

/** Puts a picture in the editors' shared image cache under a folded key ("gn_a_png"), for
    editors the test does not make itself; it stays while a processor lives. */
void cacheImage(const juce::String& key, const juce::Image& image);

/** A left, right or Alt-left mouse event on a component at a local point. */
enum class Press
{
    Left,
    Right,
    AltLeft
};
juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<int> at, Press press = Press::Left,
                            juce::Point<int> downAt = {-1, -1});

/** A press and release at a local point, through the component's public mouse handlers. */
void click(juce::Component& component, juce::Point<int> at, Press press = Press::Left);

/** A parameter whose current value text the test sets, with a unit of its own. */
struct TextParameter : DSPParameter
{
    TextParameter(FixtureProcessor& owner, const char* unit, const char* id = "text_parameter",
                  const char* name = "Level")
        : DSPParameter(&owner, [](DSPParameter*) {})
    {
        setIdentity(id, name, unit);
        setRange(0, 127, 128, 0);
    }
    juce::String getCurrentValueText() const override { return text; }
    juce::String text = "0";
};

/** A parameter of its own range and steps, outside the fixture's table (writes through the
    editor do not reach it). */
struct LooseParameter
{
    LooseParameter(FixtureProcessor& processor, float minimum, float maximum, int steps,
                   const juce::String& name = "Loose")
        : parameter(&processor, [](DSPParameter*) {})
    {
        parameter.setIdentity("loose", name);
        parameter.setRange(minimum, maximum, steps, minimum);
    }
    DSPParameter parameter;
};

/** Counts the begin and end gestures and the value changes the host would see on one parameter. */
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter(DSPParameter& parameterIn) : parameter(parameterIn) { parameter.addListener(this); }
    ~GestureCounter() override { parameter.removeListener(this); }
    int begins = 0, ends = 0, values = 0;

private:
    void parameterValueChanged(int, float) override { ++values; }
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }
    DSPParameter& parameter;
};

} // namespace zorv::vortan::test
