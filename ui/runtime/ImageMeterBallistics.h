#pragma once

// The ballistics of the image meter: separate rise and fall factors, speed limits, a hold time
// before falling, an optional logarithmic scale, and the peak that a second image list keeps
// showing for a while. One update per meter reading; the meter control shows what it returns.

#include <limits>

namespace zorv::vortan
{

struct ImageMeterSettings
{
    float rampUpFactor = 1.0f;
    float rampDownFactor = 1.0f;
    float maxRampUpSpeed = std::numeric_limits<float>::infinity();
    float maxRampDownSpeed = std::numeric_limits<float>::infinity();
    /** Milliseconds a falling level holds; one update counts 20. */
    float holdTime = 0.0f;
    float peakHoldTime = 0.0f;
    bool convertDb = false;
    bool inverted = false;
};

class ImageMeterBallistics
{
public:
    enum class PeakAction
    {
        None,
        Hide,
        Show,
    };

    struct Result
    {
        /** The image to show, or -1 to leave the shown one. */
        int showIndex = -1;
        PeakAction peak = PeakAction::None;
        int peakIndex = -1;
    };

    explicit ImageMeterBallistics(ImageMeterSettings settingsIn = {}) : settings(settingsIn)
    {
        if (settings.inverted) level = 1.0f;
    }

    /** One reading x (0..1) for a list of imageCount images of which currentIndex is shown;
        peakShown is the index the peak view shows (-1 hidden), hasPeakView whether there is one. */
    Result update(float x, int imageCount, int currentIndex, bool hasPeakView, int peakShown);

    float getLevel() const { return level; }
    int getPeakIndex() const { return peakIndex; }

    ImageMeterSettings settings;

private:
    float level = 0.0f;
    int holdCounter = 0;
    int peakCounter = 0;
    int peakIndex = -1;
    bool firstUpdate = true;
};

} // namespace zorv::vortan
