#pragma once

// The effect factory: an effect type number (0..102) to a new effect object of the
// class that implements the type. Used by the effect slot, which builds one object of
// every type while the engine is constructed; nothing is created while audio runs.

#include "effects/framework/FxDsp.h"

#include <cstdint>
#include <memory>

namespace zorv::vortan::effect
{

struct ReverbBlockBuffers;

/** What every effect of one slot is created with. */
struct EffectFactoryContext
{
    float sampleRate = 48000.0f;
    float tempo = 120.0f;
    float* delayMemory = nullptr; // the slot's shared memory of kSlotDelayMemorySize floats
    bool wetOnly = false;         // master slots: the effects add no dry signal
    // Block buffers for the reverbs to use in place of their own: they hold nothing from one
    // process call to the next, and the effects that share them never process at once (the
    // slots of one effect system run one after the other). Null: each reverb keeps its own.
    ReverbBlockBuffers* reverbBuffers = nullptr;
};

/** A new object of the type's class; empty for a type of 103 or more. Only constructs. */
std::shared_ptr<CFxDsp> createEffect(const EffectFactoryContext& context, uint64_t effectType);

/** A new object set to the catalogue defaults and prepared for processing: every
    catalogue parameter written at offset 0, then reset, updateMix, setSampleRate and
    setTempo; because updateMix replaces what the writes derived, the defaults are
    written once more at the end, so the new effect plays as its defaults say. Empty
    for a type of 103 or more. */
std::shared_ptr<CFxDsp> createEffectWithDefaults(const EffectFactoryContext& context, uint64_t effectType);

/** Writes every catalogue default of the type into the effect at offset 0. */
void writeCatalogueDefaults(CFxDsp& effect, uint64_t effectType);

/** True when the type has its own algorithm class (the others are built as the
    pass-through stand-in). */
bool hasEffectAlgorithm(uint64_t effectType);

} // namespace zorv::vortan::effect
