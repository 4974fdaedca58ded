/*
 * Builds the stored bytes of programs, drum kits, arpeggio patterns and combinations from short
 * recipes. For a program, the sample's position and name decide a family and a sound kind; these
 * choose a voicing, an effect plan and a level trim, which the role then bends before everything
 * is written as parameter values. Programs are assembled in an edit block, copied out as a record,
 * and only then given their effects, so that order has to hold. Values pass through the parameter
 * registry's clamping on most paths, and the registry is built before it is used. The sample name
 * tables are shared by all of this and are read by substring, so the spelling and case of a name
 * affect the result.
 */
#include "tools/banks/BankPrograms.h"

#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectParamBlock.h"
#include "engine/core/SampleTables.h"
#include "engine/params/ArpeggioPatternRecord.h"
#include "engine/params/BankNames.h"
#include "engine/params/CombinationRecord.h"
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ParameterRegistry.h"
#include "engine/params/ProgramIndexes.h"
#include "engine/params/ProgramRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace zorv::vortan::banks
{

namespace pi = program_index;

// Multisample directory ---------------------------------------------------------------------------

namespace
{
// Strips the padding from the end only, spaces and zero bytes in any mixture; leading spaces stay.
// Names must pass through here before they are compared or used as map keys, or the padding would
// make equal names differ.
std::string trimmed(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return std::string(s);
}

// Returns a view into the sample table itself, with its padding, so no copy is made here;
// multisampleName() makes the owned, trimmed string. A bank without tables or an index outside it
// throws, which is why callers that want a quiet fallback check the range first.
std::string_view rawName(int sampleBank, int index)
{
    const auto& tables = sampleBankTables();
    const auto info = sampleBankInfo(sampleBank);
    if (!hasSampleTables(sampleBank) || index < 0 || index >= info.multisamples)
        throw std::runtime_error("no multisample " + std::to_string(index) + " in bank " +
                                 std::to_string(sampleBank));
    // Entries have a fixed size, so the index scales directly to a byte offset; the name field
    // begins four bytes into the entry.
    const uint8_t* e = tables[static_cast<size_t>(sampleBank)].multisamples + MultisampleEntry::kSize * index;
    return nameField(e + 4);
}
} // namespace

// Finds the family from the position in the internal bank alone, without looking at the name.
Family familyOfInternal(int i)
{
    // The numbers are exclusive upper bounds in rising order, and the search takes the first one
    // above the index. Index 112 is below 113 and gives Brass, while 113 itself moves on to Choir.
    // The order must stay ascending, or an earlier large bound would swallow the ranges after it.
    static constexpr std::array<std::pair<int, Family>, 15> kRanges = {{
        {25, Family::Piano},
        {50, Family::Organ},
        {75, Family::Mallet},
        {100, Family::Woodwind},
        {113, Family::Brass},
        {123, Family::Choir},
        {133, Family::String},
        {154, Family::Guitar},
        {180, Family::Bass},
        {195, Family::Ethnic},
        {263, Family::SynthWave},
        {310, Family::SingleWave},
        {348, Family::Effect1},
        {388, Family::Effect2},
        {425, Family::DrumWave},
    }};
    for (const auto& [end, family] : kRanges)
        if (i < end) return family;
    // Reached for indexes of 425 and above, which count as drum waves. A negative index does not
    // get here: it is below the first bound and gives Piano, so callers filter out -1 beforehand.
    return Family::DrumWave;
}

std::string multisampleName(int sampleBank, int index)
{
    return trimmed(rawName(sampleBank, index));
}

// Looks up an internal multisample by its full trimmed name and throws when there is none, so a
// misspelt name in a recipe stops the run instead of picking another sound.
int internalMultisample(const std::string& name)
{
    static std::map<std::string, int> byName;
    // The map is filled on the first call and kept for the rest of the run. emplace() leaves an
    // existing key alone, so when two multisamples share a name the lower index is returned.
    if (byName.empty())
        for (int i = 0; i < sampleBankInfo(0).multisamples; ++i) byName.emplace(multisampleName(0, i), i);
    const auto it = byName.find(name);
    if (it == byName.end()) throw std::runtime_error("no internal multisample named " + name);
    return it->second;
}

namespace
{
/** The internal multisample an entry is or varies; -1 when none. */
int internalBase(int sampleBank, int index)
{
    // Internal indexes are handed back unchecked, so a caller that needs a valid one has to test
    // the range itself, as soundKindOf() does.
    if (sampleBank == 0) return index;
    // Expansion entries are named after the internal multisample they vary: its first 13
    // characters and a two-letter tag.
    const std::string name = multisampleName(sampleBank, index);
    // Drops the last three characters, the space and the tag, then trims what is left: "Flute Lo"
    // becomes "Flute". A name of three characters or fewer leaves an empty base.
    const std::string base = trimmed(name.substr(0, name.size() > 3 ? name.size() - 3 : 0));
    // The internal name is cut to 13 characters before comparing, since a longer one could not fit
    // whole in front of the tag. Where several internal names share those 13 characters, the
    // lowest index is taken.
    for (int i = 0; i < sampleBankInfo(0).multisamples; ++i)
        if (trimmed(multisampleName(0, i).substr(0, 13)) == base) return i;
    return -1;
}

// Plain substring search, sensitive to case: "Reed" also matches inside a longer word, and "mute"
// does not match "Mute". The word lists below rely on this, so a new word should be checked
// against the other names it might hit.
bool contains(const std::string& s, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (s.find(w) != std::string::npos) return true;
    return false;
}
} // namespace

// An expansion entry takes the family of the internal multisample it varies. One with no such
// relative is treated as a synth wave, so it still gets a usable voicing.
Family familyOf(int sampleBank, int index)
{
    const int base = internalBase(sampleBank, index);
    return base >= 0 ? familyOfInternal(base) : Family::SynthWave;
}

// Decides how a sound behaves, which is finer than its family: a pizzicato is in the String family
// but is Struck. The result steers the effect plan, the level group and some of the envelopes in
// makeProgram().
SoundKind soundKindOf(int sampleBank, int index)
{
    // The negative bank is tested before the tables are asked about it. The range test is needed
    // here because internalBase() throws for a bad expansion index and passes a bad internal one
    // straight through.
    if (sampleBank < 0 || !hasSampleTables(sampleBank) || index < 0 ||
        index >= sampleBankInfo(sampleBank).multisamples)
        return SoundKind::Synth;
    const int base = internalBase(sampleBank, index);
    if (base < 0) return SoundKind::Synth;
    // The words are looked for in the internal name, not in the expansion's own, so a variant
    // whose name was shortened by its tag is still classed like the sound it comes from.
    const std::string n = multisampleName(0, base);
    switch (familyOfInternal(base))
    {
    case Family::Piano:
        // Must come before the electric piano test: a name with both "Pedal" and "E.Piano" is to
        // count as sustained.
        if (contains(n, {"Pedal"})) return SoundKind::Sustained; // the dampers held off: it rings on
        return contains(n, {"E.Piano", "FM Piano", "Reed Piano", "Clavi"}) ? SoundKind::ElectricPiano
                                                                           : SoundKind::Struck;
    case Family::Organ:
        return contains(n, {"Pipe", "Church", "Accordion", "Musette", "Harmonium", "Reed", "Bandoneon",
                            "Calliope"})
                   ? SoundKind::PipeOrgan
                   : SoundKind::Organ;
    case Family::Mallet:
        return contains(n, {"Sustain", "Church Bell"}) ? SoundKind::Sustained : SoundKind::Struck;
    case Family::String:
        return contains(n, {"Pizzicato"}) ? SoundKind::Struck : SoundKind::Sustained;
    case Family::Guitar:
        // Only guitars that hold their tone are of the Guitar kind and get the amplifier
        // treatment. The rest are Struck and share the decaying envelopes and the struck filter
        // with the pianos.
        return contains(n, {"Overdrive", "Distortion", "Power", "Sustain", "Pedal Steel", "Crunch"})
                   ? SoundKind::Guitar
                   : SoundKind::Struck;
    case Family::Ethnic:
        return SoundKind::Struck;
    case Family::Bass:
        return SoundKind::Bass;
    case Family::Woodwind:
    case Family::Brass:
    case Family::Choir:
        return SoundKind::Sustained;
    case Family::SynthWave:
    case Family::SingleWave:
        return SoundKind::Synth;
    case Family::Effect1:
    case Family::Effect2:
        return SoundKind::Effect;
    case Family::DrumWave:
        return SoundKind::Percussive;
    }
    return SoundKind::Synth;
}

// Maps a sound to the group whose measured loudness levelTrimDb() reads. The kind alone decides,
// except for Sustained, where the family separates strings and ringing pianos or mallets from the
// rest, such as winds and choirs.
LevelGroup levelGroup(SoundKind kind, Family family)
{
    switch (kind)
    {
    case SoundKind::Struck:
        return LevelGroup::Struck;
    case SoundKind::ElectricPiano:
        return LevelGroup::ElectricPiano;
    case SoundKind::Percussive:
        return LevelGroup::Percussive;
    case SoundKind::Guitar:
        return LevelGroup::Guitar;
    case SoundKind::Organ:
        return LevelGroup::Organ;
    case SoundKind::PipeOrgan:
        return LevelGroup::PipeOrgan;
    case SoundKind::Bass:
        return LevelGroup::Bass;
    case SoundKind::Sustained:
        return family == Family::String                                ? LevelGroup::Strings
               : (family == Family::Piano || family == Family::Mallet) ? LevelGroup::Ringing
                                                                       : LevelGroup::Sustained;
    case SoundKind::Synth:
        return LevelGroup::Synth;
    case SoundKind::Effect:
        return LevelGroup::Effect;
    case SoundKind::Drums:
        return LevelGroup::Drums;
    }
    return LevelGroup::Sustained;
}

const char* levelGroupName(LevelGroup group)
{
    // Indexed by the enumerator's value, so the names must stay in the order of LevelGroup. A new
    // group needs its name at the same position here.
    static constexpr std::array<const char*, static_cast<size_t>(LevelGroup::Count)> kNames = {
        "Struck",  "ElectricPiano", "Percussive", "Guitar", "Organ",  "PipeOrgan", "Bass",
        "Strings", "Ringing",       "Sustained",  "Synth",  "Effect", "Drums"};
    // A value beyond the table is brought back to the last entry, so it prints as "Drums" and does
    // not read past the end.
    return kNames[std::min(static_cast<size_t>(group), kNames.size() - 1)];
}

// Effects -----------------------------------------------------------------------------------------

namespace
{
// Effect types.
constexpr int kStereoLimiter = 3, kStereoChorus = 16, kStereoPhaser = 23, kRotarySpeaker = 40,
              kStereoCrossDelay = 44, kBpmDelay = 50, kReverbHall = 52, kSmoothHall = 53, kWetPlate = 54,
              kReverbRoom = 56, kBrightRoom = 57, kAmpSimulation = 1, kOverdriveAmp = 79;

EffectSetting hall(int tenths, int preDelay = 30, int damp = 40)
{
    // The time is given in tenths of a second, so hall(22) asks for 2.2 s. The reverbs here are
    // fully wet; how much of them is heard is left to the plan's sends.
    return {kReverbHall,
            {{"Reverb Time [sec]", tenths},
             {"High Damp [%]", damp},
             {"Pre Delay [msec]", preDelay},
             {"Wet/Dry", 100}}};
}
EffectSetting smoothHall(int tenths, int damp = 30)
{
    return {
        kSmoothHall,
        {{"Reverb Time [sec]", tenths}, {"High Damp [%]", damp}, {"Pre Delay [msec]", 40}, {"Wet/Dry", 100}}};
}
EffectSetting plate(int tenths)
{
    return {kWetPlate, {{"Reverb Time [sec]", tenths}, {"Pre Delay [msec]", 20}, {"Wet/Dry", 100}}};
}
EffectSetting room(int tenths, bool bright = false)
{
    return {bright ? kBrightRoom : kReverbRoom,
            {{"Reverb Time [sec]", tenths}, {"Pre Delay [msec]", 8}, {"Wet/Dry", 100}}};
}
/** A stereo delay in milliseconds, the right side longer, spread wide. */
EffectSetting echo(int leftMs, int rightMs, int feedback)
{
    // The delay times are scaled by ten on the way in: echo(320, 480, 20) stores 3200 and 4800.
    // Both sides share one feedback value.
    return {kStereoCrossDelay,
            {{"L Delay Time [msec]", leftMs * 10},
             {"R Delay Time [msec]", rightMs * 10},
             {"L Feedback", feedback},
             {"R Feedback", feedback},
             {"High Damp [%]", 45},
             {"Low Damp [%]", 20},
             {"Wet/Dry", 100}}};
}
/** An eighth against a dotted eighth of the tempo. */
EffectSetting tempoEcho(int feedback)
{
    return {kBpmDelay,
            {{"L Delay Base Note", 2},
             {"R Delay Base Note", 3},
             {"L Feedback", feedback},
             {"R Feedback", feedback},
             {"High Damp [%]", 40},
             {"Wet/Dry", 100}}};
}
EffectSetting chorus(int depth, int wet, int rate = 40)
{
    return {kStereoChorus, {{"LFO Frequency [Hz]", rate}, {"Depth", depth}, {"Wet/Dry", wet}}};
}
/** The most make-up gain the compressor gives (dB). */
constexpr int kMostMakeUpDb = 24;

/** Compression by threshold: quiet tails keep their level, loud peaks are held down. */
EffectSetting compressor(int threshold, int gain)
{
    // makeProgram() later recognises this effect by its type and raises "Gain Adjust [dB]" by
    // name, so neither the type nor that entry can be changed here alone.
    return {kStereoLimiter,
            {{"Ratio", 25},
             {"Threshold [dB]", threshold},
             {"Attack", 10},
             {"Release", 40},
             {"Gain Adjust [dB]", gain}}};
}

// Fills one slot's parameter block from an effect setting. Parameters the setting does not mention
// take the catalogue's default, so a setting with an empty list, as the rotary speaker has, gives
// the effect as the catalogue defines it.
void storeSlot(uint8_t* slotRecord, const EffectSetting& e)
{
    using effect::EffectCatalogue;
    uint8_t* packed = slotRecord;
    // Clears what the slot held before, so that no bits of a former effect remain in places the
    // new effect's parameters do not cover.
    std::fill(packed, packed + kEffectParamBlockSize, uint8_t{0});
    const auto count = static_cast<int>(EffectCatalogue::getParamCount(static_cast<uint64_t>(e.type)));
    for (int c = 0; c < count; ++c)
    {
        const auto* d =
            EffectCatalogue::findByColumn(static_cast<uint64_t>(e.type), static_cast<uint64_t>(c));
        int value = d->defaultValue;
        // The loop does not stop at a match, so if a setting lists the same name twice the later
        // value counts.
        for (const auto& [name, v] : e.values)
            if (std::string_view(d->name) == name) value = v;
        effect::EffectParamBlock::pack(static_cast<uint64_t>(e.type), static_cast<uint64_t>(c), packed,
                                       value);
    }
    // The loop above passes over names it does not find, so a misspelt parameter would silently
    // leave its default in place. This second pass turns that into an exception. The block has
    // already been written by then, so a caller that catches it must not keep the record.
    for (const auto& [name, v] : e.values)
    {
        bool known = false;
        for (int c = 0; c < count; ++c)
            known = known || std::string_view(EffectCatalogue::findByColumn(static_cast<uint64_t>(e.type),
                                                                            static_cast<uint64_t>(c))
                                                  ->name) == name;
        if (!known)
            throw std::runtime_error(EffectCatalogue::getTypeName(static_cast<uint64_t>(e.type)) +
                                     " has no parameter " + name);
        (void)v;
    }
}

void storeRouting(uint8_t* record, const TypedField& f, size_t base, int value)
{
    // The field describes a position relative to its slot; rebasing moves it to the slot at base.
    // The value is first limited to the range of its type and then written, so a plan value out of
    // range ends at the nearest limit.
    writeFieldSaturated(record, rebased(f.field, static_cast<int>(base)),
                        ParameterRegistry::clampValue(f.valueType, value));
}
} // namespace

// Chooses the effects in two passes: first by kind, with family and name refining it, then by
// role. What a role sets replaces the first pass and the rest survives, so an organ as Lead keeps
// its rotary speaker but gets the plate, the tempo echo and the lead's sends.
EffectPlan effectPlan(SoundKind kind, Family family, Role role, const std::string& n)
{
    EffectPlan p;
    // A starting hall and echo, so that both master slots hold an effect even where a branch sets
    // only one of them. The sends a branch leaves alone keep the defaults of EffectPlan.
    p.reverb = hall(22);
    p.delay = echo(320, 480, 20);
    switch (kind)
    {
    case SoundKind::Struck:
        // The name tests come before the family tests, because clean and muted guitars belong to
        // the Guitar family too and would otherwise all get its dark hall.
        if (contains(n, {"Clean", "Jazz Guitar", "Single Coil", "Jazz Soft", "Gtr Harmonics"}))
        {
            p.insert = contains(n, {"Jazz"}) ? EffectSetting{kAmpSimulation, {{"Amplifier Type", 1}}}
                                             : chorus(35, 30);
            p.reverb = room(14, true);
            p.reverbSend = 40, p.delaySend = 22;
        }
        else if (contains(n, {"Muted", "Mute"}))
        {
            p.insert = compressor(-22, 4);
            p.reverb = room(10, true);
            p.reverbSend = 35, p.delaySend = 15;
        }
        else if (family == Family::Guitar || family == Family::Ethnic)
        {
            // A hall that swallows the highs first, as the strings' own partials fade.
            p.reverb = hall(18, 20, 80);
            p.reverbSend = 30, p.delaySend = 0;
        }
        else if (family == Family::String)
        {
            // Pizzicato: a smooth hall that swallows the highs, so that its reflections add no
            // brightness of their own to a sound this pure at soft strokes.
            p.reverb = smoothHall(24, 80);
            p.reverbSend = 30, p.delaySend = 0;
        }
        else
        {
            // Pianos, mallets and bells: a concert hall.
            p.reverb = hall(24, 25, 80);
            p.reverbSend = 30, p.delaySend = 0;
        }
        break;
    case SoundKind::ElectricPiano:
        p.insert = contains(n, {"Reed", "Bark"})
                       ? EffectSetting{kStereoPhaser, {{"Depth", 40}, {"Wet/Dry", 45}}}
                       : chorus(45, 40, 35);
        p.reverb = plate(18);
        p.reverbSend = 42, p.delaySend = 10;
        break;
    case SoundKind::Guitar:
        // These two hold their tone without an overdriven amplifier, so they get a light chorus.
        // The other guitars share one amplifier, with the drive mode and amount picked by name: a
        // "Crunch" is driven at 30, the others at 45.
        if (contains(n, {"Sustain", "Pedal Steel"}))
            p.insert = chorus(30, 30);
        else
            p.insert = {kOverdriveAmp,
                        {{"Drive Mode", contains(n, {"Distortion", "Power"}) ? 1 : 0},
                         {"Drive", contains(n, {"Crunch"}) ? 30 : 45},
                         {"Amplifier Type", 2}}};
        p.reverb = room(16, true);
        p.delay = tempoEcho(22);
        p.reverbSend = 40, p.delaySend = 28;
        break;
    case SoundKind::Organ:
        // No values are listed, so storeSlot() fills in the catalogue defaults for the rotary
        // speaker.
        p.insert = {kRotarySpeaker, {}};
        p.reverb = room(12);
        p.reverbSend = 38, p.delaySend = 0;
        break;
    case SoundKind::PipeOrgan:
        if (contains(n, {"Pipe", "Church"}))
            p.reverb = smoothHall(34), p.reverbSend = 60;
        else
            p.reverb = room(12), p.reverbSend = 38;
        break;
    case SoundKind::Bass:
        p.insert = compressor(-24, 4);
        p.reverb = room(6);
        p.reverbSend = 12, p.delaySend = 0;
        break;
    case SoundKind::Sustained:
        if (family == Family::Brass)
            p.reverb = plate(20), p.reverbSend = 40;
        else if (family == Family::Woodwind)
            p.reverb = hall(22), p.reverbSend = 42, p.delaySend = 10;
        else
            p.reverb = smoothHall(28), p.reverbSend = 52;
        break;
    case SoundKind::Synth:
    case SoundKind::Effect:
        p.reverb = smoothHall(26);
        p.delay = tempoEcho(30);
        p.insert = chorus(40, 35);
        p.reverbSend = 45, p.delaySend = 22;
        break;
    case SoundKind::Percussive:
        p.insert = compressor(-20, 3);
        p.reverb = room(9);
        p.reverbSend = 28, p.delaySend = 0;
        break;
    case SoundKind::Drums:
        // Kits stay dry, so that every key keeps its own decay; the room is there to send to.
        p.insert = compressor(-20, 3);
        p.reverb = room(8);
        p.reverbSend = 0, p.delaySend = 0;
        break;
    }
    // Runs last so that the role wins over the kind. Natural, Soft, Bright and Motion fall to the
    // default and keep the first pass as it is.
    switch (role)
    {
    case Role::Pad:
        p.insert = chorus(50, 40, 25);
        p.reverb = smoothHall(30);
        p.reverbSend = 58, p.delaySend = 18;
        break;
    case Role::Lead:
        p.reverb = plate(18);
        p.delay = tempoEcho(28);
        p.reverbSend = 32, p.delaySend = 34;
        break;
    case Role::Pluck:
    case Role::Arpeggio:
        // Only the delay and the sends change; a plucked or arpeggiated sound keeps the insert and
        // reverb of its kind.
        p.delay = tempoEcho(32);
        p.reverbSend = 36, p.delaySend = 36;
        break;
    case Role::Bass:
        p.insert = compressor(-24, 4);
        p.reverb = room(6);
        p.reverbSend = 10, p.delaySend = 0;
        break;
    default:
        break;
    }
    return p;
}

// Writes a whole plan into a program record: the insert slots in series, then the two master
// effects with their returns. It overwrites the insert and master slots, including the unused
// ones, so nothing of an earlier plan is left behind.
void storeEffects(uint8_t* record, const EffectPlan& plan)
{
    ParameterRegistry::build();
    // The make-up limiter goes into the second slot, behind the insert, and only then are two
    // slots in use.
    const int used = plan.makeUp.type != 0 ? 2 : 1;
    for (int n = 0; n < kInsertSlotCount; ++n)
    {
        const size_t base = kInsertSlotRecordOffset + kInsertSlotRecordSize * static_cast<size_t>(n);
        const EffectSetting none;
        const EffectSetting& e = n == 0 ? plan.insert : (n == 1 && used == 2 ? plan.makeUp : none);
        // Only the last slot in use feeds the reverb and delay; an earlier one passes its signal
        // to the next. With two in use, slot 0 is on and chained with zero sends, and slot 1 is
        // on, unchained and carries the sends. Were both to send, the signal would reach the
        // reverb twice, once before its make-up gain.
        const bool on = n < used, chained = n + 1 < used, sends = n + 1 == used;
        storeSlot(record + base, e);
        // The order of these values must match kInsertSlotRoutingFields, as the loop below pairs
        // them by position.
        const std::array<int, kInsertSlotFieldCount> routing = {e.type,
                                                                0,
                                                                on ? 1 : 0,
                                                                chained ? 1 : 0,
                                                                64,
                                                                0,
                                                                sends ? plan.reverbSend : 0,
                                                                sends ? plan.delaySend : 0};
        for (size_t f = 0; f < routing.size(); ++f)
            storeRouting(record, kInsertSlotRoutingFields[f], base, routing[f]);
    }
    for (int m = 0; m < kMasterSlotCount; ++m)
    {
        const size_t base = kMasterSlotRecordOffset + kMasterSlotRecordSize * static_cast<size_t>(m);
        // The first master slot takes the reverb and the other one the delay. The order matters
        // because the reverb send and delay send of the insert slots are meant for them in that
        // order.
        const EffectSetting& e = m == 0 ? plan.reverb : plan.delay;
        storeSlot(record + base, e);
        const std::array<int, kMasterSlotFieldCount> routing = {e.type, 0, 1};
        for (size_t f = 0; f < routing.size(); ++f)
            storeRouting(record, kMasterSlotRoutingFields[f], base, routing[f]);
        // The common fields already hold their place in the record, hence the base of 0.
        storeRouting(record, kProgramCommonFields[static_cast<size_t>(m)], 0, 127); // MFX return
    }
    storeRouting(record, kProgramCommonFields[2], 0, plan.chainSignal); // MFX Chain Signal
}

// Copies the effect part of one program record onto another and leaves the rest of the target
// alone. Both pointers must refer to full program records, since the offsets are those of the
// stored layout.
void copyEffects(const uint8_t* from, uint8_t* to)
{
    for (int n = 0; n < kInsertSlotCount; ++n)
    {
        const size_t base = kInsertSlotRecordOffset + kInsertSlotRecordSize * static_cast<size_t>(n);
        // Bytes 18 and 19 of an insert slot are left out on purpose by the two ranges, 0 to 17 and
        // 20 to 23, so the target keeps its own values there.
        std::copy(from + base, from + base + 18, to + base);
        std::copy(from + base + 20, from + base + 24, to + base + 20);
    }
    for (int m = 0; m < kMasterSlotCount; ++m)
    {
        const size_t base = kMasterSlotRecordOffset + kMasterSlotRecordSize * static_cast<size_t>(m);
        std::copy(from + base, from + base + 18, to + base);
    }
    std::copy(from + 176, from + 190, to + 176); // returns, chain, master equaliser
}

// Programs ----------------------------------------------------------------------------------------

namespace
{

/** The program writer's engine hooks as the generator needs them: no voice engine; an
    effect system that takes nothing, but whose presence lets the writer store the slot
    routing, pans, sends and master equaliser (without one it drops them, and a program
    routed through an insert slot would sound hard left); switch assignments are stored as
    the engine stores them. */
class RecordWriter final : public IProgramWriteListener
{
public:
    int getArpeggiatorGateControl() const override { return 0; }
    int getArpeggiatorVelocityControl() const override { return 0; }
    int getKnobValue(int) const override { return 0; }
    int getSlotParamValue(int, int) const override { return 0; }
    int getProgramVolume() const override { return 127; }
    bool hasEffectSystem() const override { return true; }
    void setRoutingParam(int, int) override {}
    void setSlotParam(int, int, int) override {}
    void setArpeggiatorGateControl(int8_t) override {}
    void setArpeggiatorVelocityControl(int8_t) override {}
    void applyTempo() override {}
    void applyArpeggiatorSwitch() override {}
    void updateProgramArpeggiatorResolution() override {}
    void updateProgramArpeggiatorLatch() override {}
    const uint8_t* findArpeggioPattern(int) const override { return nullptr; }
    void refreshProgramCache(size_t, size_t) override {}
    void releaseTimbre(int) override {}
    // The one hook with an effect here: it writes into the record it is given. The other hooks
    // return fixed values or do nothing.
    void setSwitchAssignType(uint8_t* record, int switchIndex, int type) override
    {
        storeSwitchAssignType(record, switchIndex, type);
    }
    void sendSwitchState(int, bool) override {}
    void setKnobValue(int, int) override {}
    void resetController(int) override {}
    void setMasterVolume(int) override {}
    void setProgramVolume(int) override {}
};

// Assembles a program in the larger edit block, through the same writer the engine uses, so that
// packed fields land where the engine expects them. Values go in by parameter index with set() or
// osc(), the name goes in as plain bytes, and record() takes the finished part out.
class ProgramBuilder
{
public:
    ProgramBuilder()
    {
        ParameterRegistry::build();
        // The block starts from zero, then takes the registry's default for each program
        // parameter. The drum kit and pattern ranges are skipped and stay zero, as they have
        // builders of their own below. Whatever makeProgram() does not set therefore holds a
        // default, not a random value.
        block_.fill(0);
        for (size_t i = 0; i < pi::kCount; ++i)
            if (i < pi::kDrumKitFirst || i > pi::kPatternLast)
                set(i, ParameterRegistry::findInfo(i, ParameterSpace::Program).defaultValue);
    }
    void set(size_t index, int value) { writeProgramEditBlock(block_.data(), index, value, writer_); }
    void osc(int o, size_t field, int value)
    {
        set(pi::kOscillatorFirst + pi::kOscillatorStride * o + field, value);
    }
    // Writes the bytes directly, without the parameter writer. Short names are filled up with
    // spaces and longer ones are cut at the field's size, so no terminating zero is stored.
    void name(const std::string& text)
    {
        for (size_t i = 0; i < kProgramNameSize; ++i)
            block_[i] = static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
    }
    ProgramBytes record() const
    {
        ProgramBytes out{};
        // The record is the front part of the edit block; what lies behind it is left out. The
        // result is a copy, so later calls to set() do not change it.
        std::memcpy(out.data(), block_.data(), out.size());
        return out;
    }

private:
    std::array<uint8_t, kProgramEditBlockSize> block_{};
    RecordWriter writer_;
};

// Oscillator field offsets.
constexpr size_t kHiSample = 2, kHiBank = 3, kHiLevel = 4, kLfo1Wave = 14, kLfo1Freq = 16, kLfo1Delay = 18,
                 kLfo1Fade = 19, kLfo2Wave = 27, kLfo2Freq = 29, kOctave = 40, kTune = 42, kPitchLfo1 = 49,
                 kPortamento = 51, kPortamentoTime = 53, kFilterType = 63, kResonance = 65, kCutoff = 71,
                 kKeyTrack = 72, kFilterEg = 77, kFilterVelocity = 78, kFilterLfo1 = 79, kFilterLfo2 = 80,
                 kFilterEgFirst = 101, kAmpLevel = 131, kAmpVelocity = 132, kAmpLfo1 = 135, kAmpEgFirst = 141,
                 kPan = 170;

// The sound of one oscillator in parameter units, before it is written. familyVoicing() changes
// only what a family needs, so the values here are what the others get; makeProgram() and
// applyRole() then adjust it, and the oscillator loop writes it out.
struct Voicing
{
    // Amp EG: start, attack time, attack level, decay time, break level, slope time,
    // sustain, release time (levels 0..99).
    std::array<int, 8> amp{0, 0, 99, 0, 99, 0, 99, 10};
    int ampVelocity = 30;
    int level = 112;
    int cutoff = 80;
    int resonance = 5;
    int keyTrack = 40;
    int filterEg = 0;
    int filterVelocity = 15;
    // Filter EG: start, attack, attack level, decay, break, slope, sustain, release, release level.
    std::array<int, 9> filter{0, 0, 0, 0, 0, 0, 0, 0, 0};
    int lfoWave = 0, lfoFreq = 60, lfoDelay = 0, lfoFade = 0;
    int pitchLfo = 0, filterLfo = 0, ampLfo = 0;
    int lfo2Freq = 20;
    int octave = 0;
    bool mono = false;
    int portamento = 0;
};

/** The filter of a struck or plucked sound: it opens with the stroke, further the harder
    the stroke, and closes over the decay. */
void struckFilter(Voicing& v)
{
    // The filterVelocity of 48 also serves as a mark: applyRole() and makeProgram() take 40 or
    // more to mean a filter of this sort and treat it differently. No family sets that much
    // without this function, and lowering it below 40 would switch those cases off.
    v.cutoff = 38, v.filterEg = 2, v.filterVelocity = 48, v.resonance = 5;
    v.filter = {0, 0, 99, 62, 40, 66, 0, 40, 0};
}

// Gives the starting voicing for a family. In the decaying families the sustain level, the seventh
// amp value, is 0, so a held key dies away; makeProgram() reads the same value again for the
// attributes.
Voicing familyVoicing(Family f)
{
    Voicing v;
    switch (f)
    {
    case Family::Piano:
        // Struck: the level falls some 25 dB in 2 s and the filter closes behind the attack, so
        // the upper partials die first; harder strokes are louder (some 13 dB from velocity
        // 40 to 100) and open the filter further.
        v.amp = {99, 0, 99, 50, 62, 60, 0, 35};
        v.ampVelocity = 66;
        struckFilter(v);
        break;
    case Family::Organ:
        v.amp = {0, 2, 99, 0, 99, 0, 99, 14};
        // Organ keys do not answer to touch, so velocity moves neither the level nor the filter.
        v.ampVelocity = 0, v.cutoff = 88, v.filterVelocity = 0, v.level = 100;
        break;
    case Family::Mallet:
        v.amp = {99, 0, 99, 46, 45, 56, 0, 38};
        v.ampVelocity = 66;
        struckFilter(v);
        break;
    case Family::Woodwind:
        v.amp = {0, 12, 99, 20, 95, 0, 92, 20};
        v.cutoff = 74, v.lfoWave = 6, v.lfoFreq = 62, v.lfoDelay = 55, v.lfoFade = 40, v.pitchLfo = 6;
        break;
    case Family::Brass:
        v.amp = {0, 10, 99, 30, 90, 0, 85, 22};
        v.cutoff = 62, v.filterEg = 35, v.filterVelocity = 30;
        v.filter = {0, 18, 99, 40, 60, 50, 45, 30, 0};
        break;
    case Family::Choir:
        v.amp = {0, 42, 99, 0, 99, 0, 99, 48};
        v.cutoff = 72, v.lfoWave = 0, v.lfoFreq = 30, v.pitchLfo = 3, v.ampVelocity = 15;
        break;
    case Family::String:
        v.amp = {0, 35, 99, 0, 99, 0, 96, 46};
        v.cutoff = 75, v.lfoWave = 6, v.lfoFreq = 58, v.lfoDelay = 45, v.lfoFade = 45, v.pitchLfo = 4;
        break;
    case Family::Guitar:
        v.amp = {99, 0, 99, 46, 55, 58, 0, 28};
        v.ampVelocity = 66;
        struckFilter(v);
        break;
    case Family::Bass:
        v.amp = {99, 0, 99, 55, 85, 70, 70, 14};
        v.ampVelocity = 45, v.cutoff = 66, v.filterEg = 30, v.keyTrack = 20;
        v.filter = {0, 0, 99, 35, 30, 45, 10, 10, 0};
        break;
    case Family::Ethnic:
        v.amp = {99, 0, 99, 46, 50, 58, 0, 32};
        v.ampVelocity = 66;
        struckFilter(v);
        // Has to follow struckFilter(), which sets the cutoff outright: 38 becomes 42.
        v.cutoff += 4;
        break;
    case Family::SynthWave:
        v.amp = {0, 3, 99, 40, 90, 0, 88, 34};
        v.cutoff = 70, v.resonance = 15, v.filterEg = 25;
        v.filter = {0, 5, 99, 45, 40, 50, 30, 30, 0};
        break;
    case Family::SingleWave:
        v.amp = {0, 2, 99, 30, 90, 0, 90, 24};
        v.cutoff = 64, v.resonance = 20, v.filterEg = 35, v.level = 96;
        v.filter = {0, 0, 99, 40, 30, 50, 20, 25, 0};
        break;
    case Family::Effect1:
    case Family::Effect2:
        v.amp = {0, 4, 99, 0, 99, 0, 99, 40};
        v.ampVelocity = 10, v.cutoff = 90;
        break;
    case Family::DrumWave:
        // Hits are short: full level, so that they stand next to the sustained sounds, and
        // struck harder they sound louder (some 13 dB from velocity 40 to 100).
        v.amp = {99, 0, 99, 60, 60, 60, 0, 30};
        v.ampVelocity = 72, v.level = 127, v.cutoff = 99, v.keyTrack = 0;
        break;
    }
    return v;
}

// Reshapes a family voicing for its use in music. Some roles shift the values relative to the
// family and others replace them, so it must run once, after the family and name adjustments; a
// second call would shift the cutoff again.
void applyRole(Voicing& v, Role role)
{
    switch (role)
    {
    case Role::Natural:
    case Role::Arpeggio:
        break;
    case Role::Soft:
        // The floor keeps dark sounds audible: an organ goes from 88 to 66, while a struck sound
        // at 38 would fall to 16 and is held at 30.
        v.cutoff = std::max(30, v.cutoff - 22);
        v.amp[1] = std::max(v.amp[1], 8);
        // Struck sounds already answer strongly; the others a little more than their family.
        v.ampVelocity = v.ampVelocity >= 60 ? std::max(v.ampVelocity, 68) : std::min(99, v.ampVelocity + 10);
        v.level = std::min(v.level, 104);
        break;
    case Role::Bright:
        // A piano's filterVelocity goes from 48 to 60 with its cutoff left at 38. A woodwind takes
        // the other branch: cutoff 74 becomes 88 and filterVelocity 15 becomes 30.
        if (v.filterVelocity >= 40)
            // A struck filter: the stroke opens it further, so that the hard strokes brighten
            // and the soft ones keep it closed over the upper partials (a higher cutoff lets
            // them through at every stroke, and the stroke no longer brightens the sound).
            v.filterVelocity += 12;
        else
            v.cutoff = std::min(99, v.cutoff + 14), v.filterVelocity = std::min(99, v.filterVelocity + 15);
        break;
    case Role::Pad:
        v.amp = {0, 55, 99, 0, 99, 0, 99, 56};
        // The floor can also raise the cutoff: a struck sound at 38 ends at 45, since its new slow
        // envelope has no bright attack to open the filter. A synth wave goes from 70 to 62.
        v.cutoff = std::max(45, v.cutoff - 8);
        v.lfoWave = 0, v.lfoFreq = 22, v.filterLfo = 12, v.pitchLfo = 2;
        break;
    case Role::Lead:
        v.amp = {0, 1, 99, 20, 95, 0, 95, 18};
        // The mono flag later sets key assign and legato in makeProgram(), and a portamento time
        // above zero turns the portamento switch on.
        v.mono = true, v.portamento = 18;
        v.cutoff = std::min(99, v.cutoff + 6), v.resonance = 18;
        v.lfoWave = 6, v.lfoFreq = 64, v.lfoDelay = 50, v.lfoFade = 40, v.pitchLfo = 8;
        break;
    case Role::Pluck:
        v.amp = {99, 0, 99, 48, 40, 55, 0, 28};
        v.filterEg = 55, v.cutoff = std::max(35, v.cutoff - 20), v.resonance = 22;
        v.filter = {0, 0, 99, 38, 20, 45, 0, 20, 0};
        break;
    case Role::Motion:
        v.amp = {0, 20, 99, 0, 99, 0, 99, 45};
        v.lfoWave = 0, v.lfoFreq = 40, v.filterLfo = 35, v.resonance = 30, v.cutoff = 60;
        break;
    case Role::Bass:
        v.amp = {99, 0, 99, 50, 85, 70, 75, 12};
        // The octave set here holds only while the recipe gives none, as makeProgram() applies the
        // recipe's octave afterwards.
        v.octave = -1, v.cutoff = 58, v.filterEg = 40, v.resonance = 18, v.keyTrack = 20;
        v.filter = {0, 0, 99, 32, 25, 45, 10, 10, 0};
        v.mono = true;
        break;
    }
}

// Picks the category for a recipe that names none. Lead, Motion, Arpeggio and Bass decide it
// whatever the sample is; Pad and Pluck count only for synth waves, so a string pad stays under
// strings.
int defaultCategory(Family f, Role role, const std::string& name)
{
    if (role == Role::Lead) return kLeadSynth;
    if (role == Role::Motion) return kMotionSynth;
    if (role == Role::Arpeggio) return kHitArpeggio;
    if (role == Role::Bass) return kBass;
    switch (f)
    {
    case Family::Piano:
        return kKeyboard;
    case Family::Organ:
        return kOrgan;
    case Family::Mallet:
        return kBellMallet;
    case Family::Woodwind:
        return kWoodwind;
    case Family::Brass:
        return kBrass;
    case Family::Choir:
        return kVocalAiry;
    case Family::String:
        return kStrings;
    case Family::Guitar:
    case Family::Ethnic:
        return kGuitarPlucked;
    case Family::Bass:
        return kBass;
    case Family::SynthWave:
    case Family::SingleWave:
        if (role == Role::Pad) return kSlowSynth;
        if (role == Role::Pluck) return kFastSynth;
        // The words are tried in this order and the first hit decides, so a name with both "Lead"
        // and "Reso" becomes a lead. With no hit, single waves are filed as leads and the other
        // synth waves as slow synths.
        if (name.find("Lead") != std::string::npos) return kLeadSynth;
        if (name.find("Acid") != std::string::npos || name.find("Reso") != std::string::npos)
            return kMotionSynth;
        if (name.find("Pluck") != std::string::npos || name.find("Stab") != std::string::npos ||
            name.find("Blip") != std::string::npos || name.find("Brass") != std::string::npos)
            return kFastSynth;
        return f == Family::SingleWave ? kLeadSynth : kSlowSynth;
    case Family::Effect1:
    case Family::Effect2:
        return kSoundEffect;
    case Family::DrumWave:
        return kHitArpeggio;
    }
    return kKeyboard;
}

// Gives the last of the browser attributes, from 1 to 4. The family sets the usual answer and the
// words name the exceptions, again by case-sensitive substring.
int typeOf(Family f, const std::string& n)
{
    constexpr int acoustic = 1, electric = 2, ethnic = 3, synth = 4;
    switch (f)
    {
    case Family::Piano:
        return contains(n, {"E.P", "FM", "Clavi", "Reed P", "Toy"}) ? electric : acoustic;
    case Family::Organ:
        return contains(n, {"Pipe", "Church", "Accordion", "Musette", "Harmonium", "Reed", "Bandoneon",
                            "Calliope"})
                   ? acoustic
                   : electric;
    case Family::Mallet:
        // Tested before the ethnic words, so an electronic version of such an instrument still
        // counts as a synth sound.
        if (contains(n, {"FM", "DX", "E.Bell"})) return synth;
        return contains(n, {"Kalimba", "Steel", "Gamelan", "Mbira"}) ? ethnic : acoustic;
    case Family::Woodwind:
        return contains(n, {"Shakuhachi", "Pan", "Bagpipe", "Bamboo", "Ocarina"}) ? ethnic : acoustic;
    case Family::Brass:
    case Family::Choir:
    case Family::String:
        return acoustic;
    case Family::Guitar:
        return contains(n, {"Nylon", "Steel", "12 Str", "Folk", "Classic"}) ? acoustic : electric;
    case Family::Bass:
        if (contains(n, {"Acoustic", "Upright"})) return acoustic;
        return contains(n, {"Finger", "Pick", "Slap", "Fretless"}) ? electric : synth;
    case Family::Ethnic:
        return contains(n, {"Harp", "Mandolin", "Ukulele", "Lute"}) ? acoustic : ethnic;
    case Family::DrumWave:
        return contains(n, {"808", "909", "E.Tom", "Dist"}) ? synth : acoustic;
    default:
        return synth;
    }
}

// The measured loudness: kGroupLoudness and kMultisampleOffsets.
#include "tools/banks/MeasuredLevels.inc"

/** How much louder or quieter than its level group the natural program of an internal
    multisample plays (dB). */
double measuredOffsetDb(int internalIndex)
{
    static const std::map<std::string, double> kOffsets(std::begin(kMultisampleOffsets),
                                                        std::end(kMultisampleOffsets));
    // No internal relative means no measurement of its own. An offset of 0 then leaves the
    // loudness of its group as the estimate, as it does for a name that the table lacks.
    if (internalIndex < 0) return 0;
    const auto it = kOffsets.find(multisampleName(0, internalIndex));
    return it == kOffsets.end() ? 0.0 : it->second;
}

/** Decibels that bring a program to a common loudness (about -31.5 LUFS over the survey's
    phrase), from the loudness its level group and its multisample measured. */
double levelTrimDb(SoundKind kind, Family family, Role role, bool layered, int base)
{
    constexpr double kTarget = -31.5;
    // The Bass role moves any sound into the bass group, because it replaces the envelope, filter
    // and effects that its own group was measured with.
    const LevelGroup group = role == Role::Bass ? LevelGroup::Bass : levelGroup(kind, family);
    // If group and offset add up to -25.5, the trim is -31.5 + 25.5 = -6 dB; if they add up to
    // -35, it is +3.5 dB.
    double measured = kGroupLoudness[static_cast<size_t>(group)] + measuredOffsetDb(base);
    // A quiet struck sound measured at -35 counts as -26.5 once layered, so it is turned down by 5
    // dB and not raised by 3.5. The role corrections come after this floor and can still move the
    // result below it.
    if (layered) measured = std::max(measured, -26.5); // the layer sustains under it
    if (role == Role::Pad) measured += 1.0;
    if (role == Role::Lead) measured -= 6.5; // mono: one voice of the phrase's chord sounds
    return kTarget - measured;
}

} // namespace

// Turns a recipe into a finished record with its category, level gain and browser attributes. The
// steps depend on each other: the voicing must be settled before the level is worked out, the
// level may still alter the effects, and the effects go in after the record has been copied out of
// the builder.
ProgramResult makeProgram(const ProgramRecipe& recipe)
{
    ProgramBuilder b;
    ProgramResult result;
    const Family family = familyOf(recipe.sampleBank, recipe.sample);
    Voicing v = familyVoicing(family);
    const SoundKind kind =
        recipe.drumKit >= 0 ? SoundKind::Drums : soundKindOf(recipe.sampleBank, recipe.sample);
    // A drum program has no multisample name. The empty string matches none of the words looked
    // for below, so the name rules do not touch it.
    const std::string sampleName =
        recipe.drumKit >= 0 ? "" : multisampleName(recipe.sampleBank, recipe.sample);
    if (kind == SoundKind::Struck && family == Family::String)
    {
        // Pizzicato: a short pluck.
        v.amp = {99, 0, 99, 38, 35, 46, 0, 24};
        v.ampVelocity = 66;
        struckFilter(v);
    }
    // Testing the kind as well keeps this from muted brass, which is Sustained and must go on
    // sounding while the key is held.
    if (kind == SoundKind::Struck && contains(sampleName, {"Mute"}))
        v.amp = {99, 0, 99, 32, 30, 40, 0, 16}; // palm-muted strings stop soon
    // The sampled clean electric guitars already play much softer at soft strokes.
    if (kind == SoundKind::Struck && contains(sampleName, {"Clean", "Single Coil"})) v.ampVelocity = 40;
    applyRole(v, recipe.role);
    // Zero means that the recipe does not ask for an octave, so the -1 of the Bass role stays. A
    // nonzero value replaces it and is not added to it.
    if (recipe.octave != 0) v.octave = recipe.octave;
    // An expansion's "Lo" variant plays its zones an octave below their keys, so its partials
    // stand an octave below those of the multisample it varies while the struck filter still
    // opens for the keys: it would let the partials through at soft strokes and hard alike.
    // Its filter starts further closed, so that the harder stroke still opens it over them.
    if (brightensWithVelocity(kind) && v.filterVelocity >= 40 && recipe.sampleBank != 0 &&
        sampleName.size() > 3 && sampleName.compare(sampleName.size() - 3, 3, " Lo") == 0)
        v.cutoff = std::max(14, v.cutoff - 8);

    if (recipe.drumKit >= 0)
    {
        // A drum program: every key plays its kit sample; the kit sets levels and pans.
        b.set(pi::kOscillatorMode, kOscillatorModeDrums);
        // In this mode the sample field carries the number of the kit, not a multisample, so no
        // sample bank is set.
        b.osc(0, kHiSample, recipe.drumKit);
        // Throws away the family voicing together with what the role did to it, mono and octave
        // included. The role still counts for the effects and the trim, which are worked out from
        // the recipe.
        v = Voicing{};
        v.amp = {99, 0, 99, 0, 99, 0, 99, 40};
        v.cutoff = 99, v.keyTrack = 0, v.ampVelocity = 70, v.filterVelocity = 0;
    }
    else
    {
        // Mode 1 plays both oscillators at once and 0 only the first. The test must agree with the
        // count of oscillators below, which decides how many are written.
        b.set(pi::kOscillatorMode, recipe.layerSample >= 0 ? 1 : 0);
        b.osc(0, kHiBank, recipe.sampleBank);
        b.osc(0, kHiSample, recipe.sample);
        if (recipe.layerSample >= 0)
        {
            b.osc(1, kHiBank, recipe.layerBank);
            b.osc(1, kHiSample, recipe.layerSample);
        }
    }
    if (v.mono)
    {
        b.set(pi::kOscillatorMode + 1, 1); // Key Assign: Mono
        b.set(pi::kOscillatorMode + 2, 1); // Legato
    }
    const int oscillators = recipe.layerSample >= 0 ? 2 : 1;
    // Level: the program is set to a common loudness from what its kind measures.
    EffectPlan effects = effectPlan(kind, family, recipe.role, sampleName);
    if (recipe.dry)
    {
        // No effect at all: the sound leaves as it is played, and no slot runs.
        effects = {};
    }
    // A kit gets -1 as its base, so only the loudness of its group is used.
    const double trim =
        levelTrimDb(kind, family, recipe.role, oscillators == 2,
                    recipe.drumKit >= 0 ? -1 : internalBase(recipe.sampleBank, recipe.sample));
    double layerGain = 1.0;
    {
        const double gain = std::pow(10.0, trim / 20.0);
        // Turns the trim into an amp level that may lie above the range. With a level of 112 and a
        // trim of +6 dB the gain is 1.995 and the wanted level 223. The unclamped value is kept
        // because the excess over 127 is needed below.
        const int wanted = static_cast<int>(std::lround(v.level * gain));
        // The layer may rise only as far as the first oscillator can, or the balance between them
        // would shift once that one reaches 127. In the example the factor is 127 / 112 = 1.134,
        // not 1.995.
        layerGain = std::min(gain, 127.0 / v.level);
        const int own = v.level;
        v.level = std::clamp(wanted, 1, 127);
        // Reports the gain that was really given after clamping, about 1.1 dB in the example; the
        // part the limiter supplies is added below.
        result.levelGainDb = 20.0 * std::log10(double(v.level) / own);
        // What the amplifier cannot give, the insert compressor's make-up gain does. A sound
        // without a compressor gets a limiter that only lifts it (its threshold sits above
        // anything the sound reaches): as its insert, or chained after the insert it has.
        const double rest = 20.0 * std::log10(std::max(1.0, double(wanted) / 127.0));
        // Half a decibel is the least that rounds to a whole step of gain, so anything smaller is
        // let go. An empty insert takes the limiter itself; an occupied one leaves it to the
        // second slot.
        if (rest > 0.5 && effects.insert.type != kStereoLimiter && !recipe.dry)
            (effects.insert.type == 0 ? effects.insert : effects.makeUp) = compressor(0, 0);
        EffectSetting& limiter = effects.insert.type == kStereoLimiter ? effects.insert : effects.makeUp;
        // The type is tested again because the chosen setting may be empty, as it is for a dry
        // program, which stays without make-up gain.
        if (rest > 0.5 && limiter.type == kStereoLimiter)
            for (auto& [param, value] : limiter.values)
                if (std::string_view(param) == "Gain Adjust [dB]")
                {
                    // The gain the compressor already had is kept and raised: a bass with 4 dB
                    // that lacks 4.9 dB ends at 9. The limit can cut this short, for example 4
                    // plus 22 stops at 24, and then only the 20 dB really added are counted.
                    const int lifted = std::min(kMostMakeUpDb, value + static_cast<int>(std::lround(rest)));
                    result.levelGainDb += lifted - value;
                    value = lifted;
                }
    }
    for (int o = 0; o < oscillators; ++o)
    {
        Voicing w = v;
        if (o == 1)
        {
            // The layer: its own family's envelope under the first oscillator's character.
            w = familyVoicing(familyOf(recipe.layerBank, recipe.layerSample));
            // Starts at 92, below the usual 112 of the first oscillator, and follows the same
            // gain. With the factor of 1.134 it becomes 104.
            w.level = std::clamp(static_cast<int>(std::lround(92 * layerGain)), 1, 127);
            w.octave = v.octave;
        }
        // The sample plays at full level, so the loudness worked out above is set in one place
        // only, the amp level.
        b.osc(o, kHiLevel, 127);
        b.osc(o, kOctave, w.octave);
        // A small offset for the layer, so that two similar waves do not run in exact unison.
        b.osc(o, kTune, o == 1 ? 4 : 0);
        b.osc(o, kPitchLfo1, w.pitchLfo);
        b.osc(o, kPortamento, w.portamento > 0 ? 1 : 0);
        b.osc(o, kPortamentoTime, w.portamento);
        b.osc(o, kFilterType, 0);
        b.osc(o, kResonance, w.resonance);
        b.osc(o, kCutoff, w.cutoff);
        b.osc(o, kKeyTrack, w.keyTrack);
        b.osc(o, kFilterEg, w.filterEg);
        b.osc(o, kFilterVelocity, w.filterVelocity);
        b.osc(o, kFilterLfo1, w.filterLfo);
        b.osc(o, kFilterLfo2, 0);
        for (size_t i = 0; i < w.filter.size(); ++i) b.osc(o, kFilterEgFirst + i, w.filter[i]);
        b.osc(o, kAmpLevel, w.level);
        b.osc(o, kAmpVelocity, w.ampVelocity);
        b.osc(o, kAmpLfo1, w.ampLfo);
        for (size_t i = 0; i < w.amp.size(); ++i) b.osc(o, kAmpEgFirst + i, w.amp[i]);
        b.osc(o, kLfo1Wave, w.lfoWave);
        b.osc(o, kLfo1Freq, w.lfoFreq);
        b.osc(o, kLfo1Delay, w.lfoDelay);
        b.osc(o, kLfo1Fade, w.lfoFade);
        b.osc(o, kLfo2Wave, 6);
        b.osc(o, kLfo2Freq, w.lfo2Freq);
        // A layered pair is spread evenly, 12 to either side of the middle value of 64; a single
        // oscillator stays in the middle.
        b.osc(o, kPan, oscillators == 2 ? (o == 0 ? 52 : 76) : 64);
    }
    if (recipe.pattern >= 0)
    {
        // The pattern is ready; the player switches the arpeggiator on.
        b.set(pi::kArpeggiatorSwitch, 0);
        b.set(pi::kArpeggiatorPattern, recipe.pattern);
        b.set(pi::kArpeggiatorResolution, 3);       // eighths
        b.set(pi::kArpeggiatorGateControl + 7, 70); // Arpeggiator Gate
    }

    // Limits the name to 16 characters; the builder fills up shorter ones with spaces.
    const std::string name = recipe.name.substr(0, 16);
    // A category from the recipe has priority, and 0 is a valid one, so only a negative number
    // means that none was given. The default is found from the name of the sample, not that of the
    // program.
    result.category = recipe.category >= 0
                          ? recipe.category
                          : (recipe.drumKit >= 0 ? kDrums : defaultCategory(family, recipe.role, sampleName));
    b.set(pi::kOscillatorMode + 8, result.category); // Common Category
    b.name(name);
    result.record = b.record();
    // Works on the copied record, not on the builder, so taking a new record from the builder
    // after this would lose the effects.
    storeEffects(result.record.data(), effects);

    // The characters the browsers filter by.
    Attributes& a = result.attributes;
    // The attributes are read from the final voicing of the first oscillator; a layer does not
    // count. Here 1 marks an open filter and 2 a dark one: an organ at 88 gives 1, a natural piano
    // at 38 gives 2 and a woodwind at 74 gives 0.
    a[0] = static_cast<int8_t>(v.cutoff >= 82 ? 1 : (v.cutoff <= 55 ? 2 : 0));
    // Short attacks give 1 and slow ones 2. The Soft role's attack of 8 still counts as short,
    // brass at 10 is neither, and strings at 35 are just slow.
    a[1] = static_cast<int8_t>(v.amp[1] <= 8 ? 1 : (v.amp[1] >= 35 ? 2 : 0));
    a[2] = static_cast<int8_t>(v.mono ? 1 : 2);
    // A sustain of 0 means that the sound dies away under a held key. The value 2 needs a high
    // sustain and no decay time, so strings at 96 qualify and a woodwind at 92 with a decay does
    // not.
    a[3] = static_cast<int8_t>(v.amp[6] == 0 ? 1 : (v.amp[6] >= 95 && v.amp[3] == 0 ? 2 : 0));
    // Vibrato is tested first, so a sound with both movements is listed under vibrato: a woodwind
    // in the Motion role keeps its pitchLfo of 6 and gives 1, while a synth wave in that role
    // gives 2.
    a[4] = static_cast<int8_t>(v.pitchLfo >= 6 ? 1 : (v.filterLfo >= 20 ? 2 : 0));
    a[5] = static_cast<int8_t>(recipe.pattern >= 0 ? 1 : 0);
    a[6] = static_cast<int8_t>(recipe.drumKit >= 0 ? 1 : typeOf(family, sampleName));
    return result;
}

// Drum kits ---------------------------------------------------------------------------------------

namespace
{
// Reads the internal bank only. An index outside it gives an empty name and no exception, so a kit
// key that points to no internal sample simply matches no swap.
std::string drumName(int index)
{
    const auto& tables = sampleBankTables();
    if (index < 0 || index >= sampleBankInfo(0).drumSamples) return {};
    return trimmed(nameField(tables[0].drumSamples + DrumSampleEntry::kSize * index + 4));
}

// The counterpart of drumName(), with a map filled on first use in which the first of equal names
// stays. An unknown name gives -1, unlike internalMultisample(), so that a kit can keep the sample
// it has.
int drumIndex(const std::string& name)
{
    static std::map<std::string, int> byName;
    if (byName.empty())
        for (int i = 0; i < sampleBankInfo(0).drumSamples; ++i) byName.emplace(drumName(i), i);
    const auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
}

// Replaces a drum whose name begins with the prefix. Within a style the first fitting entry is
// used, so a longer prefix has to stand before a shorter one that it contains.
struct Swap
{
    const char* prefix;
    const char* replacement;
};

struct KitStyle
{
    std::vector<Swap> swaps;
    int tune;  // cents on every key
    int level; // added to every key's level
};

// Returns the changes a style makes to the factory kit. A number outside the table is moved to its
// first or last style.
const KitStyle& kitStyle(int style)
{
    // The position in this table is the style number that kitStyleFor() returns, so 12 is the set
    // with congas and 13 the one with tablas. Inserting a style in the middle would change what
    // the numbers in its word list mean.
    static const std::array<KitStyle, kKitStyleCount> kStyles = {{
        {{}, 0, 0}, // the factory key table as it stands
        {{{"Kick", "Kick Room"},
          {"Snare", "Snare Room"},
          {"Tom Lo", "Tom Lo Room"},
          {"Tom Mid", "Tom Mid Room"},
          {"Tom Hi", "Tom Hi Room"}},
         0,
         0},
        {{{"Kick", "Kick Punch"}, {"Snare", "Snare Rock"}, {"Tom Floor", "Tom Floor Lo"}}, -10, 2},
        {{{"Kick", "Kick Dist Light"},
          {"Snare", "Snare Lo-Fi A"},
          {"Tom", "E.Tom Mid"},
          {"Hat Closed", "Hat Closed Crisp"}},
         0,
         0},
        {{{"Kick", "Kick 808 Long"},
          {"Snare", "Snare 808 Long"},
          {"Hat Closed", "Hat 808 Closed"},
          {"Hat Open", "Hat 808 Open A"},
          {"Clap", "Clap 808 Short"},
          {"Tom", "Tom 808 Lo"},
          {"Cowbell", "Cowbell 808 A"}},
         0,
         0},
        {{{"Kick", "Kick Soft Jazz"}, {"Snare", "Snare Jazz"}, {"Ride", "Ride Bell"}}, 0, -4},
        {{{"Kick", "Kick Soft Felt"}, {"Snare", "Snare Air Wide"}, {"Hat Closed", "Hat Closed Soft"}}, 0, -6},
        {{{"Kick", "Timpani Hit"},
          {"Snare", "Snare Ring Long"},
          {"Crash", "Crash Heavy"},
          {"Tom", "Timpani Roll"}},
         0,
         0},
        {{{"Kick", "Kick 909 Mid"}, {"Snare", "Snare 909 Short"}, {"Clap", "Clap 909 Short"}}, 0, 0},
        {{{"Kick", "Kick Boom"}, {"Snare", "Snare Lo-Fi B"}, {"Hat Closed", "Hat Closed Dark"}}, -20, 0},
        {{{"Kick", "Kick Hard"}, {"Snare", "Snare Hard"}, {"Crash", "Crash Bright"}}, 0, 3},
        {{{"Kick", "Kick Lo-Fi"}, {"Snare", "Snare Lo-Fi A"}, {"Hat Closed", "Hat Closed Lite"}}, 15, 0},
        {{{"Tom", "Conga Lo Open"}, {"Snare", "Bongo Hi Open"}, {"Kick", "Surdo Open"}}, 0, 0},
        {{{"Tom", "Tabla Na"}, {"Snare", "Djembe Tone"}, {"Kick", "Taiko Hit"}}, 0, 0},
        {{{"Kick", "Kick 808 Sub"}, {"Snare", "Snare 808 Short"}, {"Hat Closed", "Hat 808 Tight"}}, 0, 0},
        {{{"Kick", "Kick 909 Long"}, {"Snare", "Snare 909 Long"}, {"Clap", "Clap 909 Long"}}, 25, 0},
    }};
    return kStyles[static_cast<size_t>(std::clamp(style, 0, kKitStyleCount - 1))];
}

void storeClamped(uint8_t* kit, size_t offset, int value)
{
    // The limits depend on what the field at this offset holds, so one function serves samples,
    // levels and tunings alike.
    const TypedField f = drumKitFieldAt(offset);
    storeDrumKitParameter(kit, offset, ParameterRegistry::clampValue(f.valueType, value));
}
} // namespace

// Guesses a style from the words in a kit's name and falls back to the given number. The search is
// sensitive to case, which is why some words are listed in two spellings.
int kitStyleFor(const std::string& name, int fallback)
{
    struct Word
    {
        const char* text;
        int style;
    };
    // First match wins: the words that call for skins come before the drum-kit words.
    static constexpr std::array<Word, 52> kWords = {{
        {"Perc", 12},
        {"Ethnic", 13},
        {"Orch", 7},
        {"ORCH", 7},
        {"Brush", 6},
        {"BRUSH", 6},
        {"Jaz", 5},
        {"JAZZ", 5},
        {"Lounge", 5},
        {"Feelin", 5},
        {"Cool Down", 6},
        {"808", 14},
        {"ANALOG", 4},
        {"House", 4},
        {"Hus ", 4},
        {"909", 15},
        {"TekNo", 8},
        {"Techno", 8},
        {"Trance", 8},
        {"Pumpin", 8},
        {"Hard", 10},
        {"Grand Slam", 10},
        {"Wild Soul", 10},
        {"POWER", 2},
        {"Big Pop", 2},
        {"Hit Parade", 2},
        {"Hip", 9},
        {"RnB", 9},
        {"PhatBoy", 9},
        {"Street", 9},
        {"Night", 9},
        {"DnB", 3},
        {"Drum'n'Bass", 3},
        {"Hyper DB", 3},
        {"Nu Trix", 3},
        {"Processed", 3},
        {"ELECTRONIC", 3},
        {"Psycho", 3},
        {"Xtreme", 3},
        {"Tricky", 11},
        {"Sampler", 11},
        {"Beat Box", 11},
        {"StinkyDOG", 11},
        {"ROOM", 1},
        {"Floor", 1},
        {"Standard Kit 2", 1},
        {"Std Drum Kit 2", 1},
        {"BD&SD Catalog 1", 10},
        {"BD&SD Catalog 2", 2},
        {"Standard", 0},
        {"STANDARD", 0},
        {"Std Drum Kit", 0},
    }};
    // The order of the table settles names with several words: "Standard Kit 2" is listed before
    // "Standard", so such a kit gets style 1 and not 0, and a name with both "Perc" and "808" gets
    // 12.
    for (const Word& w : kWords)
        if (name.find(w.text) != std::string::npos) return w.style;
    // A kit whose name asks for no skins keeps kick, snare and toms on their drums.
    const bool skins = fallback == 7 || fallback == 12 || fallback == 13;
    // Only a fallback is held back in this way; a name that asks for percussion has already
    // returned above. Other numbers are limited to the table, so a large fallback ends at the last
    // style.
    return skins ? 0 : std::clamp(fallback, 0, kKitStyleCount - 1);
}

// Starts from the factory key table and edits it key by key. Samples are swapped by name, while
// tuning and level are added to what the key already has, so the factory's differences between
// keys survive until a limit is reached.
KitBytes makeDrumKit(const std::string& name, int style)
{
    ParameterRegistry::build();
    KitBytes kit{};
    fillDrumKitKeysFromFactoryDefaults(kit.data());
    for (size_t i = 0; i < kDrumKitNameSize; ++i)
        kit[i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
    const KitStyle& s = kitStyle(style);
    // Style 0 is the factory table with a new name, so there is nothing to go through.
    if (style == 0) return kit;
    for (int key = 0; key < kDrumKitKeyCount; ++key)
    {
        const size_t base = kDrumKitNameSize + static_cast<size_t>(key) * kDrumKitKeyFieldCount;
        // A key has two sample layers whose fields lie 11 apart. Within a layer, offset 3 holds
        // the sample, 4 the level and 6 the tuning; both layers are treated alike so that soft and
        // hard strokes stay matched.
        for (size_t layer : {size_t{0}, size_t{11}})
        {
            const int sample = readDrumKitParameter(kit.data(), base + layer + 3);
            const std::string current = drumName(sample);
            for (const Swap& swap : s.swaps)
            {
                // Searching backwards from position 0 can match only at the start of the name, so
                // "Tom" fits "Tom Hi" but not "E.Tom Mid".
                if (current.rfind(swap.prefix, 0) != 0) continue;
                const int replacement = drumIndex(swap.replacement);
                // If the replacement is not in the sample table the key keeps its factory sample.
                // The loop ends either way, so no later, more general swap is tried in its place.
                if (replacement >= 0) storeClamped(kit.data(), base + layer + 3, replacement);
                break;
            }
            storeClamped(kit.data(), base + layer + 6,
                         readDrumKitParameter(kit.data(), base + layer + 6) + s.tune);
            storeClamped(kit.data(), base + layer + 4,
                         readDrumKitParameter(kit.data(), base + layer + 4) + s.level);
        }
    }
    return kit;
}

// Arpeggio patterns -------------------------------------------------------------------------------

PatternBytes makePattern(int number, const std::string& name)
{
    ParameterRegistry::build();
    PatternBytes p{};
    // Styles: up, down, up and down, chord pulse, broken chord, gated stab, octave jump, rolling.
    const int style = number % 8;
    // Because 5 and 13 have no common factor, 13 numbers in a row give 13 different lengths before
    // they repeat.
    const int length = 4 + (number * 5) % 13; // 4 .. 16 steps
    for (size_t i = 0; i < kArpeggioNameSize; ++i)
        p[i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
    auto store = [&](size_t offset, int value)
    {
        const TypedField f = arpeggioPatternFieldAt(offset);
        storeArpeggioPatternParameter(p.data(), offset, ParameterRegistry::clampValue(f.valueType, value));
    };
    // Every field starts from its default, so the whole record is in range.
    for (size_t o = kArpeggioNameSize; o < kArpeggioPatternParameterCount; ++o)
        store(o, ParameterRegistry::findInfo(program_index::kPatternFirst + o, ParameterSpace::Program)
                     .defaultValue);
    const size_t settings = kArpeggioNameSize;
    store(settings + 0, 0);                                // Octave Motion
    store(settings + 1, 0);                                // Arpeggio Type
    // The two chordal styles need this mode, as they switch on several tones in one step further
    // down.
    store(settings + 2, style == 3 || style == 5 ? 1 : 0); // Tone Mode
    store(settings + 3, 0);
    store(settings + 4, length);
    for (int t = 0; t < 12; ++t) store(settings + 5 + static_cast<size_t>(t), 48 + t * 2);
    // Gives 3 to 6 tones. As the style comes from the same number, a style is tied to its count:
    // style 2 has 5 tones and style 3 has 6.
    const int tones = 3 + number % 4;
    for (int step = 0; step < length; ++step)
    {
        const size_t s =
            settings + kArpeggioHeaderFieldCount + static_cast<size_t>(step) * kArpeggioStepFieldCount;
        int tone = 0;
        switch (style)
        {
        case 1:
            // Counts down from the highest tone: with the 4 tones of style 1 the steps play 3, 2,
            // 1, 0 and begin again.
            tone = tones - 1 - step % tones;
            break;
        case 2:
            // Whole runs alternate in direction. With 5 tones the steps play 0 to 4 and then 4 to
            // 0, so the tone at the turn sounds twice.
            tone = (step / tones) % 2 == 0 ? step % tones : tones - 1 - step % tones;
            break;
        case 4:
            // Steps of two wrapped around the count: the 3 tones of this style come in the order
            // 0, 2, 1.
            tone = (step * 2) % tones;
            break;
        default:
            // Also serves the styles whose character lies elsewhere: octave jumps add 12 on odd
            // steps, and the chordal styles ignore this tone.
            tone = step % tones;
            break;
        }
        store(s + 0, style == 6 && step % 2 == 1 ? 12 : 0);  // Pitch Offset
        // The stab style has one short gate. The others cycle through 80, 85 and 90 over three
        // steps, against the accent on every fourth step, so the two patterns drift across each
        // other.
        store(s + 1, style == 5 ? 40 : 80 + (step % 3) * 5); // Gate
        store(s + 2, step % 4 == 0 ? 120 : 96);              // Velocity
        store(s + 3, 0);
        // Chordal styles switch on all their tones in each step; the others switch on the one
        // chosen above.
        if (style == 3 || style == 5)
            for (int t = 0; t < tones; ++t) store(s + 4 + static_cast<size_t>(t), 1);
        else
            store(s + 4 + static_cast<size_t>(tone), 1);
    }
    return p;
}

// Combinations ------------------------------------------------------------------------------------

CombinationBytes defaultCombination(int bank, int number)
{
    CombinationBytes c{};
    initCombination(c.data(), bank, number);
    return c;
}

// Starts from a default combination and replaces what the recipe speaks of, so the fields not set
// here stay as in that default.
CombinationBytes makeCombination(const CombinationRecipe& recipe)
{
    ParameterRegistry::build();
    CombinationBytes c = defaultCombination(0, 0);
    uint8_t* r = c.data();
    auto setTimbre = [&](int t, size_t field, int value)
    {
        const TypedField& f = kTimbreFields[field];
        // The table describes the fields of a single timbre; rebasing to the first byte of timbre
        // t lets it serve all of them.
        writeFieldSaturated(r, rebased(f.field, static_cast<int>(combination::timbreByte(t, 0))),
                            ParameterRegistry::clampValue(f.valueType, value));
    };
    // Goes through all timbres of the record, not only those in the recipe, so the rest are put
    // into a defined unused state. Recipe entries beyond kTimbreCount are not read.
    for (int t = 0; t < kTimbreCount; ++t)
    {
        const bool used = t < static_cast<int>(recipe.timbres.size());
        const TimbreRecipe ts = used ? recipe.timbres[static_cast<size_t>(t)] : TimbreRecipe{};
        // The stored bank byte is written as the hardware stores it (G and above one higher).
        r[combination::timbreByte(t, combination::kTimbreProgramBankByte)] =
            static_cast<uint8_t>(ts.storedBank);
        setTimbre(t, 0, ts.number);
        // Fields 2 and 3 tell the two states apart: timbres in use share the value 16 with the
        // next field at 0, while unused ones carry their own number and a 1.
        setTimbre(t, 2, used ? 16 : t);
        setTimbre(t, 3, used ? 0 : 1);
        setTimbre(t, 4, ts.volume);
        setTimbre(t, 6, ts.transpose);
        setTimbre(t, 7, ts.detune);
        setTimbre(t, 9, ts.pan);
        setTimbre(t, 39, ts.keyTop);
        setTimbre(t, 10, ts.send1);
        setTimbre(t, 11, ts.send2);
        // A negative bus means that the recipe leaves the routing open, so the default
        // combination's value stays.
        if (ts.bus >= 0) setTimbre(t, 17, ts.bus);
        setTimbre(t, 40, ts.keyBottom);
    }
    const TypedField& category = kCombinationCommonFields[112 - 62];
    // The category occurs once in a combination, so its field is written as it stands, without the
    // rebasing that timbre fields need.
    writeFieldSaturated(r, category.field,
                        ParameterRegistry::clampValue(category.valueType, recipe.category));
    // The name takes the first 16 bytes; a longer one is cut and a shorter one is padded with
    // spaces, which overwrites the default combination's name completely.
    for (size_t i = 0; i < 16; ++i)
        r[i] = static_cast<uint8_t>(i < recipe.name.size() ? recipe.name[i] : ' ');
    return c;
}

} // namespace zorv::vortan::banks
