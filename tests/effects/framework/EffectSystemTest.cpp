// The effect system: routing parameters, the effect block of a program or combination
// with the double-size rule, the column caches and the control channels.

#include "EffectSystemTestSupport.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectFactory.h"
#include "effects/framework/EffectParamBlock.h"
#include "effects/support/AllocationProbe.h"
#include "support/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace zorv::vortan::effect::test
{
namespace
{

// Spot checks of the routing table. An insert slot takes eight consecutive entries, so index 39 is
// 8 * 4 + 7, the last field of IFX 5. The control channel of an insert goes up to 17, that of a
// master effect up to 16.
TEST(EffectRoutingParams, NamesAndRanges)
{
    struct Case
    {
        int index;
        const char* name;
        int minimum, maximum;
    };
    const Case cases[] = {
        {0, "IFX 1 Effect Type", 0, 102},   {1, "IFX 1 Control Ch", 0, 17},  {5, "IFX 1 Bus Select", 0, 7},
        {39, "IFX 5 Send 2 Level", 0, 127}, {41, "MFX 1 Control Ch", 0, 16}, {48, "MFX Chain Signal", 0, 3},
        {53, "MFX EQ Low Gain", -36, 36},   {58, "MFX EQ High Fc", 0, 195},  {61, "MFX EQ High DMod", 0, 31},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(kEffectRoutingParams[c.index].name, c.name);
        EXPECT_EQ(kEffectRoutingParams[c.index].minimum, c.minimum) << c.name;
        EXPECT_EQ(kEffectRoutingParams[c.index].maximum, c.maximum) << c.name;
    }
    for (const auto& p : kEffectRoutingParams) EXPECT_LE(std::strlen(p.name), 20u);
}

class EffectSystemSettings : public ::testing::Test
{
protected:
    EffectSystemRig rig;
    // Refers to the object held by the rig, so it must be declared after it: members are
    // initialised in the order of declaration.
    EffectSystem& fx = *rig.fx;
};

// Some routing values take effect inside the call, while others wait for the next render and read
// as the old value until then. Both kinds are limited to their range.
TEST_F(EffectSystemSettings, RoutingParamsApplyAtOnceOrAtTheNextRender)
{
    fx.setRoutingParam(5, 9, 0); // Bus Select clamped to 7 "OFF", timed
    EXPECT_EQ(fx.getRoutingParam(5), 0);
    rig.render(16);
    EXPECT_EQ(fx.getRoutingParam(5), 7);

    fx.setRoutingParam(0, 150, 0); // type at once
    EXPECT_EQ(fx.getRoutingParam(0), 102);
    EXPECT_EQ(fx.getSlot(0).getRequestedType(), 102u);

    fx.setRoutingParam(70, 5, 0); // acts on 61 "MFX EQ High DMod"
    EXPECT_EQ(fx.getRoutingParam(61), 5);
    EXPECT_EQ(fx.getMasterEq().getRouteSource(1), 5u);

    fx.setRoutingParam(53, 24, 0); // "MFX EQ Low Gain" at once, read back in engine units
    EXPECT_EQ(fx.getRoutingParam(53), 24);
    // The starting value is read and not assumed, so the check is just that the call alone changes
    // nothing.
    const int before = fx.getRoutingParam(46);
    fx.setRoutingParam(46, 100, 0);
    EXPECT_EQ(fx.getRoutingParam(46), before);
    rig.render(0); // a block of 0 samples applies due routing changes
    EXPECT_EQ(fx.getRoutingParam(46), 100);
}

// Slot 9 is limited to 6 and column 30 to 24. The getter limits its arguments in the same way, so
// 99 and 99 reach the same cache entry.
TEST_F(EffectSystemSettings, SlotParamLimitsItsSlotAndColumn)
{
    fx.setSlotParam(9, 30, 77, 0);
    EXPECT_EQ(fx.getSlotParamValue(1, 6, 24), 77);
    EXPECT_EQ(fx.getSlotParamValue(1, 99, 99), 77);
}

// Finds where the type of a slot lives: inserts at 8 * slot, so 8 is slot 1, and the two master
// slots at 40 and 43. Asking for slot 7 gives the type of slot 6, the last effect slot.
TEST_F(EffectSystemSettings, SlotEffectTypes)
{
    fx.setRoutingParam(40, 12, 0);
    fx.setRoutingParam(43, 41, 0);
    fx.setRoutingParam(8, 3, 0);
    EXPECT_EQ(fx.getSlotEffectType(1), 3);
    EXPECT_EQ(fx.getSlotEffectType(5), 12);
    EXPECT_EQ(fx.getSlotEffectType(6), 41);
    EXPECT_EQ(fx.getSlotEffectType(7), 41);
}

TEST_F(EffectSystemSettings, LoadingAProgramSelectsTheStoredTypeAndItsParameters)
{
    // The fields are type, on, chain, control channel, pan, bus, send 1 and send 2, in that order.
    rig.setInsert(0, {1, 1, 0, 0, 64, 0, 0, 0});
    uint8_t* r = rig.insertRecord(0);
    EffectParamBlock::pack(1, 0, r, 2);  // "Amplifier Type" 6L6
    EffectParamBlock::pack(1, 1, r, 40); // "Wet/Dry"
    fx.applyCurrentSettings();
    EXPECT_EQ(fx.getSlot(0).getActiveType(), 0u); // at the next block
    rig.render(64);
    EXPECT_EQ(fx.getSlot(0).getActiveType(), 1u);
    CFxDsp* e = fx.getSlot(0).getEffect(1);
    EXPECT_FLOAT_EQ(e->getParam(32), 1.0f);
    // The effect receives the stored 40 as 0.4, while the cache checked below keeps the number as
    // it stands in the record.
    EXPECT_FLOAT_EQ(e->getParam(1), 0.4f);
    EXPECT_EQ(fx.getSlotParamValue(1, 0, 0), 2);
    EXPECT_EQ(fx.getSlotParamValue(1, 0, 1), 40);
}

// Mode 1 is the program and mode 0 the combination. Loading fills the column caches of both modes,
// but the slots play the block of the current mode.
TEST_F(EffectSystemSettings, SwitchingModeReappliesTheWholeBlockAndFillsBothCaches)
{
    rig.setInsert(0, {1});
    EffectParamBlock::pack(1, 1, rig.insertRecord(0), 30);
    // The last argument chooses the combination's block. A different slot and value from the
    // program's make it clear which block is being played later.
    rig.setInsert(2, {1}, 0);
    EffectParamBlock::pack(1, 1, rig.insertRecord(2, 0), 70);
    fx.applyCurrentSettings();
    EXPECT_EQ(fx.getSlotParamValue(0, 2, 1), 70); // the other mode's cache
    rig.render(16);
    EXPECT_EQ(fx.getSlot(0).getActiveType(), 1u);

    // The request alone leaves the current mode as it is; applyMode has to follow before the other
    // block is played.
    fx.setRequestedMode(0);
    EXPECT_EQ(fx.getCurrentMode(), 1);
    fx.applyMode();
    rig.render(16);
    EXPECT_EQ(fx.getCurrentMode(), 0);
    // The combination has no effect in slot 0, so the program's effect there must give way and not
    // keep running.
    EXPECT_EQ(fx.getSlot(0).getActiveType(), 0u);
    EXPECT_EQ(fx.getSlot(2).getActiveType(), 1u);
    EXPECT_FLOAT_EQ(fx.getSlot(2).getEffect(1)->getParam(1), 0.7f);
    EXPECT_EQ(fx.getSlotParamValue(1, 0, 1), 30);
}

TEST_F(EffectSystemSettings, SetSlotParamPacksTheRecordAndReachesTheEffect)
{
    rig.setInsert(3, {1});
    fx.applyCurrentSettings();
    fx.setSlotParam(3, 1, 25, 0);
    rig.render(16);
    // The edit is written to the stored record as well as sent to the effect, so reloading the
    // settings would bring back 25.
    EXPECT_EQ(EffectParamBlock::unpack(1, 1, rig.insertRecord(3)), 25);
    EXPECT_FLOAT_EQ(fx.getSlot(3).getEffect(1)->getParam(1), 0.25f);
    // A column the type does not have changes only the cache.
    fx.setSlotParam(3, 20, 5, 0);
    EXPECT_EQ(fx.getSlotParamValue(1, 3, 20), 5);
}

/** The routing fields of an insert slot as the effect system plays them. */
InsertSettings played(const EffectSystem& fx, int slot)
{
    // The routing order differs from the order of InsertSettings: the control channel is at offset
    // 1, before on at 2 and chain at 3, hence the crossed offsets below.
    const int b = 8 * slot;
    return {fx.getRoutingParam(b),     fx.getRoutingParam(b + 2), fx.getRoutingParam(b + 3),
            fx.getRoutingParam(b + 1), fx.getRoutingParam(b + 4), fx.getRoutingParam(b + 5),
            fx.getRoutingParam(b + 6), fx.getRoutingParam(b + 7)};
}

void expectSettings(const InsertSettings& a, const InsertSettings& b, const std::string& what)
{
    EXPECT_EQ(a.type, b.type) << what;
    EXPECT_EQ(a.on, b.on) << what;
    EXPECT_EQ(a.chain, b.chain) << what;
    EXPECT_EQ(a.control, b.control) << what;
    EXPECT_EQ(a.pan, b.pan) << what;
    EXPECT_EQ(a.bus, b.bus) << what;
    EXPECT_EQ(a.send1, b.send1) << what;
    EXPECT_EQ(a.send2, b.send2) << what;
}

// What a covered slot is played as: no effect, switched off, chained to the next slot, pan at 64
// and nothing sent.
const InsertSettings kEmpty{0, 0, 1, 0, 64, 0, 0, 0};
// Differs from kEmpty in every field, so a field that is not emptied or not restored shows up in
// the comparison.
const InsertSettings kStored{5, 1, 0, 3, 20, 2, 90, 80};
const InsertSettings kOther{7, 1, 1, 4, 100, 0, 10, 20};

// Some types occupy two insert slots, and the slot after one of them is then played as empty. This
// affects what is played, not what is stored.
TEST_F(EffectSystemSettings, DoubleSizeTypeEmptiesTheNextSlotWithoutTouchingItsRecord)
{
    struct Case
    {
        int types[5];
        bool covered[5];
    };
    // In the second case slot 1 is itself covered, so its type 91 has no effect on slot 2. In the
    // third the type sits in the last insert slot and there is none left to cover. In the fourth
    // two separate pairs stand side by side.
    const Case cases[] = {
        {{0, 90, 5, 7, 0}, {false, false, true, false, false}},
        {{90, 91, 5, 7, 0}, {false, true, false, false, false}},
        {{0, 0, 0, 0, 90}, {false, false, false, false, false}},
        {{102, 3, 95, 2, 0}, {false, true, false, true, false}},
    };
    for (const Case& c : cases)
    {
        for (int s = 0; s < 5; ++s)
        {
            InsertSettings settings = s % 2 == 0 ? kStored : kOther;
            settings.type = c.types[s];
            rig.setInsert(s, settings);
        }
        rig.insertRecord(2)[18] = 0x5A;
        // Copied after the records are filled in and before they are applied, so a single byte
        // written back by the effect system would make the comparison fail.
        const std::vector<uint8_t> before = rig.program;
        fx.applyCurrentSettings();
        rig.render(16);
        EXPECT_EQ(rig.program, before) << "the edit buffer keeps the stored settings";
        for (int s = 0; s < 5; ++s)
        {
            InsertSettings expected = s % 2 == 0 ? kStored : kOther;
            expected.type = c.types[s];
            EXPECT_EQ(fx.isInsertSlotCovered(s), c.covered[s]) << "slot " << s;
            expectSettings(played(fx, s), c.covered[s] ? kEmpty : expected, "slot " + std::to_string(s));
            EXPECT_EQ(fx.getSlot(s).getActiveType(), static_cast<uint64_t>(c.covered[s] ? 0 : c.types[s]));
        }
    }
}

// Covering and uncovering a slot while playing must end in the same state as loading. The stored
// type byte and the routing value are both set for each change.
TEST_F(EffectSystemSettings, ChoosingADoubleSizeTypeLiveActsLikeLoadingIt)
{
    rig.setInsert(1, kOther);
    rig.setInsert(2, kStored);
    fx.applyCurrentSettings();
    rig.render(16);
    expectSettings(played(fx, 2), kStored, "stored");

    // Byte 16 of an insert record holds the type. It is updated before the routing call so that
    // record and routing agree when the slots are worked out again.
    rig.insertRecord(1)[16] = 92;
    fx.setRoutingParam(8, 92, 0);
    rig.render(16);
    EXPECT_TRUE(fx.isInsertSlotCovered(2));
    expectSettings(played(fx, 2), kEmpty, "covered");
    EXPECT_EQ(fx.getSlot(2).getActiveType(), 0u);
    EXPECT_EQ(rig.insertRecord(2)[16], kStored.type);

    // Edits of the covered slot wait in its record.
    fx.setRoutingParam(16 + 4, 33, 0);
    rig.insertRecord(2)[20] = 33;
    rig.render(16);
    // Slot 2 is still covered, so its pan keeps the empty slot's 64 and the 33 stays in the
    // record, at byte 20.
    EXPECT_EQ(fx.getRoutingParam(16 + 4), 64);

    rig.insertRecord(1)[16] = 6;
    fx.setRoutingParam(8, 6, 0);
    rig.render(16);
    EXPECT_FALSE(fx.isInsertSlotCovered(2));
    // Type 6 takes one slot, so slot 2 is played from its record again. The expected pan is 33,
    // the edit made while it was covered, and not the 20 it had before.
    InsertSettings restored = kStored;
    restored.pan = 33;
    expectSettings(played(fx, 2), restored, "restored");
    EXPECT_EQ(fx.getSlot(2).getActiveType(), static_cast<uint64_t>(kStored.type));
}

class EffectSystemChannels : public ::testing::Test
{
protected:
    // Puts the rig in combination mode, where control channels matter, with 3 as the global
    // channel. The members declared below are already built when this body runs.
    EffectSystemChannels()
    {
        fx.setRequestedMode(0);
        fx.applyMode();
        fx.setGlobalChannel(3);
    }

    // Copies the slot list into a vector so that it can be compared with the expected slots, order
    // included, and printed on failure.
    std::vector<int> slots(int channel, int timbre) const
    {
        const SlotList list = fx.getSlotsForChannel(channel, timbre);
        return {list.begin(), list.end()};
    }

    EffectSystemRig rig;
    EffectSystem& fx = *rig.fx;
};

TEST_F(EffectSystemChannels, ProgramModeFollowsTheGlobalChannelOnly)
{
    rig.setInsert(0, {0, 1, 0, 7}, 1);
    fx.setRequestedMode(1);
    fx.applyMode();
    // Slots 0 to 4 are the inserts, 5 and 6 the master effects and 7 the master EQ. In program
    // mode they all follow channel 3; the control channel 7 stored for slot 0 and the timbre given
    // below change nothing.
    EXPECT_EQ(slots(3, -1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(slots(7, -1), std::vector<int>{});
    EXPECT_EQ(slots(3, 2), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(EffectSystemChannels, CombinationModeFollowsControlChannelsAndTheTimbreRoute)
{
    // IFX 1 on channel 5, IFX 2 all routed, IFX 3 global, IFX 2 and 3 chained into the
    // next slot, IFX 4 and 5 on channel 3, IFX 4 not chained.
    rig.setInsert(0, {0, 1, 0, 5}, 0);
    rig.setInsert(1, {0, 1, 1, 17}, 0);
    rig.setInsert(2, {0, 1, 1, 16}, 0);
    rig.setInsert(3, {0, 1, 0, 3}, 0);
    rig.setInsert(4, {0, 1, 0, 3}, 0);
    fx.applyCurrentSettings();
    fx.setRoutingParam(41, 3, 0);  // MFX 1 on channel 3
    fx.setRoutingParam(44, 16, 0); // MFX 2 global
    fx.setRoutingParam(52, 9, 0);  // EQ on channel 10
    // Renders no samples; it applies the routing changes that are due, so that the lists below see
    // the new control channels.
    rig.render(0);
    EXPECT_EQ(slots(5, -1), (std::vector<int>{0, 1}));
    // Slot 1 accepts any channel, slots 2 and 6 follow the global channel, which is 3, and slots
    // 3, 4 and 5 are set to 3 directly.
    EXPECT_EQ(slots(3, -1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(slots(9, -1), (std::vector<int>{1, 7}));
    // No slot is set to this channel, so just the one that takes everything routed to it remains.
    EXPECT_EQ(slots(99, -1), (std::vector<int>{1}));

    rig.combination[240 + 28 * 2] = 3; // timbre 2 into IFX 2
    // With a timbre given, inserts count only if its sound reaches them: from slot 1 through the
    // chain to 2 and 3. Slot 4 listens on 3 but slot 3 does not chain into it. The master slots 5
    // and 6 do not depend on the route.
    EXPECT_EQ(slots(3, 2), (std::vector<int>{1, 2, 3, 5, 6}));
    rig.combination[240 + 28 * 2] = 2; // into IFX 1, which does not listen on 3
    EXPECT_EQ(slots(3, 2), (std::vector<int>{5, 6}));
    rig.combination[240 + 28 * 2] = 0; // no insert slot
    EXPECT_EQ(slots(5, 2), std::vector<int>{});
}

} // namespace
} // namespace zorv::vortan::effect::test

namespace zorv::vortan::effect::test
{
namespace
{

// Allocating memory can block for an unpredictable time, which a thread that renders audio cannot
// afford. Events, edits and a reload are therefore mixed into the rendering while allocations are
// counted.
TEST(EffectSystemRealtime, RenderMidiAndParameterChangesAllocateNothing)
{
    EffectSystemRig rig;
    rig.setInsert(0, {1, 1, 0, 0, 64, 0, 40, 40});
    EffectParamBlock::pack(1, 2, rig.insertRecord(0), 24);
    rig.setMaster(0, 1, 1, 16);
    rig.fx->applyCurrentSettings();
    for (auto& buffer : rig.inputs)
        for (std::size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = 0.1f * std::sin(0.01f * static_cast<float>(i));
    // One render before counting starts lets the effects just loaded come into use, so their setup
    // is not counted.
    rig.render();
    // Declared outside the probe's scope so that the probe has ended by the time the result is
    // checked.
    long allocations = 0;
    {
        const AllocationProbe probe;
        for (int block = 0; block < 8; ++block)
        {
            // The four messages are a note on, a change of controller 64, a pitch bend and the
            // matching note off, sent in rising order of their fourth argument.
            rig.fx->handleMidi(0x90, static_cast<uint8_t>(60 + block), 100, 10, 0);
            rig.fx->handleMidi(0xB0, 64, static_cast<uint8_t>(block * 16), 20, -1);
            rig.fx->handleMidi(0xE0, 0, static_cast<uint8_t>(block * 8), 30, -1);
            rig.fx->handleMidi(0x80, static_cast<uint8_t>(60 + block), 0, 40, 0);
            rig.fx->setSlotParam(0, 0, block % 3, 0);
            rig.fx->setRoutingParam(4, 20 + block, 0);
            rig.fx->setRoutingParam(53, block, 0);
            rig.fx->setTempo(100.0f + static_cast<float>(block), 0);
            // Reloads the settings once, midway, so that this path is also covered by the count.
            if (block == 4) rig.fx->applyCurrentSettings();
            rig.render();
        }
        allocations = probe.count();
    }
    EXPECT_EQ(allocations, 0);
}

/** Every slot's reverbs process through block buffers the effect system shares among them.
    Two inserts and a master slot that reverberate at once must each sound as a reverb with
    buffers of its own does: the same samples on both channels, a tail that outlasts the input. */
TEST(EffectSystemReverbs, SlotsThatShareBlockBuffersSoundAsWithTheirOwn)
{
    const MultiEffect::EffectMaker ownBuffers = [](const EffectFactoryContext& context, uint64_t type)
    {
        // The context arrives as const, so it is copied before its shared buffers are removed.
        // With none to share, the reverb made from the copy uses its own.
        EffectFactoryContext own = context;
        own.reverbBuffers = nullptr;
        return createEffectWithDefaults(own, type);
    };
    EffectSystemRig shared;
    EffectSystemRig separate(ownBuffers);
    for (EffectSystemRig* rig : {&shared, &separate})
    {
        rig->setInsert(0, {52, 1, 0, 0, 64, 0, 127, 0}); // send 1 feeds the master slot
        rig->setInsert(1, {57, 1, 0, 0, 64, 0, 0, 0});
        rig->setMaster(0, 54, 1, 0);
        rig->fx->applyCurrentSettings();
        // Both rigs receive the catalogue defaults column by column, so the reverbs run with known
        // parameters that are the same on either side.
        for (int slot : {0, 1, 5})
        {
            const uint64_t type = slot == 0 ? 52 : slot == 1 ? 57 : 54;
            for (uint64_t column = 0; column < EffectCatalogue::getParamCount(type); ++column)
                if (const auto* p = EffectCatalogue::findByColumn(type, column))
                    rig->fx->setSlotParam(slot, static_cast<int>(column), p->defaultValue, 0);
        }
    }
    // The seed is fixed, so each run uses the same noise. One draw is written to both rigs, which
    // leaves the buffers as the only difference between them.
    std::mt19937 noise(7);
    vortan_test::UniformReal sample(-0.5f, 0.5f);
    double tail[2] = {0.0, 0.0};
    for (int block = 0; block < 24; ++block)
    {
        for (int input : {0, 1, 2, 3, 10, 11})
            for (int i = 0; i < EffectSystemRig::kFrames; ++i)
            {
                // Two blocks of noise, then silence for the other 22, so that what is heard later
                // comes from the reverbs.
                const float x = block < 2 ? sample(noise) : 0.0f;
                shared.inputs[static_cast<size_t>(input)][static_cast<size_t>(i)] = x;
                separate.inputs[static_cast<size_t>(input)][static_cast<size_t>(i)] = x;
            }
        shared.render();
        separate.render();
        for (size_t channel = 0; channel < 2; ++channel)
        {
            const auto& a = shared.outputs[channel];
            const auto& b = separate.outputs[channel];
            size_t differing = 0;
            for (size_t i = 0; i < a.size(); ++i)
            {
                // The samples must be exactly equal. Both rigs do the same arithmetic, and a
                // tolerance could hide a small leak from one slot into another through the shared
                // buffers.
                if (a[i] != b[i]) ++differing;
                // Energy is summed from block 4 on, two blocks after the input fell silent, so
                // sound passed straight through does not count. Without this, two silent rigs
                // would also match.
                if (block >= 4) tail[channel] += static_cast<double>(a[i]) * a[i];
            }
            ASSERT_EQ(differing, 0u) << "block " << block << ", channel " << channel;
        }
    }
    // The tail after the input stopped: the reverbs ran, on each channel.
    for (double energy : tail) EXPECT_GT(energy, 1e-3);
}

} // namespace
} // namespace zorv::vortan::effect::test
