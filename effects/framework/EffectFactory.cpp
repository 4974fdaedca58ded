/*
 * Maps each effect type number to a function that constructs its class, and brings a new effect
 * into a playable state. The maker table is first filled with the pass-through maker and then
 * overwritten type by type, so createEffect can call the entry it finds and hasEffectAlgorithm can
 * recognise the pass-through by its address. createEffectWithDefaults builds on createEffect: it
 * writes the defaults from EffectCatalogue, runs the set-up calls in a fixed order and writes the
 * defaults again.
 */
#include "effects/framework/EffectFactory.h"

#include "effects/chains/ChainTypes.h"
#include "effects/delay_reverb/CFx041Dsp.h"
#include "effects/delay_reverb/CFx042Dsp.h"
#include "effects/delay_reverb/CFx043Dsp.h"
#include "effects/delay_reverb/CFx044Dsp.h"
#include "effects/delay_reverb/CFx045Dsp.h"
#include "effects/delay_reverb/CFx046Dsp.h"
#include "effects/delay_reverb/CFx047Dsp.h"
#include "effects/delay_reverb/CFx048Dsp.h"
#include "effects/delay_reverb/CFx049Dsp.h"
#include "effects/delay_reverb/CFx050Dsp.h"
#include "effects/delay_reverb/CFx051Dsp.h"
#include "effects/delay_reverb/CFx090Dsp.h"
#include "effects/delay_reverb/CFx091Dsp.h"
#include "effects/delay_reverb/CFx092Dsp.h"
#include "effects/delay_reverb/CFx093Dsp.h"
#include "effects/delay_reverb/CFx094Dsp.h"
#include "effects/delay_reverb/CFx095Dsp.h"
#include "effects/delay_reverb/CFx096Dsp.h"
#include "effects/delay_reverb/CFx097Dsp.h"
#include "effects/delay_reverb/CFx098Dsp.h"
#include "effects/delay_reverb/CFx099Dsp.h"
#include "effects/delay_reverb/CFx100Dsp.h"
#include "effects/delay_reverb/CFx101Dsp.h"
#include "effects/delay_reverb/CFx102Dsp.h"
#include "effects/delay_reverb/ReverbAlgorithmTable.h"
#include "effects/delay_reverb/ReverbDsp.h"
#include "effects/delay_reverb/ReverbErDsp.h"
#include "effects/dynamics_mod/CFx000Dsp.h"
#include "effects/dynamics_mod/CFx001Dsp.h"
#include "effects/dynamics_mod/CFx002Dsp.h"
#include "effects/dynamics_mod/CFx003Dsp.h"
#include "effects/dynamics_mod/CFx004Dsp.h"
#include "effects/dynamics_mod/CFx005Dsp.h"
#include "effects/dynamics_mod/CFx006Dsp.h"
#include "effects/dynamics_mod/CFx007Dsp.h"
#include "effects/dynamics_mod/CFx008Dsp.h"
#include "effects/dynamics_mod/CFx009Dsp.h"
#include "effects/dynamics_mod/CFx010Dsp.h"
#include "effects/dynamics_mod/CFx011Dsp.h"
#include "effects/dynamics_mod/CFx012Dsp.h"
#include "effects/dynamics_mod/CFx013Dsp.h"
#include "effects/dynamics_mod/CFx014Dsp.h"
#include "effects/dynamics_mod/CFx015Dsp.h"
#include "effects/dynamics_mod/CFx016Dsp.h"
#include "effects/dynamics_mod/CFx017Dsp.h"
#include "effects/dynamics_mod/CFx018Dsp.h"
#include "effects/dynamics_mod/CFx019Dsp.h"
#include "effects/dynamics_mod/CFx020Dsp.h"
#include "effects/dynamics_mod/CFx021Dsp.h"
#include "effects/dynamics_mod/CFx022Dsp.h"
#include "effects/dynamics_mod/CFx023Dsp.h"
#include "effects/dynamics_mod/CFx024Dsp.h"
#include "effects/dynamics_mod/CFx025Dsp.h"
#include "effects/dynamics_mod/CFx026Dsp.h"
#include "effects/dynamics_mod/CFx027Dsp.h"
#include "effects/dynamics_mod/CFx028Dsp.h"
#include "effects/dynamics_mod/CFx029Dsp.h"
#include "effects/dynamics_mod/CFx030Dsp.h"
#include "effects/dynamics_mod/CFx031Dsp.h"
#include "effects/dynamics_mod/CFx032Dsp.h"
#include "effects/dynamics_mod/CFx033Dsp.h"
#include "effects/dynamics_mod/CFx034Dsp.h"
#include "effects/dynamics_mod/CFx035Dsp.h"
#include "effects/dynamics_mod/CFx036Dsp.h"
#include "effects/dynamics_mod/CFx037Dsp.h"
#include "effects/dynamics_mod/CFx038Dsp.h"
#include "effects/dynamics_mod/CFx039Dsp.h"
#include "effects/dynamics_mod/CFx040Dsp.h"
#include "effects/framework/CFxPassThroughDsp.h"
#include "effects/framework/EffectCatalogue.h"

