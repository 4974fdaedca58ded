// A synthesised one-shot (a drum, a sound effect) is stored at the lowest of 24, 12 and 6 kHz
// that holds what it reaches and keeps 16 words a cycle of its centroid: made at that rate and
// read through the three-point parabola, as a voice reads a sample made below its line's rate,
// it must play as the stroke made at its line's own rate does (level, brightness, images 40 dB
// under it) in fewer words. The strokes here are tonal and noiseless: a noise burst draws
// other noise at another rate, and measures a dB or so apart from one draw to the next.

#include "tools/content/ContentSampled.h"
#include "tools/content/ContentSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zorv::vortan::content
{
namespace
{

TEST(ContentOneShotRate, AStrokeMadeAtTheRateItsReachNeedsPlaysAsAtItsOwnRate)
{
    struct Case
    {
        const char* method;
        std::vector<std::pair<const char*, const char*>> params;
    };
    const std::vector<Case> cases = {
        {"drum", {{"kind", "perc"}, {"inst", "wood"}, {"pitch", "500"}, {"tau", "0.05"}, {"length", "0.25"}}},
        {"drum", {{"kind", "perc"}, {"inst", "wood"}, {"pitch", "800"}, {"tau", "0.04"}, {"length", "0.2"}}},
        {"drum",
         {{"kind", "perc"}, {"inst", "membrane"}, {"pitch", "150"}, {"tau", "0.3"}, {"rate", "44100"}}},
        {"fx", {{"kind", "riser"}, {"length", "1.5"}, {"mode", "shot"}}},
        {"fx", {{"kind", "boing"}, {"length", "1.0"}, {"mode", "shot"}, {"rate", "31250"}}},
    };
    for (const Case& c : cases)
    {
        SampleRecipe own;
        own.method = c.method;
        for (const auto& [key, value] : c.params) own.params.set(key, value);
        own.rate = own.params.num("rate", 48000);
        const std::string what =
            std::string(c.method) + " " + c.params.front().second + " " + c.params[1].second;
        ASSERT_TRUE(isOneShot(own)) << what;
        const SampleData made = synthesise(own);
        const auto [ownLevel, ownCentroid] = levelAndCentroid(playSampleData(made, 0, kMeasureFrames));
        const double reach = reachOf(made);
        SampleRecipe fitted = own;
        for (const double r : {24000.0, 12000.0, 6000.0})
            if (r < fitted.rate && 0.45 * r >= reach && r >= 16 * ownCentroid) fitted.rate = r;
        ASSERT_LT(fitted.rate, own.rate) << what << " reaches " << reach << " Hz";
        SampleData low = synthesise(fitted);
        low.threePoint = true;

        const auto heard = playSampleData(low, 0, kMeasureFrames);
        const auto [lowLevel, lowCentroid] = levelAndCentroid(heard);
        EXPECT_NEAR(lowLevel, ownLevel, 0.5) << what << " at " << fitted.rate;
        EXPECT_NEAR(std::log2(lowCentroid / ownCentroid), 0.0, 0.1) << what << " at " << fitted.rate;
        // What lies above the band of the lower rate is the images the reading leaves.
        const double kept = stepBelow(heard, 0.5 * fitted.rate).first;
        EXPECT_LT(10 * std::log10(std::max(1.0 - std::pow(10.0, kept / 10), 1e-12)), -40.0)
            << what << " at " << fitted.rate;
        EXPECT_LT(static_cast<double>(low.words.size()),
                  1.05 * static_cast<double>(made.words.size()) * fitted.rate / own.rate)
            << what;
    }
}

} // namespace
} // namespace zorv::vortan::content
