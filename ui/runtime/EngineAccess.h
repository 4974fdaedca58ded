#pragma once

// The engine root behind an editor, for the few controls that show what the engine itself
// holds (controllers, pitch bend, LFO shapes). Null for an editor of another processor; those
// controls then show their rest state.

#include "engine/core/VortanLibrary.h"
#include "plugin/EngineAdapter.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

inline VortanLibrary* engineOf(PluginEditorBase* editor)
{
    auto* product = editor != nullptr ? dynamic_cast<VortanPluginAudioProcessor*>(&editor->getProcessor()) : nullptr;
    return product != nullptr ? &product->getEngine() : nullptr;
}

/** What an engine root shows of the on-screen controllers, on its global MIDI channel. */
struct EngineControllers
{
    float bend = 0.0f;
    int controller1 = 0, controller2 = 0;

    bool operator==(const EngineControllers&) const = default;

    static EngineControllers read(const VortanLibrary* engine)
    {
        if (engine == nullptr) return {};
        const int channel = engine_adapter::getGlobalChannel(*engine);
        return {engine->getPitchBend(channel), engine->getControllerValue(channel, 1),
                engine->getControllerValue(channel, 2)};
    }
};

} // namespace zorv::vortan
