#pragma once

#include <cstdint>

namespace zorv::vortan::effect
{

/** One parameter of an effect type: where it lives in the slot's 16-byte packed
    block, which parameter number of the effect object it drives, its range in
    engine units, its column among the slot's 25 column parameters and the rule
    that shows its value as text. */
struct EffectParamDescriptor
{
    uint8_t byteOffset; // first byte (0..15) of the window in the packed block
    uint32_t bitMask;   // bits of the window the parameter owns (bits 0..23)
    uint8_t dspIndex;   // parameter number of the effect object, 255 = drives nothing
    const char* name;   // display name without trailing blanks
    int32_t minimum;
    int32_t maximum;
    int32_t defaultValue;
    uint8_t column;      // 0..24
    int32_t displayKind; // EffectValueFormat, 0..141
};

/** One effect type: "NNN: Name", its descriptor array and the array's length. */
struct EffectTypeEntry
{
    const char* name;
    const EffectParamDescriptor* params;
    int32_t count;
};

inline constexpr int kEffectTypeCount = 103;
inline constexpr uint8_t kNoDspIndex = 255;

/** The static type entries, by range of type numbers. Each range lives in its own
    table source; the catalogue collects them in ascending type order. */
extern const EffectTypeEntry kEffectTypes000to029[30];
extern const EffectTypeEntry kEffectTypes030to040[11];
extern const EffectTypeEntry kEffectTypes041to057[17];
extern const EffectTypeEntry kEffectTypes058to065[8];
extern const EffectTypeEntry kEffectTypes066to077[12];
extern const EffectTypeEntry kEffectTypes078to089[12];
extern const EffectTypeEntry kEffectTypes090to102[13];

} // namespace zorv::vortan::effect
