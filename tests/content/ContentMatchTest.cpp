// The brightness match of the synthesised sounds: a zone asked to sound a part of an octave
// brighter or darker is made again with its partials tilted, and the generator measures it
// again and asks once more, so the centroid it measures must move the way it asked, by about
// as much, and further the more it asks. Random phases and noise must stay those of the
// unmatched sound: were they drawn anew for every match, a detuned ensemble's beating would
// move the centroid more than the tilt does, either way.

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

/** The centroid (Hz) of a recipe's sample played at its root, matched by `octaves`. */
double centroidMatched(SampleRecipe r, double octaves)
{
    if (octaves != 0) r.params.set("match", std::to_string(octaves));
    return levelAndCentroid(playSampleData(synthesise(r), 0, kMeasureFrames)).second;
}

TEST(ContentMatch, ABrightnessMatchMovesTheMeasuredCentroidTheWayItAsks)
{
    struct Case
    {
        const char* method;
        std::vector<std::pair<const char*, const char*>> params;
        int root;
    };
    const std::vector<Case> cases = {
        {"synth", {{"type", "super"}, {"voices", "5"}, {"detune", "12"}, {"cutoff", "3000"}}, 36},
        {"synth", {{"type", "strings"}, {"voices", "6"}, {"detune", "10"}, {"cutoff", "4000"}}, 48},
        {"synth", {{"type", "squares"}, {"voices", "5"}, {"detune", "15"}}, 60},
        {"organ", {{"bars", "888000000"}}, 48},
        {"wind", {{"voices", "4"}, {"formant", "a"}}, 55},
        {"pipe", {{"rank", "principal"}}, 60},
        {"fx", {{"kind", "ocean"}}, 60},
    };
    for (const Case& c : cases)
    {
        SampleRecipe r;
        r.method = c.method;
        for (const auto& [key, value] : c.params) r.params.set(key, value);
        r.rootKey = c.root;
        r.topKey = c.root + 6;
        const std::string what = std::string(c.method) + " " + c.params.front().second;
        const double unmatched = centroidMatched(r, 0);
        ASSERT_GT(unmatched, 0) << what;
        double last = -10;
        for (double asked : {-0.4, -0.2, 0.2, 0.4})
        {
            const double moved = std::log2(centroidMatched(r, asked) / unmatched);
            EXPECT_GT(moved / asked, 0.35) << what << " asked " << asked << " moved " << moved;
            EXPECT_LT(moved / asked, 1.5) << what << " asked " << asked << " moved " << moved;
            EXPECT_GT(moved, last) << what << " asked " << asked;
            last = moved;
        }
    }
}

} // namespace
} // namespace zorv::vortan::content
