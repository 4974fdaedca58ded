// The image meter: its keys, the image that a reading shows, polling its meter parameter's
// channel, and the peak view found by path (a path to anything but a jukebox is ignored).

#include "ProductControlSupport.h"

#include "ui/runtime/JSImageJukebox.h"
#include "ui/runtime/JSMeter.h"

namespace zorv::vortan::test
{
namespace
{

// Runs the meter on a strip of 21 images, so level 1 is image 20 and a step of 0.05 is one image.
// One test lets the editor's update() fetch the levels from the meter parameter. The other builds
// the meter and its peak control from a script and pushes values in with setValueFromParameter().
// Either way a call counts as one update for falls and hold times, so the number of calls is part
// of what is tested.
class ImageMeters : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The key is the file name with its dot turned into an underscore; the descriptors below
        // use the name itself.
        editor.imageSource["meter_strip_png"] = makeSprite(10, 4, 21);
    }
    static constexpr const char* kImages = "\"images\": {\"file_name_sprite\": \"meter_strip.png\", \"sprite_frames\": 21}";

    // Declared before the editor, which refers to it, and so destroyed after it.
    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(ImageMeters, ShowsTheImageOfItsLevelAndPollsItsChannel)
{
    MeterParameter meter;
    auto made = makeControl<JSMeter>(
        "meter", editor,
        juce::String("\"x\": 0, \"y\": 0, \"width\": 10, \"height\": 4, \"param_identifier\": \"meter_prog\", "
                     "\"channel\": \"RIGHT\", \"auto_update\": true, \"ramp_down_factor\": 0.5, ") + kImages,
        &meter);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getMeterChannel(), 1);
    EXPECT_EQ(made->getCurrentImageIndex(), 0) << "image 0 at first";
    EXPECT_FLOAT_EQ(made->getBallistics().settings.rampDownFactor, 0.5f);
    // Only the second level is raised, so image 10 proves that channel 1 is the one read.
    meter.setLevels(0.0f, 0.5f);
    editor.update();
    EXPECT_EQ(made->getCurrentImageIndex(), 10);
    // With a fall factor of 0.5 the level goes from 0.5 to 0.25, and 0.25 * 20 is image 5.
    meter.setLevels(0.0f, 0.0f);
    editor.update();
    EXPECT_EQ(made->getCurrentImageIndex(), 5) << "half the way down";
    EXPECT_EQ(made->getPeakView(), nullptr);

    auto left = makeControl<JSMeter>(
        "meter", editor,
        juce::String("\"x\": 0, \"y\": 0, \"width\": 10, \"height\": 4, \"param_identifier\": \"meter_prog\", "
                     "\"channel\": \"middle\", ") + kImages,
        &meter);
    EXPECT_EQ(left->getMeterChannel(), 0) << "another text leaves the channel";
}

TEST_F(ImageMeters, APeakViewFoundByPath)
{
    const juce::String meterLine = "JSObject.addControl({\"type\": \"meter\", \"component_id\": \"m\", \"x\": 0, \"y\": 0, "
                                   "\"width\": 10, \"height\": 4, \"param_identifier\": \"prog_level\", "
                                   "\"peak_view_id\": \"PEAK\", \"peak_hold\": 40, " + juce::String(kImages) + "});\n";
    // The script differs only in the type of the PEAK control; its members serve the jukebox and
    // the label alike.
    for (const char* peakType : {"image_jukebox", "label"})
    {
        TestEditor scripted(processor, "JSObject.addControl({\"type\": \"" + juce::String(peakType) +
                                           "\", \"component_id\": \"PEAK\", \"x\": 0, \"y\": 0, \"width\": 10, \"height\": 4, "
                                           "\"text\": \"x\", " + kImages + "});\n" + meterLine);
        scripted.imageSource["meter_strip_png"] = makeSprite(10, 4, 21);
        scripted.initialise();
        auto* meter = scripted.find<JSMeter>("m");
        ASSERT_NE(meter, nullptr) << peakType;
        // Wrapped in a juce::String because == on two char pointers would compare addresses, not
        // text.
        if (juce::String(peakType) == "label")
        {
            EXPECT_EQ(meter->getPeakView(), nullptr) << "a path to no jukebox is ignored";
            meter->setValueFromParameter(0.5f);
            EXPECT_EQ(meter->getCurrentImageIndex(), 10);
            continue;
        }
        JSImageJukebox* peak = meter->getPeakView();
        ASSERT_NE(peak, nullptr);
        meter->setValueFromParameter(0.8f);
        EXPECT_EQ(meter->getPeakShown(), -1) << "rising: hidden";
        EXPECT_FALSE(peak->isVisible());
        meter->setValueFromParameter(0.2f);
        EXPECT_EQ(meter->getPeakShown(), 16) << "falling: the highest index held";
        EXPECT_TRUE(peak->isVisible());
        // A peak hold of 40 lasts two updates: the fall itself and the first of these calls. The
        // second call hides the peak.
        meter->setValueFromParameter(0.2f);
        meter->setValueFromParameter(0.2f);
        EXPECT_EQ(meter->getPeakShown(), -1) << "the hold ran out";
        EXPECT_FALSE(peak->isVisible());
    }
}

} // namespace
} // namespace zorv::vortan::test
