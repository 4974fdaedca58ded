// The effect slot: timed commands in offset order, at their offsets, across blocks;
// type selection; integer values normalised by the catalogue; naming; the real
// objects of a freshly built slot.

#include "effects/framework/MultiEffect.h"

#include "effects/dynamics_mod/CFx001Dsp.h"
#include "effects/framework/EffectCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zorv::vortan::effect
{
namespace
{

/** What a recording effect saw, in order. */
struct Call
{
    uint64_t type;
    std::string what; // "param", "tempo", "reset", "resetModulation", "process"
    std::size_t index;
    float value;
    std::size_t offset;
    // The comparison covers every field, floats included, so expected values must be the same
    // literals that were passed in.
    bool operator==(const Call&) const = default;
};

// Effects are created inside the slot, out of the test's reach, so they log through this pointer;
// while it is null, log() drops the call.
std::vector<Call>* gLog = nullptr;

class RecordingDsp : public CFxDsp
{
public:
    // The type is kept so that each entry tells which of the slot's objects was called.
    RecordingDsp(uint64_t t, const EffectFactoryContext& c) : CFxDsp(c.delayMemory, c.wetOnly, 4), type(t)
    {
        setParamCount(64);
    }
    // A process entry carries the frame count in its offset field, so a block of 64 frames ends in
    // an entry with offset 64.
    void process(const float* const*, float* const*, std::size_t n) override { log("process", 0, 0, n); }
    float setParam(std::size_t index, float x, std::size_t offset) override
    {
        if (!quiet) log("param", index, x, offset);
        // Values are passed on as well as logged, since several tests read them back with
        // getParam().
        return CFxDsp::setParam(index, x, offset);
    }
    void setTempo(float bpm, std::size_t offset) override
    {
        if (!quiet) log("tempo", 0, bpm, offset);
        CFxDsp::setTempo(bpm, offset);
    }
    void reset() override
    {
        if (!quiet) log("reset", 0, 0, 0);
        CFxDsp::reset();
    }
    void log(const char* what, std::size_t index, float value, std::size_t offset)
    {
        if (gLog != nullptr) gLog->push_back({type, what, index, value, offset});
    }
    uint64_t type;
    bool quiet = false;
};

class MultiEffectCommands : public ::testing::Test
{
protected:
    MultiEffectCommands()
        : slot(false,
               [](const EffectFactoryContext& c, uint64_t t) -> std::shared_ptr<CFxDsp>
               { return std::make_shared<RecordingDsp>(t, c); })
    {
        // The log is attached only after the slot exists, which keeps calls made during its
        // construction out of it.
        gLog = &log;
    }
    ~MultiEffectCommands() override { gLog = nullptr; }

    // The buffers hold 2048 frames, the largest block that may be asked for here. The input stays
    // at zero, as these tests look at calls and not at sound.
    void run(uint32_t frames)
    {
        float* out[2] = {outL.data(), outR.data()};
        const float* in[2] = {inL.data(), inR.data()};
        slot.process(in, out, frames);
    }

    /** The calls other than "process", "tempo", "reset" of the log. */
    std::vector<Call> paramCalls() const
    {
        std::vector<Call> calls;
        for (const Call& c : log)
            if (c.what == "param") calls.push_back(c);
        return calls;
    }

    std::vector<Call> log;
    std::vector<float> inL = std::vector<float>(2048), inR = std::vector<float>(2048);
    std::vector<float> outL = std::vector<float>(2048), outR = std::vector<float>(2048);
    MultiEffect slot;
};

TEST_F(MultiEffectCommands, RunInOffsetOrderStableForEqualOffsets)
{
    // The latest command is queued first, so running them in order of arrival would fail. B and C
    // share offset 10 and must keep the order in which they were queued.
    slot.setParam(40, 0.1f, 0, 100); // A
    slot.setParam(41, 0.2f, 0, 10);  // B
    slot.setParam(42, 0.3f, 0, 10);  // C
    run(128);
    const std::vector<Call> expected = {
        {0, "param", 41, 0.2f, 10}, {0, "param", 42, 0.3f, 10}, {0, "param", 40, 0.1f, 100}};
    EXPECT_EQ(paramCalls(), expected);
    EXPECT_EQ(slot.pendingCommandCount(), 0u);
}

TEST_F(MultiEffectCommands, CommandBeyondTheBlockRunsAtItsOwnSampleLater)
{
    struct Case
    {
        uint64_t offset;
        std::vector<uint32_t> blocks;
        std::size_t block;    // in which block it runs
        std::size_t expected; // at which offset of that block
    };
    // The frames of each block already rendered are subtracted: 300 - 256 = 44, 3000 - 2048 = 952,
    // 500 - 0 - 256 = 244. 2047 is the last frame of a 2048-frame block, while 2048 is frame 0 of
    // the next.
    const Case cases[] = {
        {300, {256, 512}, 1, 44},
        {3000, {2048, 2048}, 1, 952}, // a 4096-frame host block rendered in two chunks
        {2047, {2048}, 0, 2047},
        {2048, {2048, 2048}, 1, 0},
        {500, {0, 256, 256}, 2, 244}, // an empty block runs nothing and moves nothing
    };
    for (const Case& c : cases)
    {
        log.clear();
        slot.setParam(33, 0.5f, 0, c.offset);
        for (std::size_t b = 0; b < c.blocks.size(); ++b)
        {
            // Counting before and after each block shows not only that the command ran but that it
            // ran once and in no other block.
            const std::size_t before = paramCalls().size();
            run(c.blocks[b]);
            const auto calls = paramCalls();
            if (b == c.block)
            {
                ASSERT_EQ(calls.size(), before + 1) << c.offset;
                EXPECT_EQ(calls.back().offset, c.expected) << c.offset;
            }
            else
                EXPECT_EQ(calls.size(), before) << c.offset << " block " << b;
        }
        EXPECT_EQ(slot.pendingCommandCount(), 0u);
    }
}

TEST_F(MultiEffectCommands, SelectTypeSwitchesAtTheBlockAndPrimesTheNewEffect)
{
    // The offset comes first here and in setTempo(), but last in setParam(). Type 300 is clamped
    // to 102, the highest; the request shows at once, while the active type changes when a block
    // runs the command.
    slot.setEffectType(0, 300);
    EXPECT_EQ(slot.getRequestedType(), 102u);
    EXPECT_EQ(slot.getActiveType(), 0u);
    slot.setParam(40, 0.25f, MultiEffect::kCurrentType, 0);
    log.clear();
    run(64);
    EXPECT_EQ(slot.getActiveType(), 102u);
    // The entries below are read by index, so a short log must stop the test here.
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], (Call{102, "tempo", 0, 120.0f, 0}));
    EXPECT_EQ(log[1].what, "reset");
    // The modulation reset writes the neutral source values, then resets again.
    EXPECT_EQ(log[2], (Call{102, "param", 6, 0.0f, 0}));
    // Tempo, resets and parameters all come before process, so the new effect renders its first
    // block fully set up.
    EXPECT_EQ(log.back(), (Call{102, "process", 0, 0.0f, 64}));
    const auto params = paramCalls();
    // The parameter was queued after the selection and so runs after the modulation reset, which
    // therefore cannot overwrite it.
    EXPECT_EQ(params.back(), (Call{102, "param", 40, 0.25f, 0}));

    // Selecting the active type again resets it again.
    slot.setEffectType(5, 102);
    log.clear();
    run(64);
    // The repeated selection takes effect at its own offset, 5, and hands over the tempo again
    // before the reset.
    EXPECT_EQ(log[0], (Call{102, "tempo", 0, 120.0f, 5}));
    EXPECT_EQ(log[1].what, "reset");
}

