// The exciter with no blend and no enhancer is a plain delay of its emphatic point.

#include "TypeTestSupport.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(Exciter, EmphaticPointDelaysTheSignal)
{
    struct Case
    {
        float emphaticPoint, fs;
        long delay;
    };
    for (const Case c : {Case{70, 48000, 8}, Case{70, 96000, 16}, Case{0, 48000, 1}, Case{30, 48000, 4}})
    {
        EffectRig rig(11, false, c.fs);
        rig.set(32, 0, -100, 100);
        rig.set(36, 0, 0, 100);
        rig.set(33, c.emphaticPoint, 0, 70);
        rig.silence(static_cast<std::size_t>(c.fs / 10));
        const Stereo out = rig.run(impulse(2048, 1000, 0.5f));
        for (const Signal* s : {&out.left, &out.right})
        {
            EXPECT_EQ(vortan_test::onset(*s, 1e-3), 1000 + c.delay) << c.emphaticPoint << " at " << c.fs;
            EXPECT_NEAR((*s)[static_cast<std::size_t>(1000 + c.delay)], 0.5f, 1e-4f);
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
