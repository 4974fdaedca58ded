#pragma once

// Sound design of the built-in banks: programs made through the engine's own program
// writer (every field clamped by its value type), drum kits made from the factory key
// table, arpeggio patterns and combinations that layer and split programs.

#include "engine/params/ParameterMemory.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zorv::vortan::banks
{

using ProgramBytes = std::array<uint8_t, kProgramRecordSize>;
using CombinationBytes = std::array<uint8_t, kCombinationRecordSize>;
using KitBytes = std::array<uint8_t, kDrumKitRecordSize>;
using PatternBytes = std::array<uint8_t, kArpeggioPatternRecordSize>;
using Attributes = std::array<int8_t, 7>;

/** Program categories as the browsers name them. */
enum ProgramCategory : int
{
    kKeyboard = 0,
    kOrgan,
    kBellMallet,
    kStrings,
    kVocalAiry,
    kBrass,
    kWoodwind,
    kGuitarPlucked,
    kBass,
    kSlowSynth,
    kFastSynth,
    kLeadSynth,
    kMotionSynth,
    kSoundEffect,
    kHitArpeggio,
    kDrums,
};

/** How a program plays its multisample. */
enum class Role
{
    Natural, // what the multisample's family suggests
    Soft,    // darker, slower
    Bright,  // open filter, fast
    Pad,     // slow attack, long release, gentle motion
    Lead,    // mono with glide and delayed vibrato
    Pluck,   // short decay with a filter envelope
    Motion,  // filter swept by an LFO
    Bass,    // low, punchy
    Arpeggio,
};

/** Families of the internal multisamples (by index range of sample bank 0). */
enum class Family
{
    Piano,
    Organ,
    Mallet,
    Woodwind,
    Brass,
    Choir,
    String,
    Guitar,
    Bass,
    Ethnic,
    SynthWave,
    SingleWave,
    Effect1,
    Effect2,
    DrumWave,
};

Family familyOfInternal(int index);

/** Family of multisample `index` of a sample bank (expansion entries by the internal
    multisample they vary). */
Family familyOf(int sampleBank, int index);
/** How a multisample is played, which decides its velocity response, its decay and its
    effects. */
enum class SoundKind
{
    Struck,        // pianos, mallets, plucked guitars, plucked ethnic, pizzicato: decays
    ElectricPiano, // electric pianos and clavinets: decays, chorus or phaser
    Percussive,    // drum waves and hits: short, strongly velocity sensitive
    Guitar,        // electric guitars that sustain: drive or chorus
    Organ,         // electric organs: rotary speaker, flat velocity
    PipeOrgan,     // pipe and reed organs: flat velocity, a large hall
    Bass,          // basses: compressed, dry
    Sustained,     // winds, brass, strings, choirs
    Synth,         // synthesizer waves
    Effect,        // sound effects
    Drums,         // a drum-kit program
};

SoundKind soundKindOf(int sampleBank, int index);

/** Sounds whose programs share one measured loudness: the kinds, with sustained strings and
    ringing pianos and bells apart from the other sustained sounds. */
enum class LevelGroup
{
    Struck,
    ElectricPiano,
    Percussive,
    Guitar,
    Organ,
    PipeOrgan,
    Bass,
    Strings,
    Ringing, // pianos with the dampers off, bells that ring on
    Sustained,
    Synth,
    Effect,
    Drums,
    Count,
};

LevelGroup levelGroup(SoundKind kind, Family family);
const char* levelGroupName(LevelGroup group);

/** A held note fades away: at 2 s at least 20 dB down, the upper partials first. */
inline bool decays(SoundKind k)
{
    return k == SoundKind::Struck || k == SoundKind::ElectricPiano;
}
/** Velocity 100 against 40 is 10 to 20 dB louder. */
inline bool respondsToVelocity(SoundKind k)
{
    return decays(k) || k == SoundKind::Percussive;
}
/** ... and brighter. */
inline bool brightensWithVelocity(SoundKind k)
{
    return decays(k);
}

/** Trimmed name of a multisample. */
std::string multisampleName(int sampleBank, int index);
/** Index of the internal multisample with this name; throws when there is none. */
int internalMultisample(const std::string& name);

/** One effect slot's setting: the type and the parameters that differ from the type's
    defaults, by their descriptor names. */
struct EffectSetting
{
    int type = 0;
    std::vector<std::pair<const char*, int>> values;
};

/** The effect section of a program: the sound passes IFX 1 (its insert), chained on to IFX 2
    (a make-up limiter) when there is one, and sends from the last of them to MFX 1 (a reverb)
    and MFX 2 (a delay or a second reverb). */
struct EffectPlan
{
    EffectSetting insert, makeUp, reverb, delay;
    int reverbSend = 0, delaySend = 0;
    int chainSignal = 0; // MFX Chain Signal: 3 ("LR STEREO") keeps the sends' sides apart
};

EffectPlan effectPlan(SoundKind kind, Family family, Role role, const std::string& sampleName);

/** Writes a plan into the effect block of a program or combination record (both keep it at
    the same bytes): IFX 1 on, to the main bus with the plan's sends (or chained to IFX 2, which
    then sends); the other insert slots off; both master slots on and returned at full level. */
void storeEffects(uint8_t* record, const EffectPlan& plan);

/** Copies the effect block that the effect section reads from one record to another. */
void copyEffects(const uint8_t* from, uint8_t* to);

struct ProgramRecipe
{
    std::string name;
    int sampleBank = 0;
    int sample = 0;
    int layerBank = -1; // double mode: oscillator 2's multisample
    int layerSample = -1;
    Role role = Role::Natural;
    int category = -1; // -1: from family and role
    int drumKit = -1;  // drum mode with this stored kit number
    int pattern = -1;  // arpeggiator on with this stored pattern number
    int octave = 0;    // -2 .. 1 (32' .. 4')
    bool dry = false;  // effects set up but nothing sent to them and no insert on
};

struct ProgramResult
{
    ProgramBytes record{};
    int category = 0;
    Attributes attributes{};
    /** Decibels the program's level was set above its voicing's own to reach the common
        loudness (as far as the amplifier and the insert's make-up gain can give them). */
    double levelGainDb = 0;
};

ProgramResult makeProgram(const ProgramRecipe& recipe);

/** A drum kit: kit 0 is the factory key table; other styles swap samples by name and retune. */
KitBytes makeDrumKit(const std::string& name, int style);
inline constexpr int kKitStyleCount = 16;

/** The style a kit's name calls for (jazz, brush, 808, orchestra, percussion ...); `fallback`
    for a name that says none, a drum style in place of one that swaps in skins. */
int kitStyleFor(const std::string& name, int fallback);

/** An arpeggio pattern of one of eight styles chosen by `number`, carrying `name`. */
PatternBytes makePattern(int number, const std::string& name);

struct TimbreRecipe
{
    int storedBank = 0; // the stored numbering (0..4 INT, 2 the expansion's own bank, 6 G ...)
    int number = 0;
    int volume = 100;
    int pan = 64;
    int transpose = 0;
    int detune = 0;
    int keyBottom = 0;
    int keyTop = 127;
    int bus = -1; // Bus Select (1 MASTER, 2 IFX 1 ...); -1 leaves the default
    int send1 = 127, send2 = 127;
};

struct CombinationRecipe
{
    std::string name;
    int category = 0;
    std::vector<TimbreRecipe> timbres;
};

CombinationBytes makeCombination(const CombinationRecipe& recipe);

/** The default combination of a bank and number ("InitialCombI" + bank letter + number). */
CombinationBytes defaultCombination(int bank, int number);

} // namespace zorv::vortan::banks
