// The flat slider's three modes drawn and dragged (probed by pixel), zone drags corrected,
// Alt-click reset with its latch, and the track selector label that polls its text.

#include "ProductControlSupport.h"

#include "ui/runtime/VortanTrackControls.h"

namespace zorv::vortan::test
{
namespace
{

// Builds flat sliders through the control registry, presses and drags them with made-up mouse
// events, and checks the pixels drawn and the values written. One parameter gives a unipolar or
// bidirectional slider, four zone parameters the range slider with its two thumbs. Parameters are
// made before the slider that is given pointers to them, so they outlive it. A range slider is
// painted before it is pressed, since the choice of thumb depends on the last painting.
const juce::Colour kGround{VortanSlider::kGround}, kRule{VortanSlider::kRule}, kThumb{VortanSlider::kThumb},
    kBand{VortanSlider::kBand};

class VortanSliders : public UiTest
{
protected:
    // The extra text is spliced into the JSON after the height, so it has to begin with a comma. A
    // control of another type comes back as null.
    std::unique_ptr<VortanSlider> slider(const std::vector<DSPParameter*>& parameters, const char* extra = "")
    {
        std::unique_ptr<juce::Component> c = ControlTypeRegistry::createMultiParameterControl(
            "vortan_slider", &editor,
            descriptorOf(juce::String("\"x\": 0, \"y\": 0, \"width\": 200, \"height\": 16") + extra).get(), parameters);
        return std::unique_ptr<VortanSlider>(dynamic_cast<VortanSlider*>(c.release()));
    }