TEST_F(MultiEffectCommands, CurrentTypeMarkerAddressesTheRequestedTypeBeforeItIsActive)
{
    slot.setEffectType(0, 52);
    // The marker is resolved against the requested type, 52. Taking the active type, still 0,
    // would send the value to the effect that is about to be replaced.
    slot.setParam(40, 0.25f, MultiEffect::kCurrentType, 0);
    EXPECT_EQ(slot.getActiveType(), 0u);
    run(32);
    EXPECT_FLOAT_EQ(slot.getEffect(52)->getParam(40), 0.25f);
}

TEST_F(MultiEffectCommands, ParamForAnInactiveTypeReachesThatObject)
{
    slot.setParam(33, 0.75f, 7, 0);
    run(16);
    EXPECT_EQ(slot.getActiveType(), 0u);
    EXPECT_FLOAT_EQ(slot.getEffect(7)->getParam(33), 0.75f);
    // Type 0 is active but was not addressed, so its copy of parameter 33 must stay at 0.
    EXPECT_EQ(slot.getEffect(0)->getParam(33), 0.0f);
}

TEST_F(MultiEffectCommands, TempoResetAndModulationResetRunOnTheActiveEffect)
{
    slot.setEffectType(0, 3);
    run(16);
    log.clear();
    slot.setTempo(7, 90.0f);
    slot.queueReset(9);
    run(16);
    // The tempo at 7 is logged before the reset at 9, and both go to type 3, selected in the block
    // before.
    EXPECT_EQ(log[0], (Call{3, "tempo", 0, 90.0f, 7}));
    EXPECT_EQ(log[1].what, "reset");
    // The slot keeps the tempo itself; that is how type 4, which was not active when it changed,
    // still receives 90 below.
    EXPECT_EQ(slot.getTempo(), 90.0f);
    // A later selection hands the new tempo over.
    slot.setEffectType(0, 4);
    log.clear();
    run(16);
    EXPECT_EQ(log[0], (Call{4, "tempo", 0, 90.0f, 0}));
}

