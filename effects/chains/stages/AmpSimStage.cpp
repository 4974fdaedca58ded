/*
 * Turns an amplifier type into a full set of filter sections and stages that set as one block,
 * which process in the header reads as its current coefficients.
 */
#include "effects/chains/stages/AmpSimStage.h"

namespace zorv::vortan::effect
{

AmpSimSections AmpSimStage::sectionsOf(int type)
{
    type = std::clamp(type, 0, kAmpSimTypes - 1);
    AmpSimSections s;
    s.preGain = ampSimPreGain(type);
    for (int k = 0; k < kAmpSimSections; ++k)
    {
        // The table counts in units of 1/32768, so an entry of 16384 becomes 0.5.
        const int32_t* n = kAmpSimCoefficients[type][k];
        s.section[k] = {static_cast<float>(n[0]) / 32768.0f, static_cast<float>(n[1]) / 32768.0f,
                        static_cast<float>(n[2]) / 32768.0f, static_cast<float>(n[3]) / 32768.0f,
                        static_cast<float>(n[4]) / 32768.0f};
    }
    return s;
}

AmpSimStage::AmpSimStage()
{
    sections.setAll(sectionsOf(0));
}

float AmpSimStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    if (local != 0) return x;
    // Integer part; NaN or values below 0 give type 0.
    const int type = v > 0.0f ? static_cast<int>(std::min(v, 2.0f)) : 0;
    // The type is within 0 to 2 here: 1.7 gives 1 and 5 gives 2.
    const AmpSimSections s = sectionsOf(type);
    sections.write(fx, sampleOffset, [&s](AmpSimSections& all) { all = s; });
    return x;
}

void AmpSimStage::clear()
{
    // Two input values suffice, because each later section uses the previous one's y1 and y2 as
    // its input history.
    x1 = x2 = 0.0f;
    for (int k = 0; k < kAmpSimSections; ++k) y1[k] = y2[k] = 0.0f;
}

} // namespace zorv::vortan::effect
