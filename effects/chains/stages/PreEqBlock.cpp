/*
 * Designs the low and high shelf from two stored gains and hands them to process() as one pair. A
 * change of either gain or of the sample rate redesigns both shelves, while the trim is a plain
 * factor ahead of them and needs no design.
 */
#include "effects/chains/stages/PreEqBlock.h"

namespace zorv::vortan::effect
{

ShelfPair designPreEqShelves(float lowSignedGain, float highSignedGain, float fs)
{
    ShelfPair p;
    // The integer argument picks the shelf type: 0 for the low shelf, 1 for the high one.
    designShelfFromTanDb(lowSignedGain, onePoleAllpassCoeff(500.0f, fs), 0, p.low);
    designShelfFromTanDb(highSignedGain, onePoleAllpassCoeff(1500.0f, fs), 1, p.high);
    return p;
}

PreEqBlock::PreEqBlock()
{
    // Matches the initial lowGain and highGain of 1, so process() has coefficients before the
    // first parameter write.
    shelves.setAll(designPreEqShelves(1.0f, 1.0f, 48000.0f));
}

void PreEqBlock::design(CFxChainDsp& fx, std::size_t sampleOffset)
{
    const ShelfPair p = designPreEqShelves(lowGain, highGain, fx.getSampleRate());
    // Replaces the pair as a whole, so both shelves change at the same offset.
    shelves.write(fx, sampleOffset, [&p](ShelfPair& s) { s = p; });
}

float PreEqBlock::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kTrim:
        fx.pushParamWrite(sampleOffset, &trim, v / 100.0f);
        break;
    case kLowGain:
        lowGain = signedDbToGain(v);
        design(fx, sampleOffset);
        break;
    case kHighGain:
        highGain = signedDbToGain(v);
        design(fx, sampleOffset);
        break;
    default:
        break;
    }
    return x;
}

void PreEqBlock::updateSampleRate(CFxChainDsp& fx)
{
    design(fx, 0);
}

} // namespace zorv::vortan::effect