    // Declared before the editor, which is built on it and so has to be destroyed first.
    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(VortanSliders, DrawsEachModeAtItsPositions)
{
    OwnParameter level(processor, "prog_level_test", 0.0f, 127.0f);
    ZoneParameters zone(processor, "key_zone", 4);
    struct Probe
    {
        int x;
        juce::Colour colour;
    };
    struct Case
    {
        const char* what;
        const char* extra;
        bool range;
        float value;                     // single parameter, normalised
        // The list only refers to its numbers, which live as long as the table; a copy of a case
        // must not outlast it.
        std::initializer_list<int> zone; // range mode
        std::vector<Probe> probes;       // at y 8
    };
    // On a width of 200 the thumb's centre travels from 6 to 194, so 0.5 lands at 6 + 188 * 0.5 =
    // 100. In the last case slope index 15 of a key zone is 72 of 127 wide, about 107 pixels, so
    // the band still shows at 100 and has given way to the rule by 112.
    const Case cases[] = {
        {"unipolar at 0.5", "", false, 0.5f, {}, {{4, kRule}, {94, kRule}, {96, kGround}, {97, kThumb}, {101, kThumb}, {103, kGround}}},
        {"unipolar at 0", "", false, 0.0f, {}, {{4, kThumb}, {8, kThumb}, {10, kGround}}},
        {"bipolar at 0.5: no track", ", \"bidirectional\": true", false, 0.5f, {}, {{96, kThumb}, {99, kThumb}, {102, kGround}, {92, kGround}}},
        {"bipolar just above the centre", ", \"bidirectional\": true", false, 0.51f, {}, {{99, kGround}, {101, kThumb}, {105, kThumb}, {107, kGround}}},
        {"bipolar at 1", ", \"bidirectional\": true", false, 1.0f, {}, {{101, kRule}, {185, kRule}, {192, kThumb}}},
        {"zone without slopes: all full level", "", true, 0.0f, {0, 127, 0, 0}, {{5, kThumb}, {12, kRule}, {150, kRule}, {188, kRule}, {193, kThumb}}},
        {"zone with a wide bottom slope", "", true, 0.0f, {0, 127, 15, 0}, {{12, kBand}, {100, kBand}, {112, kRule}, {188, kRule}}},
    };
    for (const Case& c : cases)
    {
        auto s = c.range ? slider(zone.list, c.extra) : slider({&level}, c.extra);
        ASSERT_NE(s, nullptr) << c.what;
        if (c.range)
            zone.set(c.zone);
        else
            level.setValue(c.value);
        for (const float scale : {1.0f, 2.0f})
        {
            const juce::Image image = snapshot(*s, scale);
            for (const Probe& p : c.probes)
                EXPECT_TRUE(pixelIs(image, p.x, 8, p.colour, scale))
                    << c.what << " at x " << p.x << " scale " << scale << ": "
                    << image.getPixelAt(static_cast<int>(p.x * scale), static_cast<int>(8 * scale)).toDisplayString(true);
        }
        // Mode 2 is range, 1 bidirectional and 0 unipolar; only the bidirectional cases have true
        // in their JSON.
        EXPECT_EQ(s->getSliderMode(), c.range ? 2 : (juce::String(c.extra).contains("true") ? 1 : 0)) << c.what;
    }
}

TEST_F(VortanSliders, DragsWriteTheNearerThumbCorrected)
{
    ZoneParameters zone(processor, "key_zone", 4);
    zone.set({60, 72, 2, 3});
    auto s = slider(zone.list);
    EXPECT_EQ(s->getZoneKind(), 0);
    snapshot(*s); // the thumbs' edges are those last painted: lower ends at 94, upper starts at 113
    // Hides test::Press within this test, which is why the drag below spells out the full name.
    struct Press
    {
        int x;
        int thumb;
    };
    // The gap between the painted edges is split at (94 + 113) / 2 = 103.5, so 103 takes the lower
    // thumb and 104 the upper.
    for (const Press p : {Press{90, 0}, Press{103, 0}, Press{104, 1}, Press{150, 1}})
    {
        s->mouseDown(mouseEvent(*s, {p.x, 8}));
        EXPECT_EQ(s->getActiveThumb(), p.thumb) << p.x;
        s->mouseUp(mouseEvent(*s, {p.x, 8}));
    }
    s->mouseDown(mouseEvent(*s, {90, 8}));
    // The pointer at 190 lies near 124 on the scale, well past the 72 - 3 - 2 = 67 that the bottom
    // may reach.
    s->mouseDrag(mouseEvent(*s, {190, 8}, test::Press::Left, {90, 8}));
    EXPECT_NEAR(zone.plain(0), 67.0f, 1.0e-3f) << "stops at top minus both slopes";
    s->mouseUp(mouseEvent(*s, {190, 8}));

    OwnParameter level(processor, "prog_level_test", 0.0f, 127.0f);
    auto single = slider({&level});
    single->mouseDown(mouseEvent(*single, {100, 8}));
    single->mouseDrag(mouseEvent(*single, {100, 8}));
    EXPECT_NEAR(level.getValue(), 0.5f, 1.0e-6f) << "(100 - 6) / 188";
    // Left of the travel the fraction would be (-30 - 6) / 188, below zero, and is held at 0.
    single->mouseDrag(mouseEvent(*single, {-30, 8}));
    EXPECT_FLOAT_EQ(level.getValue(), 0.0f);
}

TEST_F(VortanSliders, AltClickResetsAndLatchesUntilRelease)
{
    DSPParameter& cutoff = processor.parameter("prog_cutoff");
    cutoff.setValue(0.9f);
    auto s = slider({&cutoff});
    s->mouseDown(mouseEvent(*s, {40, 8}, test::Press::AltLeft));
    EXPECT_FLOAT_EQ(cutoff.getPlainValue(), 64.0f);
    s->mouseDrag(mouseEvent(*s, {150, 8}, test::Press::AltLeft));
    EXPECT_FLOAT_EQ(cutoff.getPlainValue(), 64.0f) << "the drag after a reset does nothing";
    s->mouseUp(mouseEvent(*s, {150, 8}));
    // The release has ended the latch, so this new press drags again: (194 - 6) / 188 = 1.
    s->mouseDown(mouseEvent(*s, {150, 8}));
    s->mouseDrag(mouseEvent(*s, {194, 8}));
    EXPECT_FLOAT_EQ(cutoff.getValue(), 1.0f);
}

TEST_F(VortanSliders, TheHoverIsOneGesture)
{
    DSPParameter& cutoff = processor.parameter("prog_cutoff");
    GestureCounter gestures(cutoff);
    auto s = slider({&cutoff});
    // Enter, press, drag, release and exit are counted together: the drag must not open a second
    // gesture inside the hover.
    s->mouseEnter(mouseEvent(*s, {10, 8}));
    s->mouseDown(mouseEvent(*s, {10, 8}));
    s->mouseDrag(mouseEvent(*s, {60, 8}));
    s->mouseUp(mouseEvent(*s, {60, 8}));
    s->mouseExit(mouseEvent(*s, {60, 8}));
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
}

TEST_F(VortanSliders, TheTrackLabelPollsItsText)
{
    struct Case
    {
        const char* unit;
        const char* shown;
    };
    for (const Case c : {Case{"", "Warm Pad"}, Case{"x", "Warm Pad x"}})
    {
        TextParameter name(processor, c.unit, "combi_timbre1_name", "Timbre 1 Name");
        auto label = makeControl<VortanTrackSelectorLabel>(
            "vortan_track_selector_label", editor,
            "\"x\": 0, \"y\": 0, \"width\": 200, \"height\": 18, \"param_identifier\": \"combi_timbre1_name\", "
            "\"textColor\": \"D9EBFA\", \"intercepts_mouse_clicks\": false",
            &name);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isTimerRunning());
        EXPECT_EQ(label->getTimerInterval(), 100);
        // Only the field is changed, so the label has to find the new text by polling; calling the
        // timer by hand saves the wait.
        name.text = "Warm Pad";
        label->timerCallback();
        EXPECT_EQ(label->getText(), juce::String(c.shown)) << c.unit;
        bool self = true, children = true;
        label->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self);
    }
}

} // namespace
} // namespace zorv::vortan::test
