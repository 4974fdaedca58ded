#pragma once

// The drum-kit edit key: the processor-side parameter that holds the key a drum-kit page and
// the drum-sample browser start from, and the one rule that turns its plain value, with
// oscillator 1's transpose and octave, into the key they edit and name.

#include "plugin/DSPParameter.h"

namespace zorv::vortan
{

/** The key a drum kit edits: edit key + transpose + 12 x octave, each plain value truncated
    toward zero first (60.9 is 60, -0.5 is 0; a value that is not finite is 0), clamped to
    the keys 0..127. */
int currentDrumKey(float editKey, float transpose = 0.0f, float octave = 0.0f);

/** One drum-kit edit key (the program's or a timbre's): range 0..127 in 128 steps, default 60,
    processor-side, never stored nor offered to the host. Its plain value is left unstepped;
    what it reads as, the value texts C-1 .. G9 included, is the key currentDrumKey makes of
    it, so a value of 60.9 reads C4 wherever it is shown or resolved. */
class DrumKitEditKeyParameter : public DSPParameterVortan
{
public:
    DrumKitEditKeyParameter(VortanPluginAudioProcessor* owner, ChangeCallback callback);

    /** minValue + range x value, unrounded (0 for a value that is not a number). */
    float getPlainValue() const override;
    /** The name of the key of the value's plain value (noteName: C-1, C4, G9). */
    juce::String getTextForValue(float v) const override;
    juce::String getCurrentValueText() const override;

private:
    float plainValueOf(float v) const;
};

} // namespace zorv::vortan
