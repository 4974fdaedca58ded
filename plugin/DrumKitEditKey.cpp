/*
 * Turns an edit key, a transpose and an octave into one MIDI key, and sets up the parameter that
 * holds the edit key. Both text getters pass through plainValueOf and then currentDrumKey, so a
 * shown name follows the same truncation as the key.
 */
#include "plugin/DrumKitEditKey.h"

#include "engine/params/ValueText.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace
{
/** A plain value as a whole number, truncated toward zero; 0 when it is not finite. */
long truncated(float plain)
{
    // Clamping first matters: casting a float beyond long's range is undefined.
    return std::isfinite(plain) ? static_cast<long>(std::clamp(plain, -1.0e6f, 1.0e6f)) : 0L;
}
} // namespace

int currentDrumKey(float editKey, float transpose, float octave)
{
    // For example 60.9, -0.5 and 1 give 60 + 0 + 12 = 72, and a sum of 130 becomes 127.
    return static_cast<int>(
        std::clamp(truncated(editKey) + truncated(transpose) + 12 * truncated(octave), 0L, 127L));
}

DrumKitEditKeyParameter::DrumKitEditKeyParameter(VortanPluginAudioProcessor* owner, ChangeCallback callback)
    : DSPParameterVortan(owner, std::move(callback))
{
    setEngineIndex(-1);
    setProcessorSide(true);
    setRange(0.0f, 127.0f, 128, 60.0f);
    setFlags(0, false);
    std::vector<ParameterValueText> names;
    // The index is the key, so these 128 names cover every result of currentDrumKey.
    for (int key = 0; key < 128; ++key) names.push_back({noteName(key), false});
    setValueTexts(std::move(names));
}

float DrumKitEditKeyParameter::plainValueOf(float v) const
{
    return convertFrom0to1(std::isnan(v) ? 0.0f : v);
}

float DrumKitEditKeyParameter::getPlainValue() const
{
    return plainValueOf(getValue());
}

juce::String DrumKitEditKeyParameter::getTextForValue(float v) const
{
    const auto& names = getValueTexts();
    return juce::String::fromUTF8(names[static_cast<size_t>(currentDrumKey(plainValueOf(v)))].text.c_str());
}

juce::String DrumKitEditKeyParameter::getCurrentValueText() const
{
    return getTextForValue(getValue());
}

} // namespace zorv::vortan