TEST_F(MultiEffectCommands, SampleCountZeroRunsNothing)
{
    slot.setParam(33, 0.5f, 0, 0);
    run(0);
    EXPECT_TRUE(log.empty());
    // An empty block does not even reach the offset 0 command; it stays queued for the next block
    // that has frames.
    EXPECT_EQ(slot.pendingCommandCount(), 1u);
}

TEST_F(MultiEffectCommands, ProcessDoesNotAllocateOnAFullCommandList)
{
    // Once the list is full, further commands are refused and counted instead of making it grow:
    // ten too many leave the list at capacity and the drop count at 10.
    for (std::size_t i = 0; i < MultiEffect::kCommandCapacity + 10; ++i) slot.setParam(33, 0.5f, 0, 5000);
    EXPECT_EQ(slot.pendingCommandCount(), MultiEffect::kCommandCapacity);
    EXPECT_EQ(slot.droppedCommandCount(), 10u);
}

TEST(MultiEffectValues, IntegerValuesAreClampedAndNormalisedByTheCatalogue)
{
    // A parameter of range -36 to 36: "Gain [dB]" of type 003.
    const EffectParamDescriptor* d = EffectCatalogue::findByDspIndex(3, 41);
    ASSERT_NE(d, nullptr);
    // The expected values below hold only for this range, so a changed catalogue entry stops the
    // test here.
    ASSERT_EQ(d->minimum, -36);
    ASSERT_EQ(d->maximum, 36);
    MultiEffect slot(false);
    struct Case
    {
        int32_t value;
        float expected;
    };
    // The value is clamped, then scaled as (value + 36) / 72: 0 gives 36 / 72 = 0.5, -100 is
    // treated as -36 and 99 as 36.
    for (const Case c : {Case{-36, 0.0f}, Case{-100, 0.0f}, Case{0, 0.5f}, Case{36, 1.0f}, Case{99, 1.0f}})
    {
        slot.setParamFromInt(41, c.value, 3, 0);
        // One frame is enough to run the queued command; with zero frames it would stay pending.
        slot.process(nullptr, nullptr, 1);
        EXPECT_FLOAT_EQ(slot.getEffect(3)->getParam(41), c.expected) << c.value;
    }
}

