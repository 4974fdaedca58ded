#include "effects/framework/EffectSystem.h"

#include <algorithm>
#include <cstring>

namespace zorv::vortan::effect
{

EffectSystem::EffectSystem() = default;
EffectSystem::~EffectSystem() = default;

void EffectSystem::setParameterAreas(uint8_t* combinationRecord, uint8_t* programBlock)
{
    combinationRecord_ = combinationRecord;
    programBlock_ = programBlock;
}

void EffectSystem::applyMode()
{
    currentMode_ = requestedMode_.load();
    applyCurrentSettings();
}

void EffectSystem::applyCurrentSettings() {}

void EffectSystem::setRoutingParam(int index, int value, int /*sampleTime*/)
{
    index = std::clamp(index, 0, kRoutingParams - 1);
    routing_[index] = value;
}

void EffectSystem::setSlotParam(int slot, int column, int value, int /*sampleTime*/)
{
    slot = std::clamp(slot, 0, kSlotCount - 1);
    column = std::clamp(column, 0, kColumns - 1);
    columnCache_[currentMode_ == 0 ? 0 : 1][slot][column] = value;
}

int EffectSystem::getSlotParamValue(int mode, int slot, int column) const
{
    slot = std::clamp(slot, 0, kSlotCount - 1);
    column = std::clamp(column, 0, kColumns - 1);
    return columnCache_[mode == 0 ? 0 : 1][slot][column];
}

int EffectSystem::getSlotEffectType(int slot) const
{
    slot = std::clamp(slot, 0, 7);
    return slotTypes_[std::min(slot, kSlotCount - 1)];
}

void EffectSystem::render(float* const* inputs, float* const* output, int frames, int /*sampleTime*/)
{
    if (inputs == nullptr || output == nullptr || frames <= 0) return;
    frames = std::min(frames, kMaxFrames);
    for (int side = 0; side < 2; ++side)
    {
        float* out = output[side];
        const float* dry = inputs[14 + side];
        std::memcpy(out, dry, sizeof(float) * static_cast<size_t>(frames));
        // Empty insert slots pass their input on to the main pair.
        for (int slot = 0; slot < kInsertSlots; ++slot)
        {
            const float* in = inputs[2 * slot + side];
            for (int i = 0; i < frames; ++i) out[i] += in[i];
        }
    }
}

void EffectSystem::setTempo(float bpm, int /*sampleTime*/)
{
    tempo_ = bpm;
}

void EffectSystem::handleMidi(uint8_t, uint8_t, uint8_t, int, int) {}
void EffectSystem::resetController(int, int) {}
void EffectSystem::resetAll(int) {}

void EffectSystem::setMasterEffectEnabled(int index, bool on)
{
    if (index == 0 || index == 1) masterEnabled_[index] = on;
}

} // namespace zorv::vortan::effect
