#pragma once

// An open-source SF2 sampler (libfluidsynth) set up as the reference figures run it: reverb
// and chorus off, one core. The idle cases run it with no note; the voice cases play the
// FluidR3 organ on it, a sustained looped sound, beside the same number of our voices.
// Built in only where the library is installed (VORTAN_BENCH_FLUIDSYNTH).

#if VORTAN_BENCH_FLUIDSYNTH

#include <fluidsynth.h>

#include <vector>

namespace zorv::vortan::bench
{

class ReferenceSampler
{
public:
    /** `polyphony` is the sampler's own default unless the case plays more voices; `effects`
        leaves reverb and chorus as they come, as a host keeps the sampler. */
    ReferenceSampler(double rate, int block, int polyphony = 256, bool effects = false)
        : left(static_cast<size_t>(block)), right(left)
    {
        fluid_settings_setnum(settings, "synth.sample-rate", rate);
        fluid_settings_setint(settings, "synth.polyphony", polyphony);
        if (!effects)
        {
            fluid_settings_setint(settings, "synth.reverb.active", 0);
            fluid_settings_setint(settings, "synth.chorus.active", 0);
        }
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        synth = new_fluid_synth(settings);
    }
    ~ReferenceSampler()
    {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
    ReferenceSampler(const ReferenceSampler&) = delete;
    ReferenceSampler& operator=(const ReferenceSampler&) = delete;

    /** Loads FluidR3_GM and holds `notes` keys of the organ (program 19): keys 24 to 87 on
        channels 0, 1, ... (64 a channel, the organ's zones end at key 96), with the
        sampler's linear interpolation or its default (4-point). False without the file. */
    /** Loads FluidR3_GM; false without the file. */
    bool loadSoundFont() { return fluid_synth_sfload(synth, "/usr/share/sounds/sf2/FluidR3_GM.sf2", 1) >= 0; }

    bool playOrgan(int notes, bool linear)
    {
        if (!loadSoundFont()) return false;
        for (int c = 0; c < (notes + 63) / 64; ++c) fluid_synth_program_change(synth, c, 19);
        if (linear) fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_LINEAR);
        for (int i = 0; i < notes; ++i) fluid_synth_noteon(synth, i / 64, 24 + i % 64, 100);
        for (int i = 0; i < 8; ++i) render();
        return true;
    }
    int activeVoices() const { return fluid_synth_get_active_voice_count(synth); }

    void render()
    {
        const int frames = static_cast<int>(left.size());
        fluid_synth_write_float(synth, frames, left.data(), 0, 1, right.data(), 0, 1);
    }

    std::vector<float> left, right;

private:
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
};

} // namespace zorv::vortan::bench

#endif
