/*
 * Turns each meter reading into an image index through a smoothed level that is kept between
 * calls. The reading is scaled first, the level then moves toward it, and the index and peak
 * action come from the new level. A rise that reaches the held peak takes it over and hides the
 * peak view; later readings bring it back until its hold time has run out.
 */
#include "ui/runtime/ImageMeterBallistics.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

ImageMeterBallistics::Result ImageMeterBallistics::update(float x, int imageCount, int currentIndex, bool hasPeakView,
                                                int peakShown)
{
    if (settings.inverted) x = 1.0f - x;
    if (settings.convertDb) x = (std::log(x + 0.001f) + 6.0f) / 6.0f;
    if (!std::isfinite(x)) x = 0.0f;
    if (firstUpdate) level = x;

    const bool rose = x >= level;
    if (rose)
    {
        level = std::min(level + settings.maxRampUpSpeed, level + (x - level) * settings.rampUpFactor);
        holdCounter = 0;
    }
    else if (static_cast<float>(holdCounter) * 20.0f >= settings.holdTime)
    {
        // With a holdTime of 100 the first five lower readings only count and the sixth falls. The
        // counter stays up until the next rise, so the fall goes on without a new hold.
        level = std::max(level - settings.maxRampDownSpeed, level + (x - level) * settings.rampDownFactor);
    }
    else
    {
        ++holdCounter;
    }
    level = std::min(level, 1.0f);

    Result result;
    // The added half rounds to the nearest image: 11 images at level 0.58 give 6.3, so image 6.
    const float position = static_cast<float>(imageCount - 1) * level + 0.5f;
    // The integer part, toward zero: a slightly negative position still shows image 0.
    const int index = std::isfinite(position) ? static_cast<int>(std::clamp(position, -1.0e6f, 1.0e6f)) : -1;
    if (index != currentIndex && index >= 0) result.showIndex = index;

    if (hasPeakView)
    {
        if (index >= peakIndex && rose)
        {
            peakIndex = index;
            result.peak = PeakAction::Hide;
            peakCounter = 0;
        }
        else if (static_cast<float>(peakCounter) * 20.0f >= settings.peakHoldTime)
        {
            result.peak = PeakAction::Hide;
            peakIndex = -1;
        }
        else
        {
            if (peakShown != peakIndex) result.peak = PeakAction::Show;
            ++peakCounter;
        }
    }
    result.peakIndex = peakIndex;
    firstUpdate = false;
    return result;
}

} // namespace zorv::vortan