TEST(MultiEffectNames, EffectsAreNamedAfterTheSlot)
{
    MultiEffect slot(false);
    // An unnamed slot adds no prefix and no dot. Naming it later must also rename the objects it
    // already holds.
    EXPECT_EQ(slot.getEffect(52)->getName(), "fx052");
    slot.setName("ifx1");
    EXPECT_EQ(slot.getName(), "ifx1");
    EXPECT_EQ(slot.getEffect(52)->getName(), "ifx1.fx052");
    EXPECT_EQ(slot.getEffect(0)->getName(), "ifx1.fx000");
    EXPECT_EQ(slot.getEffect(102)->getName(), "ifx1.fx102");
    EXPECT_EQ(effectChildName(7), "fx007");
}

TEST(MultiEffectSlot, EffectsShareTheDelayMemoryAndTheWetOnlyFlag)
{
    for (bool wetOnly : {false, true})
    {
        MultiEffect slot(wetOnly);
        for (uint64_t t = 0; t < MultiEffect::kTypeCount; ++t)
        {
            // All types work in one buffer, so whatever one effect leaves there is still present
            // for the next unless it is cleared.
            EXPECT_EQ(slot.getEffect(t)->getDelayMemory(), slot.getDelayMemory());
            EXPECT_EQ(slot.getEffect(t)->isWetOnly(), wetOnly);
        }
        // 102 is the last type, so 103 must give null rather than another object.
        EXPECT_EQ(slot.getEffect(103), nullptr);
    }
}

TEST(MultiEffectSlot, EmptyInsertSlotCopiesAndEmptyMasterSlotLeavesTheOutput)
{
    for (bool wetOnly : {false, true})
    {
        MultiEffect slot(wetOnly);
        // The output starts at 0.125, a value that tells apart a slot that leaves it alone from
        // one that writes silence.
        std::vector<float> inL(256), inR(256), outL(256, 0.125f), outR(256, 0.125f);
        for (std::size_t i = 0; i < 256; ++i)
        {
            inL[i] = static_cast<float>(i) / 256.0f;
            // The right channel is the negated left, so swapped or doubled channels would show.
            inR[i] = -inL[i];
        }
        const float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        slot.process(in, out, 256);
        if (wetOnly)
            EXPECT_EQ(outL, std::vector<float>(256, 0.125f));
        else
        {
            EXPECT_EQ(outL, inL);
            EXPECT_EQ(outR, inR);
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect

namespace zorv::vortan::effect
{
namespace
{

TEST(MultiEffectSlot, SilenceAfterALoudPassageLeavesNoSubnormalState)
{
    // The slot renders with denormals flushed, so the amplifier's filter states decay
    // to zero (or hover at the smallest normal numbers) instead of lingering as
    // subnormal numbers, which would cost far more than silence.
    MultiEffect slot(false);
    // The selection is only queued; it takes effect in the first process() call below.
    slot.setEffectType(0, 1);
    std::vector<float> inL(1024), inR(1024), outL(1024), outR(1024);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (int block = 0; block < 24; ++block)
    {
        // The phase counts on across blocks, so the sine has no jumps at their borders.
        for (std::size_t i = 0; i < inL.size(); ++i)
            inL[i] = inR[i] = std::sin(static_cast<float>(block * 1024 + static_cast<int>(i)) * 0.05f);
        slot.process(in, out, 1024);
    }
    std::fill(inL.begin(), inL.end(), 0.0f);
    std::fill(inR.begin(), inR.end(), 0.0f);
    // 200 blocks are 204800 frames of silence, giving the filter states time to decay right
    // through the subnormal range.
    for (int block = 0; block < 200; ++block) slot.process(in, out, 1024);
    // The filter states belong to the concrete class, so the cast is needed to read them; null
    // would mean that type 1 is built as something else.
    const auto* amp = dynamic_cast<const CFx001Dsp*>(slot.getEffect(1));
    ASSERT_NE(amp, nullptr);
    for (const auto& section : amp->workBlock().y1)
        for (float v : section) EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL);
    for (float v : outL)
    {
        EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL);
        // A small bound is used instead of zero because the state may settle at the smallest
        // normal floats, about 1.2e-38, far below 1e-30.
        EXPECT_LT(std::fabs(v), 1e-30f);
    }
}

} // namespace
} // namespace zorv::vortan::effect
