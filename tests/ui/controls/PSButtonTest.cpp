// The momentary bar button: the bar's height for a value, and the return to 0 on every
// release (after a drag inside its gesture, after an Alt-click reset, with a sprite).

#include "ControlTestSupport.h"

#include "ui/runtime/JSPSButton.h"

namespace zorv::vortan::test
{
namespace
{

/** The order in which the host hears of a parameter: 'b' begin, 'e' end, 'v' a value. */
class HostEvents : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostEvents(DSPParameter& parameterIn) : parameter(parameterIn) { parameter.addListener(this); }
    ~HostEvents() override { parameter.removeListener(this); }
    juce::String events;

private:
    void parameterValueChanged(int, float) override { events << "v"; }
    void parameterGestureChanged(int, bool starting) override { events << (starting ? "b" : "e"); }
    DSPParameter& parameter;
};

class PSButton : public UiTest
{
protected:
    PSButton() { editor.imageSource["ps_strip_png"] = makeSprite(20, 10, 128); }

    std::unique_ptr<JSPSButton> button(const juce::String& members, DSPParameter& parameter)
    {
        return makeShownControl<JSPSButton>("psbutton", editor,
                                            "\"x\": 0, \"y\": 0, \"param_identifier\": \"p\", " + members, &parameter);
    }

    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(PSButton, TheBarShowsValueOverRangeEndOfTheHeight)
{
    struct Case
    {
        const char* parameter;
        float value;
        int bar;
    };
    const Case cases[] = {
        {"prog_cutoff", 64, 50}, {"prog_cutoff", 127, 100}, {"prog_cutoff", 0, 0}, {"prog_cutoff", 1, 0},
        // The bar measures the value against the range end, held inside the control.
        {"prog_pan", 63, 100},   {"prog_pan", 31, 49},      {"prog_pan", -40, 0},
    };
    for (const Case& c : cases)
    {
        auto b = button("\"width\": 10, \"height\": 100", processor.parameter(c.parameter));
        ASSERT_NE(b, nullptr);
        b->setValueFromParameter(c.value);
        EXPECT_EQ(b->barHeight(), c.bar) << c.parameter << " " << c.value;
        const juce::Image shot = snapshot(*b);
        const juce::Colour bar(JSPSButton::kBarColour);
        if (c.bar > 1)
        {
            EXPECT_EQ(shot.getPixelAt(5, 100 - c.bar), bar) << c.parameter << " " << c.value;
        }
        EXPECT_NE(shot.getPixelAt(5, 100 - c.bar - 2), bar) << c.parameter << " " << c.value;
        EXPECT_EQ(shot.getPixelAt(0, 2), bar) << "the outline";
    }
}

TEST_F(PSButton, EveryReleaseReturnsTheParameterToZero)
{
    struct Case
    {
        const char* parameter;
        const char* members;
        Press press;
        bool drag;
        const char* events; // what the host hears, from the press on
    };
    const char* plain = "\"width\": 20, \"height\": 40";
    const char* sprite = "\"images\": {\"file_name_sprite\": \"ps_strip.png\", \"sprite_frames\": 128}";
    const Case cases[] = {
        // The return to 0 is written before the gesture closes.
        {"prog_cutoff", plain, Press::Left, true, "bvve"},
        {"prog_cutoff", sprite, Press::Left, true, "bvve"},
        {"prog_cutoff", plain, Press::Left, false, "bve"},
        // Alt resets to the default (64) and the release still writes 0, though the slider
        // already stands there, with no gesture.
        {"prog_cutoff", plain, Press::AltLeft, false, "vv"},
        // A parameter the host does not know gets no gesture, and its writes are not announced.
        {"global_hidden", plain, Press::Left, true, ""},
    };
    for (const Case& c : cases)
    {
        DSPParameter& p = processor.parameter(c.parameter);
        p.setValueNotifyingHost(0.0f);
        auto b = button(c.members, p);
        ASSERT_NE(b, nullptr);
        b->setValueFromParameter(p.getPlainValue());
        HostEvents host(p);
        const juce::Point<int> start(10, 10);
        b->mouseDown(mouseEvent(*b, start, c.press));
        if (c.drag) b->mouseDrag(mouseEvent(*b, {10, -300}, c.press, start));
        b->mouseUp(mouseEvent(*b, {10, -300}, c.press, start));
        EXPECT_FLOAT_EQ(p.getPlainValue(), 0.0f) << c.parameter << " " << c.members;
        EXPECT_EQ(host.events, juce::String(c.events)) << c.parameter << " " << c.members;
    }

    // With a sprite the button looks like a knob.
    DSPParameter& p = processor.parameter("prog_cutoff");
    auto knobLike = button(sprite, p);
    knobLike->setValueFromParameter(100);
    EXPECT_EQ(frameAt(snapshot(*knobLike), 10, 5), 100);
}

} // namespace
} // namespace zorv::vortan::test
