// The image meter's ballistics as sequences of readings: rise and fall factors, speed limits,
// the hold time, the logarithmic scale, inversion and the peak that stays for its hold time.

#include "ui/runtime/ImageMeterBallistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorv::vortan
{
namespace
{

// Drives the ballistics directly, with no control or editor around them. Each update() takes a
// reading, the number of images, the index of the image now shown, whether there is a peak view,
// and the index that view shows. The object carries its level and hold times from one call to the
// next, so the order of the readings matters, while the shown indices are kept by the caller. The
// result names only what has to change, with -1 when the image is to stay.
TEST(ImageMeterBallistics, LevelsFollowTheirRules)
{
    struct Case
    {
        const char* what;
        ImageMeterSettings settings;
        std::vector<float> readings;
        // The level expected after the reading of the same index, so both lists need the same
        // length.
        std::vector<float> levels;
    };
    ImageMeterSettings halfFall;
    halfFall.rampDownFactor = 0.5f;
    ImageMeterSettings hold;
    // An update counts as 20 here: 100 carries the level over five zeros, and the sixth lets it
    // drop at once.
    hold.holdTime = 100.0f;
    ImageMeterSettings slowRise;
    // Limits rises only: towards 1 the level goes 0.1, 0.2, but the drop to 0.05 happens in one
    // update.
    slowRise.maxRampUpSpeed = 0.1f;
    ImageMeterSettings inverted;
    inverted.inverted = true;
    const Case cases[] = {
        {"defaults follow exactly", {}, {0.2f, 0.9f, 0.1f, 0.5f}, {0.2f, 0.9f, 0.1f, 0.5f}},
        {"half the distance per fall", halfFall, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.25f, 0.125f}},
        {"hold keeps five updates", hold, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f}},
        {"the rise speed is limited", slowRise, {0.0f, 1.0f, 1.0f, 0.05f}, {0.0f, 0.1f, 0.2f, 0.05f}},
        {"inverted readings", inverted, {0.25f, 1.0f}, {0.75f, 0.0f}},
        {"never above 1", {}, {2.0f}, {1.0f}},
    };
    for (const Case& c : cases)
    {
        ImageMeterBallistics meter(c.settings);
        for (size_t i = 0; i < c.readings.size(); ++i)
        {
            meter.update(c.readings[i], 21, -1, false, -1);
            EXPECT_NEAR(meter.getLevel(), c.levels[i], 1.0e-5f) << c.what << " update " << i;
        }
    }
}

TEST(ImageMeterBallistics, ImagesAndTheLogarithmicScale)
{
    ImageMeterBallistics linear;
    // With 21 images the indices run from 0 to 20, so 0.5 gives 0.5 * 20 = 10.
    EXPECT_EQ(linear.update(0.5f, 21, -1, false, -1).showIndex, 10);
    EXPECT_EQ(linear.update(0.5f, 21, 10, false, -1).showIndex, -1) << "the shown image stays";

    ImageMeterSettings db;
    db.convertDb = true;
    ImageMeterBallistics logarithmic(db);
    EXPECT_NEAR(logarithmic.update(1.0f, 21, -1, false, -1).showIndex, 20, 0);
    EXPECT_NEAR(logarithmic.getLevel(), 1.0f, 0.001f);
    const ImageMeterBallistics::Result silent = logarithmic.update(0.0f, 21, 20, false, -1);
    EXPECT_LT(logarithmic.getLevel(), 0.0f);
    EXPECT_EQ(silent.showIndex, -1) << "a negative level leaves the image";
}

TEST(ImageMeterBallistics, ThePeakStaysForItsHoldTime)
{
    ImageMeterSettings settings;
    settings.peakHoldTime = 40.0f; // two updates
    ImageMeterBallistics meter(settings);
    using P = ImageMeterBallistics::PeakAction;
    struct Step
    {
        float reading;
        P action;
        int peak;
    };
    const Step steps[] = {
        {0.5f, P::Hide, 10}, // rising: the bar itself shows the peak
        {0.8f, P::Hide, 16},
        {0.2f, P::Show, 16}, // falling: the peak view shows the highest index
        {0.2f, P::None, 16}, // already shown
        {0.2f, P::Hide, -1}, // the hold has run out
        {0.3f, P::Hide, 6},
    };
    int shown = -1, current = -1;
    for (const Step& s : steps)
    {
        // The loop plays the control's part and hands back what is on show. That is how the fourth
        // step can answer None: the peak view already shows index 16.
        const ImageMeterBallistics::Result r = meter.update(s.reading, 21, current, true, shown);
        if (r.showIndex >= 0) current = r.showIndex;
        EXPECT_EQ(r.peak, s.action) << s.reading;
        EXPECT_EQ(r.peakIndex, s.peak) << s.reading;
        if (r.peak == P::Show) shown = r.peakIndex;
        if (r.peak == P::Hide) shown = -1;
    }
}

} // namespace
} // namespace zorv::vortan