#include <array>

namespace zorv::vortan::effect
{

namespace
{

using Maker = std::shared_ptr<CFxDsp> (*)(const EffectFactoryContext&, uint64_t);

// The type number is left unnamed because the template argument already fixes the class; it is in
// the signature so that all makers fit one table of Maker pointers. The context's sample rate and
// tempo are not used here, so an effect from createEffect alone has not been given them.
template <class Effect> std::shared_ptr<CFxDsp> make(const EffectFactoryContext& c, uint64_t)
{
    return std::make_shared<Effect>(c.delayMemory, c.wetOnly, kDefaultWriteQueueCapacity);
}

/** Reverb classes take the algorithm table of their type as a fourth argument. */
template <class Effect> std::shared_ptr<CFxDsp> makeReverb(const EffectFactoryContext& c, uint64_t type)
{
    auto effect = std::make_shared<Effect>(c.delayMemory, c.wetOnly, reverbAlgorithmTableForType(type),
                                           kDefaultWriteQueueCapacity);
    // shareBlockBuffers takes a reference, so the null case is settled here by leaving the call
    // out.
    if (c.reverbBuffers != nullptr) effect->shareBlockBuffers(*c.reverbBuffers);
    return effect;
}

// The object is told its type number, since this one class can serve any type.
std::shared_ptr<CFxDsp> makePassThrough(const EffectFactoryContext& c, uint64_t type)
{
    return std::make_shared<CFxPassThroughDsp>(type, c.delayMemory, c.wetOnly, kDefaultWriteQueueCapacity,
                                               reverbAlgorithmTableForType(type));
}

/** The class of every type. A type whose class is not built yet has the stand-in;
    its issue replaces the entry with make<CFxNNNDsp> (makeReverb<reverbDsp> for 052 to
    055, makeReverb<reverbErDsp> for 056 and 057). */
std::array<Maker, kEffectTypeCount> makeTable()
{
    std::array<Maker, kEffectTypeCount> table{};
    // Filling first means no entry is ever null, so createEffect calls through the table without a
    // check. A number left out of the assignments below would give a pass-through effect, not a
    // call through a null pointer.
    table.fill(&makePassThrough);

    // Dynamics, amplifier, equaliser, filter and modulation types, 000 to 040.
    table[0] = &make<CFx000Dsp>;
    // The index is the type number and has to agree with the number in the class name. Any effect
    // class with the right constructor fits any slot, so a wrong index compiles and quietly builds
    // another type's effect.
    table[1] = &make<CFx001Dsp>;
    table[2] = &make<CFx002Dsp>;
    table[3] = &make<CFx003Dsp>;
    table[4] = &make<CFx004Dsp>;
    table[5] = &make<CFx005Dsp>;
    table[6] = &make<CFx006Dsp>;
    table[7] = &make<CFx007Dsp>;
    table[8] = &make<CFx008Dsp>;
    table[9] = &make<CFx009Dsp>;
    table[10] = &make<CFx010Dsp>;
    table[11] = &make<CFx011Dsp>;
    table[12] = &make<CFx012Dsp>;
    table[13] = &make<CFx013Dsp>;
    table[14] = &make<CFx014Dsp>;
    table[15] = &make<CFx015Dsp>;
    table[16] = &make<CFx016Dsp>;
    table[17] = &make<CFx017Dsp>;
    table[18] = &make<CFx018Dsp>;
    table[19] = &make<CFx019Dsp>;
    table[20] = &make<CFx020Dsp>;
    table[21] = &make<CFx021Dsp>;
    table[22] = &make<CFx022Dsp>;
    table[23] = &make<CFx023Dsp>;
    table[24] = &make<CFx024Dsp>;
    table[25] = &make<CFx025Dsp>;
    table[26] = &make<CFx026Dsp>;
    table[27] = &make<CFx027Dsp>;
    table[28] = &make<CFx028Dsp>;
    table[29] = &make<CFx029Dsp>;
    table[30] = &make<CFx030Dsp>;
    table[31] = &make<CFx031Dsp>;
    table[32] = &make<CFx032Dsp>;
    table[33] = &make<CFx033Dsp>;
    table[34] = &make<CFx034Dsp>;
    table[35] = &make<CFx035Dsp>;
    table[36] = &make<CFx036Dsp>;
    table[37] = &make<CFx037Dsp>;
    table[38] = &make<CFx038Dsp>;
    table[39] = &make<CFx039Dsp>;
    table[40] = &make<CFx040Dsp>;

    // Delays, early reflections, reverbs and the special types, 041 to 057 and 090 to 102.
    table[41] = &make<CFx041Dsp>;
    table[42] = &make<CFx042Dsp>;
    table[43] = &make<CFx043Dsp>;
    table[44] = &make<CFx044Dsp>;
    table[45] = &make<CFx045Dsp>;
    table[46] = &make<CFx046Dsp>;
    table[47] = &make<CFx047Dsp>;
    table[48] = &make<CFx048Dsp>;
    table[49] = &make<CFx049Dsp>;
    table[50] = &make<CFx050Dsp>;
    table[51] = &make<CFx051Dsp>;
    table[90] = &make<CFx090Dsp>;
    // Type 91 is assigned further down. The order of these lines does not matter, because after
    // the fill each index is written once.
    table[92] = &make<CFx092Dsp>;
    table[93] = &make<CFx093Dsp>;
    table[94] = &make<CFx094Dsp>;
    table[95] = &make<CFx095Dsp>;
    table[96] = &make<CFx096Dsp>;
    table[97] = &make<CFx097Dsp>;
    table[98] = &make<CFx098Dsp>;
    table[99] = &make<CFx099Dsp>;
    table[100] = &make<CFx100Dsp>;
    table[101] = &make<CFx101Dsp>;
    table[102] = &make<CFx102Dsp>;
    // Types 52 to 55 share one class, as do 56 and 57. The number that createEffect hands to the
    // maker selects the algorithm table, so it must reach makeReverb unchanged.
    for (uint64_t type = 52; type <= 55; ++type) table[type] = &makeReverb<reverbDsp>;
    table[56] = &makeReverb<reverbErDsp>;
    table[57] = &makeReverb<reverbErDsp>;
    table[91] = &make<CFx091Dsp>;

    // Chained types, 058 to 089.
    table[58] = &make<CFx058Dsp>;
    // The chained classes come in through ChainTypes.h instead of a header each. They take the
    // same three constructor arguments as the single effects, so plain make serves them too.
    table[59] = &make<CFx059Dsp>;
    table[60] = &make<CFx060Dsp>;
    table[61] = &make<CFx061Dsp>;
    table[62] = &make<CFx062Dsp>;
    table[63] = &make<CFx063Dsp>;
    table[64] = &make<CFx064Dsp>;
    table[65] = &make<CFx065Dsp>;
    table[66] = &make<CFx066Dsp>;
    table[67] = &make<CFx067Dsp>;
    table[68] = &make<CFx068Dsp>;
    table[69] = &make<CFx069Dsp>;
    table[70] = &make<CFx070Dsp>;
    table[71] = &make<CFx071Dsp>;
    table[72] = &make<CFx072Dsp>;
    table[73] = &make<CFx073Dsp>;
    table[74] = &make<CFx074Dsp>;
    table[75] = &make<CFx075Dsp>;
    table[76] = &make<CFx076Dsp>;
    table[77] = &make<CFx077Dsp>;
    table[78] = &make<CFx078Dsp>;
    table[79] = &make<CFx079Dsp>;
    table[80] = &make<CFx080Dsp>;
    table[81] = &make<CFx081Dsp>;
    table[82] = &make<CFx082Dsp>;
    table[83] = &make<CFx083Dsp>;
    table[84] = &make<CFx084Dsp>;
    table[85] = &make<CFx085Dsp>;
    table[86] = &make<CFx086Dsp>;
    table[87] = &make<CFx087Dsp>;
    table[88] = &make<CFx088Dsp>;
    table[89] = &make<CFx089Dsp>;

    return table;
}

/** Built on first use, so that lookups from other static initialisers find it ready. */
const std::array<Maker, kEffectTypeCount>& makers()
{
    // The language initialises a local static once, even when several threads arrive together;
    // later calls return the same array.
    static const std::array<Maker, kEffectTypeCount> table = makeTable();
    return table;
}

} // namespace

bool hasEffectAlgorithm(uint64_t effectType)
{
    // The size test has to come first, as it keeps the index inside the array. Comparing maker
    // addresses answers the question without constructing an effect.
    return effectType < makers().size() && makers()[effectType] != &makePassThrough;
}

std::shared_ptr<CFxDsp> createEffect(const EffectFactoryContext& context, uint64_t effectType)
{
    // Numbers past the table give an empty pointer, which the caller has to test before use.
    if (effectType >= makers().size()) return {};
    return makers()[effectType](context, effectType);
}

void writeCatalogueDefaults(CFxDsp& effect, uint64_t effectType)
{
    // effectType must be the type the effect was created for. Nothing checks this, and another
    // type's indices and ranges would set the wrong parameters. A type past the end has a count of
    // 0, so nothing is written.
    const uint64_t count = EffectCatalogue::getParamCount(effectType);
    for (uint64_t column = 0; column < count; ++column)
    {
        bool found = false;
        bool hasDsp = false;
        const uint8_t index = EffectCatalogue::dspIndexOfColumn(effectType, column, found, hasDsp);
        // Skips gaps in the column numbers and rows that drive no DSP parameter, whose index 255
        // must not reach setParam.
        if (!found || !hasDsp) continue;
        // These three lookups search by DSP index, not by column. If two columns share an index,
        // both writes therefore use the range and default of the first such row in the table.
        const float minimum = static_cast<float>(EffectCatalogue::getMin(effectType, index));
        const float maximum = static_cast<float>(EffectCatalogue::getMax(effectType, index));
        const float value = static_cast<float>(EffectCatalogue::getDefault(effectType, index));
        // Keeps the division below from dividing by zero; a parameter whose limits are equal or
        // reversed is not written.
        if (!(maximum > minimum)) continue;
        // setParam is given the position within the range: a default of 64 in 0 to 127 becomes 64
        // / 127, about 0.504, and a default at the minimum becomes 0. The position is not clamped,
        // so it stays within 0 to 1 only if the default lies in its range.
        effect.setParam(index, (value - minimum) / (maximum - minimum), 0);
    }
}

std::shared_ptr<CFxDsp> createEffectWithDefaults(const EffectFactoryContext& context, uint64_t effectType)
{
    std::shared_ptr<CFxDsp> effect = createEffect(context, effectType);
    // Reached only for a type past the table, since the makers return a newly made object.
    if (!effect) return effect;
    writeCatalogueDefaults(*effect, effectType);
    effect->reset();
    effect->updateMix();
    // Sample rate and tempo are set before the second round of defaults, so whatever setParam
    // derives from them there uses the context's figures.
    effect->setSampleRate(context.sampleRate);
    effect->setTempo(context.tempo, 0);
    // updateMix installed the class's initial image over what the writes derived.
    writeCatalogueDefaults(*effect, effectType);
    return effect;
}

} // namespace zorv::vortan::effect
