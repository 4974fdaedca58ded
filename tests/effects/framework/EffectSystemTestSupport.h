/*
 * Lets a test drive the effect system through raw bytes, as its records are laid out in memory,
 * and look at the sound that comes back. The constructor allocates both records zeroed, hands
 * their addresses to the system and applies mode 1. After that a test writes slots with the
 * setters, fills inputs, calls render and reads outputs. Mode 1 picks the program block and any
 * other mode number the combination record.
 */
#pragma once

// A small rig around one EffectSystem: a program edit block and a combination record
// it reads, writers for their slot records, and a block runner with the 16 inputs.

#include "effects/framework/EffectSystem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zorv::vortan::effect::test
{

/** What the record of an insert slot says. */
struct InsertSettings
{
    int type = 0;
    int on = 1;
    int chain = 0;
    int control = 0;
    int pan = 64;
    int bus = 0;
    int send1 = 0;
    int send2 = 0;
};

class EffectSystemRig
{
public:
    static constexpr int kFrames = EffectSystem::kMaxFrames;

    explicit EffectSystemRig(const MultiEffect::EffectMaker& maker = {})
        : program(4980, 0), combination(448, 0),
          fx(maker ? std::make_unique<EffectSystem>(maker) : std::make_unique<EffectSystem>())
    {
        // These sizes bound render: asking for more than kFrames would run past the buffers.
        for (auto& buffer : inputs) buffer.assign(kFrames, 0.0f);
        for (auto& buffer : outputs) buffer.assign(kFrames, 0.0f);
        // Raw pointers into both vectors are handed over, so resizing either later would leave
        // them dangling.
        fx->setParameterAreas(combination.data(), program.data());
        fx->setRequestedMode(1);
        fx->applyMode();
    }

    uint8_t* record(int mode) { return mode == 1 ? program.data() : combination.data(); }
    // Insert slot 2 starts at 16 + 48 = 64; five slots of 24 bytes end at 136, where the master
    // records begin.
    uint8_t* insertRecord(int slot, int mode = 1) { return record(mode) + 16 + 24 * slot; }
    uint8_t* masterRecord(int slot, int mode = 1) { return record(mode) + 136 + 20 * slot; }

    void setInsert(int slot, const InsertSettings& s, int mode = 1)
    {
        uint8_t* r = insertRecord(slot, mode);
        r[16] = static_cast<uint8_t>(s.type);
        // Control 5 with on set and chain clear packs to 0x45; a control of 64 or more loses its
        // upper bits.
        r[17] = static_cast<uint8_t>((s.control & 0x3F) | (s.on ? 0x40 : 0) | (s.chain ? 0x80 : 0));
        r[20] = static_cast<uint8_t>(s.pan);
        r[21] = static_cast<uint8_t>(s.bus);
        r[22] = static_cast<uint8_t>(s.send1);
        r[23] = static_cast<uint8_t>(s.send2);
    }

    void setMaster(int slot, int type, int on, int control, int mode = 1)
    {
        uint8_t* r = masterRecord(slot, mode);
        r[16] = static_cast<uint8_t>(type);
        r[17] = static_cast<uint8_t>((control & 0x3F) | (on ? 0x40 : 0));
    }

    /** Renders one block; the output is in outputs[0], outputs[1]. */
    void render(int frames = kFrames)
    {
        std::array<float*, 16> in{};
        for (int i = 0; i < 16; ++i) in[i] = inputs[i].data();
        float* out[2] = {outputs[0].data(), outputs[1].data()};
        fx->render(in.data(), out, frames, 0);
    }

    void clearInputs()
    {
        for (auto& buffer : inputs) std::fill(buffer.begin(), buffer.end(), 0.0f);
    }

    // Both records are declared before fx, so they are destroyed after the system that points into
    // them.
    std::vector<uint8_t> program;
    std::vector<uint8_t> combination;
    std::unique_ptr<EffectSystem> fx;
    std::array<std::vector<float>, 16> inputs;
    std::array<std::vector<float>, 2> outputs;
};

} // namespace zorv::vortan::effect::test
