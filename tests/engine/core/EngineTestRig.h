#pragma once

// An engine root that sounds: the voice rig's wave memory and tables with its 440 Hz sine
// program in the program edit block, rendered at 48 kHz in host blocks.

#include "VoiceTestRig.h"
#include "engine/core/VortanLibrary.h"
#include "support/EventTap.h"
#include "support/Signal.h"

#include <cstring>
#include <memory>
#include <vector>

namespace voice_test
{

class SoundingEngine
{
public:
    /** A fresh engine root in `mode` (0 combination, 1 program) playing the rig's program. */
    void start(uint8_t mode = 1)
    {
        engine = std::make_unique<VortanLibrary>();
        engine->setWaveData(reinterpret_cast<const uint8_t*>(rig.wave.data()),
                            rig.wave.size() * sizeof(int16_t));
        engine->setHostSampleRate(48000.0f);
        engine->setHostTempo(120.0f);
        engine->setMode(mode);
        std::memcpy(engine->memory().edit.program, rig.program(), kProgramEditBlockSize);
        block(256);
        engine->voiceEngine().setEventTap(&vortan_test::recordTakenEvent, &taken);
    }
    /** One host block into `left` and `right`. */
    void block(int frames = 64)
    {
        left.assign(static_cast<size_t>(frames), 0.0f);
        right = left;
        float* out[2] = {left.data(), right.data()};
        engine->process(nullptr, out, frames);
    }
    /** At least `frames` frames of the left output, in blocks of 512. */
    std::vector<float> play(size_t frames)
    {
        std::vector<float> out;
        while (out.size() < frames)
        {
            block(512);
            out.insert(out.end(), left.begin(), left.end());
        }
        return out;
    }
    /** The pitch of what sounds, from the last 19200 samples of a 24000-sample stretch (0 when silent). */
    double pitch()
    {
        const std::vector<float> sound = play(24000);
        const std::vector<float> tail(sound.end() - 19200, sound.end());
        return vortan_test::peakAbs(tail) > 0.01 ? vortan_test::zeroCrossingFrequency(tail, 48000.0) : 0.0;
    }

    VoiceRig rig;
    std::unique_ptr<VortanLibrary> engine;
    std::vector<vortan_test::TakenEvent> taken;
    std::vector<float> left, right;
};

} // namespace voice_test
