// The dynamic modulation input: notes, controllers, pressure and pitch bend become
// source values of the effects whose Wet/Dry or route sources follow them, at the
// message's offset.

#include "EffectSystemTestSupport.h"
#include "effects/framework/EffectParamBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv::vortan::effect::test
{
namespace
{

/** One source value an effect received. */
struct Received
{
    std::string effect; // "ifx1.fx001"
    std::size_t index;  // 6 Wet/Dry, 18 + 4r route r
    float value;
    std::size_t offset;
};

// The factory is a plain function that knows nothing of the fixture, so recorders reach the
// running test's list through this pointer. While it is null they record nothing.
std::vector<Received>* gReceived = nullptr;

class SourceRecorder : public CFxDsp
{
public:
    explicit SourceRecorder(const EffectFactoryContext& c) : CFxDsp(c.delayMemory, c.wetOnly, 4)
    {
        setParamCount(64);
    }
    void process(const float* const*, float* const*, std::size_t) override {}
    float setParam(std::size_t index, float x, std::size_t offset) override
    {
        // Besides index 6 this lets through 18, 22, 26 and 30, the source values of routes 0 to 3;
        // other parameters would only clutter the expected lists.
        if (gReceived != nullptr && (index == 6 || (index >= 18 && index <= 30 && index % 4 == 2)))
            gReceived->push_back({getName(), index, x, offset});
        // The value still goes to the base class, so the recorder keeps its parameters like a real
        // effect.
        return CFxDsp::setParam(index, x, offset);
    }
};

// The type number is ignored: one recorder class stands in for every effect, and entries are told
// apart by the name the slot gives its object.
std::shared_ptr<CFxDsp> makeRecorder(const EffectFactoryContext& c, uint64_t)
{
    return std::make_shared<SourceRecorder>(c);
}

class ModulationInput : public ::testing::Test
{
protected:
    ModulationInput() : rig(&makeRecorder)
    {
        // The rig is already built at this point, so parameters written while its effects were
        // created are not recorded.
        gReceived = &received;
        rig.fx->setGlobalChannel(0);
    }
    // The pointer is cleared before the members are destroyed, so no recorder can write into a
    // list that is going away.
    ~ModulationInput() override { gReceived = nullptr; }

    /** Puts type 001 into an insert slot with its Wet/Dry following a source. */
    void followWithWetDry(int slot, int source, int control = 0, int mode = 1)
    {
        // Only the stored record changes here; the tests call apply() afterwards, before they send
        // any message.
        rig.setInsert(slot, {1, 1, 0, control, 64, 0, 0, 0}, mode);
        EffectParamBlock::pack(1, 2, rig.insertRecord(slot, mode), source); // "Wet/Dry: Src"
    }

    void apply()
    {
        rig.fx->applyCurrentSettings();
        // The settings reach the effects as queued commands, so a short block has to run them
        // first. Clearing the list afterwards leaves only what the test's own messages cause.
        rig.render(16);
        received.clear();
    }

    /** The values one effect received, in order. */
    std::vector<float> values(const std::string& effect, std::size_t index = 6) const
    {
        std::vector<float> v;
        for (const Received& r : received)
            if (r.effect == effect && r.index == index) v.push_back(r.value);
        return v;
    }

    // Entries keep the order of values(), so position i in both lists belongs to the same message.
    std::vector<std::size_t> offsets(const std::string& effect, std::size_t index = 6) const
    {
        std::vector<std::size_t> v;
        for (const Received& r : received)
            if (r.effect == effect && r.index == index) v.push_back(r.offset);
        return v;
    }

    std::vector<Received> received;
    EffectSystemRig rig;
};

TEST_F(ModulationInput, DamperControllerValues)
{
    followWithWetDry(0, 24);
    apply();
    for (int v : {127, 64, 1, 0}) rig.fx->handleMidi(0xB0, 64, static_cast<uint8_t>(v), 5, -1);
    // The low four bits of the status byte carry the channel: 0xB1 is channel 1 counted from 0,
    // while the fixture chose 0. A fifth entry below would mean it got through.
    rig.fx->handleMidi(0xB1, 64, 127, 5, -1); // not the global channel
    rig.render(64);
    // The scale is (v - 1) / 126 with 0 held at 0, so that 64 falls exactly on 63 / 126 = 0.5. The
    // second zero is still sent, although the value has not changed.
    EXPECT_EQ(values("ifx1.fx001"), (std::vector<float>{1.0f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(offsets("ifx1.fx001"), (std::vector<std::size_t>{5, 5, 5, 5}));
}

TEST_F(ModulationInput, GatesFollowOverlappingNotes)
{
    followWithWetDry(0, 1); // "Gate 1"
    followWithWetDry(1, 3); // "Gate 2"
    apply();
    rig.fx->handleMidi(0x90, 60, 100, 4, 0);
    rig.fx->handleMidi(0x90, 64, 100, 8, 0);
    rig.fx->handleMidi(0x80, 60, 0, 12, 0);
    rig.fx->handleMidi(0x90, 64, 0, 16, 0); // note-on with velocity 0 is a note-off
    rig.render(64);
    // Each note-on sends 1, but releasing note 60 at 12 sends nothing because note 64 is still
    // held; only the last release closes the gate.
    EXPECT_EQ(values("ifx1.fx001"), (std::vector<float>{1, 1, 0}));
    EXPECT_EQ(offsets("ifx1.fx001"), (std::vector<std::size_t>{4, 8, 16}));
    EXPECT_EQ(values("ifx2.fx001"), (std::vector<float>{1, 0, 1, 0}));
    // The second note finds this gate open, so it is closed at 8 and reopened one sample later, at
    // 9, to give the effect a fresh rising edge.
    EXPECT_EQ(offsets("ifx2.fx001"), (std::vector<std::size_t>{4, 8, 9, 16}));
}

TEST_F(ModulationInput, DamperHoldsTheDamperGatesUntilReleased)
{
    followWithWetDry(0, 1); // "Gate 1"
    followWithWetDry(1, 2); // "Gate 1+Damper"
    followWithWetDry(2, 4); // "Gate 2+Damper"
    apply();
    rig.fx->handleMidi(0xB0, 64, 127, 0, -1);
    rig.fx->handleMidi(0x90, 60, 100, 1, 0);
    rig.fx->handleMidi(0x80, 60, 0, 2, 0);
    rig.render(64);
    // With the pedal down, the note-off closes only the plain gate; the two damper gates stay at
    // 1.
    EXPECT_EQ(values("ifx1.fx001"), (std::vector<float>{1, 0}));
    EXPECT_EQ(values("ifx2.fx001"), (std::vector<float>{1}));
    // Pressing the pedal sends this gate nothing by itself, yet it makes even the first note
    // retrigger: 0, then 1. Without the pedal a first note sends just 1.
    EXPECT_EQ(values("ifx3.fx001"), (std::vector<float>{0, 1})); // retrigger on every note
    received.clear();
    // No key is held any more, so the pedal was all that kept these gates open and its release
    // closes both.
    rig.fx->handleMidi(0xB0, 64, 0, 3, -1);
    rig.render(64);
    EXPECT_EQ(values("ifx2.fx001"), (std::vector<float>{0}));
    EXPECT_EQ(values("ifx3.fx001"), (std::vector<float>{0}));
}

TEST_F(ModulationInput, KnobControllersFeedBothForms)
{
    followWithWetDry(0, 16); // "Knob 1 [-/+]"
    followWithWetDry(1, 20); // "Knob 1 [+]"
    followWithWetDry(2, 21); // "Knob 2 [+]"
    apply();
    // Controller 17 drives sources 16 and 20 alike, and at 127 both forms reach 1. Source 21
    // belongs to another controller and must stay untouched.
    rig.fx->handleMidi(0xB0, 17, 127, 0, -1);
    rig.render(16);
    EXPECT_EQ(values("ifx1.fx001"), std::vector<float>{1.0f});
    EXPECT_EQ(values("ifx2.fx001"), std::vector<float>{1.0f});
    EXPECT_TRUE(values("ifx3.fx001").empty());
}

TEST_F(ModulationInput, PressureAndPitchBend)
{
    followWithWetDry(0, 7); // "After Touch"
    followWithWetDry(1, 8); // "JS X"
    apply();
    // Channel pressure carries its value in the first data byte; the second is unused.
    rig.fx->handleMidi(0xD0, 127, 0, 0, -1);
    // Pitch bend sends its low seven bits first, so 0, 64 is 64 * 128 = 8192, the centre. It must
    // give exactly 0.5, which a plain 8192 / 16383 would miss.
    rig.fx->handleMidi(0xE0, 0, 64, 0, -1);
    rig.fx->handleMidi(0xE0, 127, 127, 1, -1);
    rig.fx->handleMidi(0xE0, 0, 0, 2, -1);
    rig.render(16);
    EXPECT_EQ(values("ifx1.fx001"), std::vector<float>{1.0f});
    EXPECT_EQ(values("ifx2.fx001"), (std::vector<float>{0.5f, 1.0f, 0.0f}));
}

TEST_F(ModulationInput, AllNotesOffClearsCountsButNotGates)
{
    followWithWetDry(0, 1);
    apply();
    rig.fx->handleMidi(0x90, 60, 100, 0, 0);
    rig.fx->handleMidi(0xB0, 120, 0, 1, -1);
    rig.render(16);
    // The message sends no 0, so the gate stays open although its note is forgotten.
    EXPECT_EQ(values("ifx1.fx001"), std::vector<float>{1.0f});
    received.clear();
    rig.fx->handleMidi(0x90, 62, 100, 0, 0);
    rig.fx->handleMidi(0x80, 62, 0, 1, 0);
    rig.render(16);
    // Had note 60 still been counted, the release of 62 would have left one note held and the
    // closing 0 would be missing.
    EXPECT_EQ(values("ifx1.fx001"), (std::vector<float>{1.0f, 0.0f})); // one note held, then none
}

TEST_F(ModulationInput, ResetAllControllersResetsEveryModulation)
{
    followWithWetDry(0, 24);
    apply();
    rig.fx->setRoutingParam(60, 24, 0); // the equaliser's low shelf follows the damper too
    rig.fx->handleMidi(0xB0, 64, 127, 0, -1);
    // The equaliser shows the new value before any block is rendered, unlike the insert effects,
    // whose values wait for render().
    EXPECT_EQ(rig.fx->getMasterEq().getParam(18), 1.0f);
    rig.render(16);
    received.clear();
    rig.fx->resetAllControllers(7);
    EXPECT_EQ(rig.fx->getMasterEq().getParam(18), 0.0f); // at once
    rig.render(16);
    EXPECT_EQ(values("ifx1.fx001"), std::vector<float>{0.0f}); // the modulation reset, at 7
    EXPECT_EQ(offsets("ifx1.fx001"), std::vector<std::size_t>{7});
}

TEST_F(ModulationInput, NotesOfARoutedTimbreReachItsSlotsAndTheirChain)
{
    // The mode is switched before the slots are filled, because the records edited below are those
    // of mode 0.
    rig.fx->setRequestedMode(0);
    rig.fx->applyMode();
    followWithWetDry(0, 6, 0, 0);
    followWithWetDry(1, 6, 0, 0);
    rig.insertRecord(1, 0)[17] |= 0x80; // IFX 2 chained into IFX 3
    followWithWetDry(2, 6, 0, 0);
    followWithWetDry(3, 6, 0, 0);
    // Timbre records are 28 bytes apart from 240, so timbre 4 has its byte at 352. The last
    // argument of handleMidi() below names the same timbre.
    rig.combination[240 + 28 * 4] = 3; // timbre 4 into IFX 2
    apply();
    rig.fx->handleMidi(0x90, 60, 127, 0, 4);
    rig.render(16);
    // All four slots follow the same source, so only the routing decides: timbre 4 reaches IFX 2
    // and, through the chain, IFX 3.
    EXPECT_TRUE(values("ifx1.fx001").empty());
    EXPECT_EQ(values("ifx2.fx001"), std::vector<float>{1.0f});
    EXPECT_EQ(values("ifx3.fx001"), std::vector<float>{1.0f});
    EXPECT_TRUE(values("ifx4.fx001").empty());
}

TEST_F(ModulationInput, SubOscillatorAlwaysFollowsTheNote)
{
    rig.setInsert(0, {12, 1, 0, 0, 64, 0, 0, 0});
    apply();
    rig.fx->handleMidi(0x90, 64, 100, 3, 0);
    rig.render(16);
    // Index 22 is the source of route 1, for which no source was set. The value comes from note
    // 64, (64 - 1) / 126 = 0.5; velocity 100 would have given 99 / 126.
    EXPECT_EQ(values("ifx1.fx012", 22), std::vector<float>{63.0f / 126.0f});
}

TEST_F(ModulationInput, MessageBeyondTheBlockRunsAtItsSampleInALaterBlock)
{
    followWithWetDry(0, 9);
    apply();
    rig.fx->handleMidi(0xB0, 1, 127, 3000, -1); // in a 4096-frame host block
    rig.render(2048);
    EXPECT_TRUE(values("ifx1.fx001").empty());
    rig.render(2048);
    // The first 2048 frames are taken off the offset: 3000 - 2048 = 952.
    EXPECT_EQ(offsets("ifx1.fx001"), std::vector<std::size_t>{952});
}

} // namespace
} // namespace zorv::vortan::effect::test
