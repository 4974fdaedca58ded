/*
 * Turns a parameter offset into a typed field of the pattern's bytes; reading and storing share
 * this lookup, so they agree on the layout.
 */
#include "engine/params/ArpeggioPatternRecord.h"

namespace zorv::vortan
{

namespace
{
constexpr size_t kHeaderFirst = kArpeggioNameSize;
constexpr size_t kStepsFirst = kHeaderFirst + kArpeggioHeaderFieldCount;
} // namespace

TypedField arpeggioPatternFieldAt(size_t parameterOffset) noexcept
{
    // Name offsets and those past the end get codec None; the check also keeps the subtractions
    // below from wrapping.
    if (parameterOffset < kHeaderFirst || parameterOffset >= kArpeggioPatternParameterCount)
        return {{0, 0, 0, 0, FieldCodec::None}, 3};
    if (parameterOffset < kStepsFirst) return kArpeggioHeaderFields[parameterOffset - kHeaderFirst];
    const size_t stepParameter = parameterOffset - kStepsFirst;
    // Steps follow one another, so kStepsFirst + kArpeggioStepFieldCount is step 1, field 0.
    const size_t step = stepParameter / kArpeggioStepFieldCount;
    const TypedField& field = kArpeggioStepFields[stepParameter % kArpeggioStepFieldCount];
    return {rebased(field.field, static_cast<int>(kArpeggioStepOffset + step * kArpeggioStepSize)),
            field.valueType};
}

int readArpeggioPatternParameter(const uint8_t* pattern, size_t parameterOffset) noexcept
{
    // Name characters read as blanks, whatever the pattern holds.
    if (parameterOffset < kHeaderFirst) return ' ';
    return readField(pattern, arpeggioPatternFieldAt(parameterOffset).field);
}

void storeArpeggioPatternParameter(uint8_t* pattern, size_t parameterOffset, int value) noexcept
{
    writeFieldSaturated(pattern, arpeggioPatternFieldAt(parameterOffset).field, value);
}

} // namespace zorv::vortan
