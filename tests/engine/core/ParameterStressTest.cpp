// Parameter writes from two threads while the audio thread renders. Run under
// ThreadSanitizer (VORTAN_TSAN) this shows the locking; in any build it shows that no write is
// lost or reordered.
#include "engine/core/VortanLibrary.h"
#include "engine/params/CombinationIndexes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using namespace zorv::vortan;
namespace ci = combination_index;

TEST(ParameterStress, TwoWritersAndTheAudioThreadLoseNothing)
{
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0);
    engine.setHostSampleRate(48000.0f);
    engine.setHostTempo(120.0f);

    constexpr int kWrites = 500;
    std::atomic<int> writersDone{0};
    std::atomic<bool> go{false};

    std::thread audio(
        [&]
        {
            std::vector<float> left(256), right(256);
            float* out[2] = {left.data(), right.data()};
            while (!go.load()) std::this_thread::yield();
            // Renders until both writers are through, then twice more to drain what is left.
            for (int after = 0; after < 2;)
            {
                engine.process(nullptr, out, 256);
                std::this_thread::yield(); // a host calls back once per block, not back to back
                if (writersDone.load() == 2) ++after;
            }
        });

    // Each writer owns one arpeggiator's pattern number: every write that reaches the engine
    // loads a pattern, so the load count shows that none was dropped; the last value shows the
    // order. Both also write a shared set-up field, read cached values and write a batch.
    const auto writer = [&](int arpeggiator)
    {
        const uint64_t patternIndex = arpeggiator == 0 ? ci::kArpeggiatorAFirst : ci::kArpeggiatorBFirst;
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kWrites; ++i)
        {
            engine.setCombinationParameter(patternIndex, 5 + i % 200);
            engine.setProgramParameter(arpeggiator == 0 ? 139 : 144, i % 128);
            if (i % 50 == 0)
                engine.setCombinationParameters(
                    {{ci::timbreSetup(arpeggiator, 4), i % 128}, {46824, i % 128}});
            (void)engine.getCombinationParameter(ci::timbreSetup(arpeggiator, 4));
            (void)engine.getProgramParameter(139);
            if (i % 300 == 0) engine.invalidateCombinationCache();
        }
        writersDone.fetch_add(1);
    };
    std::thread a(writer, 0), b(writer, 1);
    go.store(true);
    a.join();
    b.join();
    audio.join();

    EXPECT_EQ(engine.getPatternLoadCount(0), static_cast<uint64_t>(kWrites));
    EXPECT_EQ(engine.getPatternLoadCount(1), static_cast<uint64_t>(kWrites));
    const int last = 5 + (kWrites - 1) % 200;
    EXPECT_EQ(engine.getCombinationParameter(ci::kArpeggiatorAFirst), last);
    EXPECT_EQ(engine.getCombinationParameter(ci::kArpeggiatorBFirst), last);
    engine.withEngine(
        [&]
        {
            EXPECT_EQ(engine.readCombinationParameter(ci::kArpeggiatorAFirst), last);
            EXPECT_EQ(engine.readProgramParameter(139), (kWrites - 1) % 128);
            EXPECT_EQ(engine.readProgramParameter(144), (kWrites - 1) % 128);
        });
}

} // namespace
