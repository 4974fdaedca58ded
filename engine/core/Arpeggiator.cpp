/*
 * Turns held keys into timed note-ons and note-offs for two arpeggiators under one controller.
 * Keys enter through the hooks into a held-key table and a note list; tick advances both counts
 * and calls step, which releases due notes, runs a preset or user step and starts delayed notes.
 * Sounding notes wait in slots until their off time, and output routes them to the program or to
 * the assigned combination timbres. A mode must be entered first, since that sets the block and
 * pattern pointers. Settings are read from those records at each use, but the step length is
 * cached and needs updateResolution after an edit.
 */
#include "engine/core/Arpeggiator.h"

#include "engine/params/ArpeggioPatternRecord.h"
#include "engine/params/ByteFields.h"
#include "engine/params/CombinationRecordLayout.h"
#include "engine/params/ParameterMemory.h"

#include <algorithm>
#include <cstdlib>

namespace zorv::vortan
{

namespace
{
namespace lay = arpeggiator_layout;

constexpr int kGlobalMidiChannel = 0;
constexpr int kGlobalTranspose = 15;
constexpr int kGlobalEnableLatch = 346;

// Pattern record header (bytes 16..31) and steps (6 bytes from byte 32).
constexpr size_t kPatternModeByte = 16; // bits 0..1 octave motion, 2..3 type, 4 tone mode, 5 fixed-note mode
constexpr size_t kPatternLengthByte = 17;
// Twelve fixed notes, one for each bit of a step's tone mask, fill bytes 20 to 31 and so end right
// before the step records.
constexpr size_t kToneNoteFirst = 20;
constexpr int kMaxLength = kArpeggioStepCount;

// Bit numbers within the block's flag byte, as taken by flag().
constexpr int kSortBit = 0;
constexpr int kLatchBit = 1;
constexpr int kKeySyncBit = 2;
constexpr int kKeyboardBit = 3;

// The numbers are the two-bit codes of the pattern mode byte, so the record format fixes them.
// MotionParallel leaves the octave at 0; runUserStep sounds the extra octaves together instead.
enum OctaveMotion
{
    MotionUp = 0,
    MotionDown = 1,
    MotionBoth = 2,
    MotionParallel = 3,
};

// Decides what happens to a step's tone whose number is not below the count of held keys. Lower
// tones map straight to the note list entry of the same number.
enum ArpeggioType
{
    AsPlayed = 0,
    AsPlayedFill = 1,
    RunningUp = 2,
    UpAndDown = 3,
};

// The two gates of 101 differ in meaning. In a step record it holds the note until the next step
// with the same tone; in the block it hands the choice to each step's own gate.
constexpr int kStepGateLegato = 101;
constexpr int kBlockGateStep = 101;
// Velocities above the playable 127 are selectors: 128 takes the velocity of the key, 129 the one
// of the step, and a step's own value may again be 128.
constexpr int kKeyVelocity = 128;
constexpr int kStepVelocity = 129;
constexpr int kMinimumGatePercent = 6;
constexpr int kMinimumLegatoTicks = 6;
constexpr int kSwingMargin = 6;
constexpr int32_t kForever = 0x3FFFFFFF;

/** A step note above 127 folds into the top octave (116..127), below 0 into 0..11. */
int foldStepNote(int n)
{
    // Both folds keep the pitch class: 130 becomes 118 and -3 becomes 9. The second modulo is
    // needed because % of a negative number is not positive in C++.
    if (n > 127) return (n - 128) % 12 + 116;
    if (n < 0) return ((n % 12) + 12) % 12;
    return n;
}

int32_t wrapIncrement(int32_t v)
{
    // Goes through unsigned because signed overflow is undefined. The count wraps from the largest
    // value to the smallest, and wrapDifference still gives 1 across that point.
    return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u);
}

int32_t wrapDifference(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
} // namespace

// ---------------------------------------------------------------------------
// Arpeggiator: settings

Arpeggiator::Arpeggiator(ArpeggiatorController& controller, int index)
    : controller_(controller), index_(index)
{
    heldKeys_.fill(kNeverHeld);
    noteList_.fill(0xFF);
}

void Arpeggiator::setBlock(const uint8_t* block)
{
    block_ = block;
    // A null block also drops the pattern and the clock, so callers set the block first and the
    // pattern and clock flag after it.
    if (block == nullptr)
    {
        pattern_ = nullptr;
        clocked_ = false;
        return;
    }
    setResolution(resolution());
}

int Arpeggiator::patternNumber() const
{
    if (block_ == nullptr) return 0;
    // The number has nine bits: the low byte, plus bit 5 of the octave and resolution byte as bit
    // 8. A low byte of 50 with that bit set gives 306, the highest number allowed.
    const int n = readU8(block_, lay::kPatternLow) | (readBits(block_, lay::kOctaveResolution, 5, 1) << 8);
    return std::min(n, 306);
}

int Arpeggiator::octaveRange() const
{
    return block_ ? readBits(block_, lay::kOctaveResolution, 0, 2) : 0;
}

int Arpeggiator::resolution() const
{
    return block_ ? std::min(readBits(block_, lay::kOctaveResolution, 2, 3), 5) : 1;
}

int Arpeggiator::gate() const
{
    return block_ ? std::min(readU8(block_, lay::kGate), kBlockGateStep) : 100;
}

int Arpeggiator::velocity() const
{
    return block_ ? std::clamp(readU8(block_, lay::kVelocity), 1, kStepVelocity) : kKeyVelocity;
}

int Arpeggiator::swing() const
{
    return block_ ? std::clamp(readS8(block_, lay::kSwing), -100, 100) : 0;
}

bool Arpeggiator::flag(int bit) const
{
    return block_ != nullptr && readBit(block_, lay::kFlags, bit);
}

int Arpeggiator::topKey() const
{
    // The four zone readers use block_ without a null test. noteOn and noteOff return early when
    // it is null, and a new caller must do the same.
    return std::min(readU8(block_, lay::kTopKey), 127);
}

int Arpeggiator::bottomKey() const
{
    return std::min(readU8(block_, lay::kBottomKey), 127);
}

int Arpeggiator::topVelocity() const
{
    return std::clamp(readU8(block_, lay::kTopVelocity), 1, 127);
}

int Arpeggiator::bottomVelocity() const
{
    return std::clamp(readU8(block_, lay::kBottomVelocity), 1, 127);
}

bool Arpeggiator::inKeyZone(int note) const
{
    return note >= bottomKey() && note <= topKey();
}

bool Arpeggiator::inZones(int note, int vel) const
{
    return inKeyZone(note) && vel >= bottomVelocity() && vel <= topVelocity();
}

bool Arpeggiator::latchApplies() const
{
    return flag(kLatchBit) && latchPermission_;
}

bool Arpeggiator::playing() const
{
    return inUse_ && controller_.switchOn();
}

int Arpeggiator::patternLength() const
{
    // The clamp keeps step numbers inside the pattern's step records even when the length byte is
    // 0 or too large.
    return pattern_ ? std::clamp(readU8(pattern_, kPatternLengthByte), 1, kMaxLength) : 1;
}

bool Arpeggiator::toneMode() const
{
    return pattern_ != nullptr && userPattern() && readBit(pattern_, kPatternModeByte, 4);
}

bool Arpeggiator::allTones() const
{
    return pattern_ != nullptr && readBit(pattern_, kPatternModeByte, 5);
}

int Arpeggiator::octaveMotion() const
{
    return pattern_ ? readBits(pattern_, kPatternModeByte, 0, 2) : MotionUp;
}

int Arpeggiator::arpeggioType() const
{
    return pattern_ ? readBits(pattern_, kPatternModeByte, 2, 2) : AsPlayed;
}

int Arpeggiator::toneNote(int k) const
{
    return pattern_
               ? std::min(readU8(pattern_, kToneNoteFirst + static_cast<size_t>(std::clamp(k, 0, 11))), 127)
               : 0;
}

// ---------------------------------------------------------------------------
// Arpeggiator: timing

void Arpeggiator::setResolution(int r)
{
    const int length = controller_.stepLengths_[static_cast<size_t>(std::clamp(r, 0, 5))];
    // An unchanged length returns early, so setting the same block again does not shift the
    // position or the next step.
    if (length == 0 || length == stepLength_) return;
    // Keep the grid phase of the clock: the position moves onto the new grid at the
    // offset the tick count has in it, and the next step is the next grid point.
    position_ = position_ - position_ % length + lastTick_ % length;
    // With a length of 24, position 55 and last tick 100, the position becomes 55 - 7 + 4 = 52.
    // The step index is then 3 and the next step is due at 72, without swing.
    stepIndex_ = position_ / length + 1;
    nextStepTime_ = stepIndex_ * length;
    stepLength_ = length;
}

int32_t Arpeggiator::stepTime(int n) const
{
    const int32_t length = stepLength_;
    const int32_t base = n * length;
    const int s = swing();
    // The end of a user pattern is never swung, even when its number is odd, because it is the
    // moment step 0 of the next pass begins.
    if (s == 0 || (n % 2) == 0 || (userPattern() && n >= patternLength())) return base;
    // Swing 50 % delays the odd steps by a quarter step, 100 % by half a step; the
    // swung step never comes closer than 6 ticks to its neighbours.
    const int32_t swung = base + s * length / 200;
    // With length 24 and swing 50, step 1 moves from 24 to 30, inside the limits 6 and 42. Below a
    // length of 6 the limits cross, which std::clamp does not allow, so the step then stays on the
    // grid.
    const int32_t lo = length * (n - 1) + kSwingMargin;
    const int32_t hi = length * (n + 1) - kSwingMargin;
    return lo > hi ? base : std::clamp(swung, lo, hi);
}

int32_t Arpeggiator::gateEnd(int32_t start, int32_t end, int g) const
{
    if (end < start) return start;
    // The control pulls the gate towards 0 when negative and towards 100 when positive. A gate of
    // 80 becomes 40 at -32 and 90 at 32.
    const int c = controller_.gateControl();
    if (c < 0) g += c * g / 64;
    if (c > 0) g += ((100 - g) * c + 1) / 64;
    g = std::clamp(g, 0, 100);
    // A full gate returns the end itself, so the note is still in its slot when the next step
    // begins and play() can extend it. Shorter gates last at least 6 percent, so even a gate of 0
    // passed in here yields a note.
    if (g == 100) return end;
    return start +
           static_cast<int32_t>(static_cast<int64_t>(end - start) * std::max(g, kMinimumGatePercent) / 100);
}

int Arpeggiator::adjustVelocity(int v) const
{
    const int c = controller_.velocityControl();
    // Same scheme as in gateEnd, but with 127 as the upper goal: 64 becomes 95 at 32. The result
    // stays at 1 or more because output() sends velocity 0 as a note-off.
    if (c < 0) v += v * c / 64;
    if (c > 0) v += ((127 - v) * c + 1) / 64;
    return std::clamp(v, 1, 127);
}

int Arpeggiator::keyVelocity(int listIndex) const
{
    if (toneMode()) return lastToneVelocity_;
    if (listIndex < 0 || listIndex >= noteCount_) return 64;
    // The mask removes the released mark, so a key kept by the latch still plays with the velocity
    // it was struck with.
    const int v = heldKeys_[noteList_[static_cast<size_t>(listIndex)]] & 0x7F;
    return v == 0 ? 64 : v;
}

// ---------------------------------------------------------------------------
// Arpeggiator: lifecycle

void Arpeggiator::clearNotes()
{
    // Empties the slots without sending note-offs. Call releaseAll first, as stop and setRunning
    // do, or notes already sent will hang.
    noteList_.fill(0xFF);
    noteCount_ = 0;
    heldKeys_.fill(kNeverHeld);
    heldCount_ = 0;
    for (auto& s : sounding_) s = Sounding{};
    soundingCount_ = 0;
    octave_ = 0;
    octaveDirection_ = 0;
    currentTone_ = -1;
    toneCount_ = 0;
    controller_.reseedRandom(lastTick_);
    firstToneNote_ = 0xFF;
}

void Arpeggiator::releaseAll()
{
    for (auto& s : sounding_)
        if (s.note != 0xFF) releaseSlot(s);
    soundingCount_ = 0;
}

void Arpeggiator::restart(bool releaseSounding)
{
    if (releaseSounding) releaseAll();
    // The tick count starts again at -1, so the next tick counts 0 and, with the last
    // tick at -1, plays the first step at once.
    controller_.setTickCount(index_, -1);
    // Has to match the count just set. If the old tick stayed, the difference in step() would be
    // negative and ticks would be ignored until the count caught up.
    lastTick_ = -1;
    position_ = lastTick_;
    nextStepTime_ = 0;
    stepIndex_ = 0;
    stepCounter_.store(0, std::memory_order_relaxed);
    octave_ = 0;
    currentTone_ = -1;
    toneCount_ = 0;
    tones_.fill(Tone{});
    octaveDirection_ = 0;
    stepStarted_ = 0;
    controller_.host_.resetBeatPhase();
}

void Arpeggiator::dropReleasedKeys()
{
    for (int n = 0; n < 128; ++n)
    {
        const uint8_t h = heldKeys_[static_cast<size_t>(n)];
        if (h != kNeverHeld && (h & kReleasedBit) != 0)
        {
            removeFromList(n);
            heldKeys_[static_cast<size_t>(n)] = kNeverHeld;
        }
    }
    // Once the last latched key is gone, the next key has to start the pattern from its beginning,
    // which restartPending_ requests from noteOn.
    if (noteCount_ == 0)
    {
        releaseAll();
        restartPending_ = true;
    }
}

void Arpeggiator::stop()
{
    releaseAll();
    clearNotes();
    restartPending_ = true;
}

void Arpeggiator::updateLatch(bool permission)
{
    latchPermission_ = permission;
    // Acts only when the latch no longer applies. heldCount_ counts keys physically down, so 0
    // means that only latched keys were left and everything stops; otherwise just the released
    // keys go.
    if (block_ == nullptr || latchApplies()) return;
    if (heldCount_ == 0)
        stop();
    else
        dropReleasedKeys();
}

// ---------------------------------------------------------------------------
// Arpeggiator: keys

void Arpeggiator::removeFromList(int note)
{
    // Compacts the list in place and keeps its order. The write index never passes the read index,
    // and the freed tail is reset to 0xFF.
    int w = 0;
    for (int r = 0; r < noteCount_; ++r)
        if (noteList_[static_cast<size_t>(r)] != note)
            noteList_[static_cast<size_t>(w++)] = noteList_[static_cast<size_t>(r)];
    for (int i = w; i < noteCount_; ++i) noteList_[static_cast<size_t>(i)] = 0xFF;
    noteCount_ = w;
}

void Arpeggiator::insertIntoList(int note)
{
    // A full list drops the note silently. With the sort flag the list is kept ascending by
    // shifting higher notes up one place; without it the order is that of playing.
    if (noteCount_ >= kNoteCapacity) return;
    int at = noteCount_;
    if (flag(kSortBit))
    {
        at = 0;
        while (at < noteCount_ && noteList_[static_cast<size_t>(at)] <= note) ++at;
        for (int i = noteCount_; i > at; --i)
            noteList_[static_cast<size_t>(i)] = noteList_[static_cast<size_t>(i - 1)];
    }
    noteList_[static_cast<size_t>(at)] = static_cast<uint8_t>(note);
    ++noteCount_;
}

bool Arpeggiator::noteOn(int note, int vel)
{
    if (block_ == nullptr || note < 0 || note > 127) return true;
    if (vel <= 0) return noteOff(note);
    vel = std::min(vel, 127);
    const auto key = static_cast<size_t>(note);
    if (!inZones(note, vel))
    {
        // passThrough_ counts, per key, the note-ons answered with true from here on. noteOff uses
        // it to give the matching note-off the same answer.
        if (passThrough_[key] < 255) ++passThrough_[key];
        return true;
    }

    const uint8_t held = heldKeys_[key];
    // The key is already down, so only its velocity changes. A second list entry or count would
    // survive the single note-off.
    if (held != kNeverHeld && (held & kReleasedBit) == 0)
    {
        heldKeys_[key] = static_cast<uint8_t>(vel);
        if (toneMode())
        {
            lastToneVelocity_ = static_cast<uint8_t>(vel);
            if (flag(kKeySyncBit) && note == firstToneNote_) restart(true);
        }
    }
    else
    {
        // A new key replaces the keys that only the latch kept.
        for (int n = 0; n < 128; ++n)
        {
            const uint8_t h = heldKeys_[static_cast<size_t>(n)];
            if (h != kNeverHeld && (h & kReleasedBit) != 0)
            {
                removeFromList(n);
                heldKeys_[static_cast<size_t>(n)] = kNeverHeld;
            }
        }
        // Taken after the latched keys were removed, so a new key over a latch-only chord counts
        // as filling an empty list. The removal also keeps a latched key that is struck again from
        // standing in the list twice.
        const bool wasEmpty = noteCount_ == 0;
        insertIntoList(note);
        heldKeys_[key] = static_cast<uint8_t>(vel);
        ++heldCount_;
        if (toneMode())
        {
            lastToneVelocity_ = static_cast<uint8_t>(vel);
            if (heldCount_ == 1) firstToneNote_ = static_cast<uint8_t>(note);
        }
        if (wasEmpty) controller_.noteListFilled(index_);
        if (restartPending_)
        {
            restartPending_ = false;
            restart(true);
            // Must follow restart(), which clears stepStarted_.
            stepStarted_ = 1;
        }
        else if (flag(kKeySyncBit) && heldCount_ == 1)
        {
            restart(true);
            stepStarted_ = 1;
        }
    }

    // False means the arpeggiator takes the key over. With the keyboard flag set, or while not
    // playing, the key is counted and true is returned.
    if (playing() && !flag(kKeyboardBit)) return false;
    if (passThrough_[key] < 255) ++passThrough_[key];
    return true;
}

bool Arpeggiator::noteOff(int note)
{
    if (block_ == nullptr || note < 0 || note > 127) return true;
    const auto key = static_cast<size_t>(note);
    const uint8_t held = heldKeys_[key];
    if (held != kNeverHeld && (held & kReleasedBit) == 0)
    {
        // Read before the count goes down. In tone mode with key sync, lifting the last key
        // overrides the latch, so that key is removed and the sounding notes end.
        const bool lastKey = heldCount_ <= 1;
        heldCount_ = std::max(0, heldCount_ - 1);
        const bool keep = latchApplies() && !(toneMode() && flag(kKeySyncBit) && lastKey);
        if (keep)
            heldKeys_[key] = static_cast<uint8_t>(held | kReleasedBit);
        else
        {
            removeFromList(note);
            heldKeys_[key] = kNeverHeld;
            if (heldCount_ == 0) releaseAll();
        }
    }
    // Comes before the tests below, so a key whose note-on returned true gets true for its
    // note-off even if the zones, the switch or the keyboard flag changed in between.
    if (passThrough_[key] > 0)
    {
        --passThrough_[key];
        return true;
    }
    return !playing() || flag(kKeyboardBit) || !inKeyZone(note);
}

// ---------------------------------------------------------------------------
// Arpeggiator: step logic

void Arpeggiator::step(int32_t tickCount)
{
    const int32_t d = wrapDifference(tickCount, lastTick_);
    // A repeated or earlier count is ignored. The last tick is updated before the test for
    // playing, so switching the arpeggiator on later does not cause a jump by all the ticks
    // missed.
    if (d <= 0) return;
    lastTickIncrement_ = d;
    lastTick_ = tickCount;
    if (!playing()) return;
    position_ += d;
    if (position_ >= nextStepTime_ && stepLength_ > 0)
    {
        const int32_t t = nextStepTime_;
        // Removes notes that ended before this step, so the same pitch can be struck again. The
        // test is strict: a note ending exactly at t stays, and if the step plays it again, it is
        // tied over. The last release below then ends notes due at the current position.
        releaseBefore(t);
        runStep(t);
    }
    // Runs before the final release, so a delayed note of zero length still gets its note-on
    // before its note-off.
    startDelayed(position_);
    releaseBefore(position_ + 1);
}

void Arpeggiator::rebase(int32_t by)
{
    // Moves the time origin, so everything stored as a position shifts together. A slot's duration
    // is relative and stays. The caller must also adjust its own t and n; runStep then computes
    // the next step time from the new index.
    position_ -= by;
    for (auto& s : sounding_)
        if (s.note != 0xFF && s.offTime < kForever) s.offTime -= by;
    stepIndex_ = 0;
}

void Arpeggiator::runStep(int32_t t)
{
    if (userPattern())
        runUserStep(t);
    else
        runPresetStep(t);
    ++stepIndex_;
    stepCounter_.store(stepCounter_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    nextStepTime_ = stepTime(stepIndex_);
}

void Arpeggiator::runPresetStep(int32_t t)
{
    const int k = noteCount_;
    const int range = octaveRange();
    const int pattern = patternNumber();
    const int32_t length = stepLength_;
    int n = stepIndex_;

    // The cycle after which the step index starts again (always at an even step so
    // that swing keeps its phase).
    int cycle = 2;
    int e = 0; // walk position over k x (range + 1) notes
    const int total = k * (range + 1);
    if (k > 0)
    {
        // With three keys and octave range 1, total is 6: Alt1 repeats after 10 steps and Alt2
        // after 12. Up and Down repeat after 3, but the test for an even step below delays the
        // reset to step 6.
        if (pattern == Up || pattern == Down) cycle = k;
        if (pattern == Alt2) cycle = 2 * total;
        if (pattern == Alt1) cycle = total > 1 ? 2 * (total - 1) : 2;
    }
    if (n > 0 && n % cycle == 0 && n % 2 == 0)
    {
        rebase(n * length);
        t -= n * length;
        n = 0;
    }

    // With no keys the step clock keeps running but nothing plays. A direction of 0 marks that the
    // next walk starts from its first octave.
    if (k == 0)
    {
        octave_ = 0;
        octaveDirection_ = 0;
        return;
    }

    int listIndex = 0;
    switch (pattern)
    {
    case Up:
    case Down:
    {
        // Each pass over the k notes uses one octave. With three keys and range 1, Up plays steps
        // 0 to 2 in octave 0 and steps 3 to 5 in octave 1; Down starts in the top octave at the
        // last list entry.
        const int p = n % k;
        if (p == 0)
        {
            if (pattern == Up)
            {
                octave_ = octaveDirection_ == 0 ? 0 : (octave_ + 1 > range ? 0 : octave_ + 1);
                octaveDirection_ = 1;
            }
            else
            {
                octave_ = octaveDirection_ == 0 ? range : (octave_ - 1 < 0 ? range : octave_ - 1);
                octaveDirection_ = -1;
            }
        }
        // The octave persists between steps, so it needs a clamp in case the range was lowered in
        // the middle of a pass.
        octave_ = std::clamp(octave_, 0, range);
        listIndex = pattern == Up ? p : k - 1 - p;
        break;
    }
    case Alt1:
    case Alt2:
    {
        // Alt2 repeats the end notes and Alt1 does not. For a total of 3, Alt2 walks 0, 1, 2, 2,
        // 1, 0 and Alt1 walks 0, 1, 2, 1. With a single note Alt1 skips the modulo, whose divisor
        // would be 0.
        if (pattern == Alt2)
        {
            const int q = n % (2 * total);
            e = q < total ? q : 2 * total - 1 - q;
        }
        else if (total > 1)
        {
            const int q = n % (2 * (total - 1));
            e = q < total ? q : 2 * (total - 1) - q;
        }
        octave_ = e / k;
        octaveDirection_ = 1;
        listIndex = e % k;
        break;
    }
    default:
    {
        const int d = controller_.nextRandom() % total;
        octave_ = d / k;
        octaveDirection_ = 1;
        listIndex = d % k;
        break;
    }
    }

    const int32_t u = stepTime(n + 1);
    // Preset patterns have no step records, so the gate selector 101 counts as 100 here and both
    // velocity selectors use the key's velocity.
    const int g = std::min(gate(), 100);
    int v = velocity();
    if (v >= kKeyVelocity) v = keyVelocity(listIndex);
    const int note = foldStepNote(noteList_[static_cast<size_t>(listIndex)] + 12 * octave_);
    play(note, adjustVelocity(v), t, gateEnd(t, u, g), 0);
}

void Arpeggiator::moveOctave()
{
    const int range = octaveRange();
    const bool first = octaveDirection_ == 0;
    switch (octaveMotion())
    {
    case MotionUp:
        octave_ = first ? 0 : (octave_ + 1 > range ? 0 : octave_ + 1);
        octaveDirection_ = 1;
        break;
    case MotionDown:
        octave_ = first ? range : (octave_ - 1 < 0 ? range : octave_ - 1);
        octaveDirection_ = -1;
        break;
    case MotionBoth:
        if (first)
        {
            octave_ = 0;
            octaveDirection_ = 1;
            break;
        }
        // A range of 2 gives 0, 1, 2, 1, 0: the direction turns before the move, so the end
        // octaves are not repeated. A range of 0 must leave early, as there is nowhere to turn.
        if (range == 0)
        {
            octave_ = 0;
            break;
        }
        if (octave_ + octaveDirection_ > range || octave_ + octaveDirection_ < 0)
            octaveDirection_ = -octaveDirection_;
        octave_ = std::clamp(octave_ + octaveDirection_, 0, range);
        break;
    default:
        octave_ = 0;
        octaveDirection_ = 1;
        break;
    }
}

void Arpeggiator::buildToneTable(const uint8_t* stepRecord)
{
    const int mask = readU16BE(stepRecord, 4) & 0x0FFF;
    const bool tones = toneMode();
    const int count = noteCount_;
    toneCount_ = 0;
    for (int k = 0; k < 12; ++k)
    {
        if (((mask >> k) & 1) == 0) continue;
        int tone = k;
        if (tones)
        {
            // Fixed notes: "All Tones" plays every tone; "As Played" only those whose
            // note is among the keys held.
            if (!allTones())
            {
                const int fixed = toneNote(k);
                bool found = false;
                for (int i = 0; i < count && !found; ++i) found = noteList_[static_cast<size_t>(i)] == fixed;
                if (!found) continue;
            }
        }
        else if (k >= count)
        {
            // The caller has ruled out an empty list, so the modulo by count cannot divide by 0.
            // With three keys, tone 3 becomes key 2 for AsPlayedFill, key 0 for RunningUp and key
            // 1 for UpAndDown, whose period is 4.
            switch (arpeggioType())
            {
            case AsPlayed:
                tone = -1; // no key for this tone: it rests
                break;
            case AsPlayedFill:
                tone = count - 1;
                break;
            case RunningUp:
                tone = k % count;
                break;
            default:
            {
                const int period = 2 * count - 2;
                if (period <= 0)
                    tone = 0;
                else
                {
                    const int q = k % period;
                    tone = q < count ? q : period - q;
                }
                break;
            }
            }
        }
        if (tone < 0) continue;
        // Several mask bits can lead to the same key, which must sound once. The first bit found
        // is the one stored, and the legato search later looks for that bit.
        bool seen = false;
        for (int i = 0; i < toneCount_ && !seen; ++i) seen = tones_[static_cast<size_t>(i)].tone == tone;
        if (seen) continue;
        tones_[static_cast<size_t>(toneCount_)] = {
            static_cast<int16_t>(tone), static_cast<uint8_t>(tones ? k : 0xFF), static_cast<uint8_t>(k)};
        ++toneCount_;
    }
    // Ends the table with an empty entry. With all twelve bits set this writes index 12, so tones_
    // needs room for 13.
    tones_[static_cast<size_t>(toneCount_)] = Tone{};
    currentTone_ = 0;
}

void Arpeggiator::runUserStep(int32_t t)
{
    const int length = patternLength();
    const int32_t stepTicks = stepLength_;
    int n = stepIndex_;

    // A new pass starts at the pattern's end or when the direction is 0. Sounding notes are
    // released first, so none carries over into the next pass.
    if (octaveDirection_ == 0 || n >= length)
    {
        releaseAll();
        if (n > 0)
        {
            rebase(n * stepTicks);
            t -= n * stepTicks;
            n = 0;
        }
        currentTone_ = -1;
        toneCount_ = 0;
        moveOctave();
    }
    // moveOctave has just set a direction, so it is cleared again. While no key is held, each step
    // then starts a new pass, and the first key begins at step 0.
    if (noteCount_ == 0 || pattern_ == nullptr)
    {
        octave_ = 0;
        octaveDirection_ = 0;
        return;
    }

    const uint8_t* record = pattern_ + kArpeggioStepOffset + kArpeggioStepSize * static_cast<size_t>(n);
    buildToneTable(record);
    // Step record: signed pitch offset, gate, velocity and signed flam in bytes 0 to 3, then the
    // tone mask in bytes 4 and 5. Out-of-range bytes are limited here.
    const int pitch = std::clamp(readS8(record, 0), -48, 48);
    const int stepGate = std::min(readU8(record, 1), kStepGateLegato);
    const int stepVelocity = std::clamp(readU8(record, 2), 1, kKeyVelocity);
    const int flam = std::clamp(readS8(record, 3), -100, 100);
    const int blockGate = gate();
    const int blockVelocity = velocity();
    const bool tones = toneMode();
    const int parallel = octaveMotion() == MotionParallel ? octaveRange() : 0;
    const int32_t u = stepTime(n + 1);

    for (int i = 0; i < toneCount_; ++i)
    {
        const Tone& tone = tones_[static_cast<size_t>(i)];
        // Flam spreads the tones over the step, and a negative value reverses their order. With 24
        // ticks, three tones and flam 50 they start at 0, 6 and 12. A single tone skips the
        // formula, which would divide by 0.
        const int slot = flam >= 0 ? i : toneCount_ - 1 - i;
        const int32_t start = toneCount_ > 1
                                  ? t + static_cast<int32_t>(static_cast<int64_t>(u - t) * std::abs(flam) *
                                                             slot / (100 * (toneCount_ - 1)))
                                  : t;

        int32_t end = 0;
        if (blockGate <= 100)
        {
            if (blockGate == 0)
            {
                // A block gate of 0 is silent unless the control is positive. gateEnd cannot be
                // used, since its minimum would make the note sound. A control of 32 gives 3169 /
                // 64 + 1 = 50 percent.
                const int c = controller_.gateControl();
                if (c <= 0) continue;
                const int g = std::clamp((c * 99 + 1) / 64 + 1, kMinimumGatePercent, 100);
                end = g == 100 ? u : start + static_cast<int32_t>(static_cast<int64_t>(u - start) * g / 100);
            }
            else
                end = gateEnd(start, u, blockGate);
        }
        else if (stepGate == 0)
            continue;
        else if (stepGate == kStepGateLegato)
        {
            // Held until the next step that uses the same tone (or the end of the pattern).
            const int bit = tone.bit;
            int next = length;
            for (int m = n + 1; m < length; ++m)
            {
                const uint8_t* later =
                    pattern_ + kArpeggioStepOffset + kArpeggioStepSize * static_cast<size_t>(m);
                if (((readU16BE(later, 4) >> bit) & 1) != 0)
                {
                    next = m;
                    break;
                }
            }
            // Passing 100 still lets a negative gate control shorten the note. The minimum of 6
            // ticks covers a flam start at or beyond the computed end.
            end = std::max(gateEnd(start, stepTime(next), 100), start + kMinimumLegatoTicks);
        }
        else
            end = gateEnd(start, u, stepGate);

        int v = blockVelocity;
        // The order matters: the step's own velocity may be 128, which the next test then replaces
        // by the key's.
        if (v == kStepVelocity) v = stepVelocity;
        if (v >= kKeyVelocity) v = keyVelocity(tone.tone);

        const int base = tones ? toneNote(tone.fixedNote)
                               : noteList_[static_cast<size_t>(std::clamp<int>(tone.tone, 0, 127))];
        play(foldStepNote(base + 12 * octave_ + pitch), adjustVelocity(v), start, end, parallel);
    }
}

// ---------------------------------------------------------------------------
// Arpeggiator: sounding notes

void Arpeggiator::sendOn(int note, int vel, int parallel)
{
    for (int j = 0; j <= parallel; ++j)
        controller_.output(index_, foldStepNote(note + 12 * j), vel, toneMode());
}

void Arpeggiator::sendOff(int note, int parallel)
{
    for (int j = 0; j <= parallel; ++j)
        controller_.output(index_, foldStepNote(note + 12 * j), 0, toneMode());
}

void Arpeggiator::releaseSlot(Sounding& s)
{
    // A slot still waiting for its flam start has sent no note-on, so it is freed without a
    // note-off. Others need the stored octave count to end every note that was sent.
    if (!s.flam) sendOff(s.note, s.parallelOctaves);
    s = Sounding{};
    soundingCount_ = std::max(0, soundingCount_ - 1);
}

void Arpeggiator::play(int note, int vel, int32_t start, int32_t offTime, int parallel)
{
    // A note already sounding is not struck again: only its off time moves, and the new velocity
    // is ignored. Notes still waiting for their start do not count as sounding.
    for (auto& s : sounding_)
        if (s.note == note && !s.flam)
        {
            s.offTime = offTime;
            return;
        }
    if (soundingCount_ >= kSoundingCapacity) return;
    for (auto& s : sounding_)
    {
        if (s.note != 0xFF) continue;
        s.note = static_cast<uint8_t>(note);
        s.velocity = static_cast<uint8_t>(vel);
        s.parallelOctaves = static_cast<int8_t>(parallel);
        ++soundingCount_;
        // For a delayed note offTime first holds the start time and duration the length.
        // startDelayed adds the two once the note begins.
        if (start > position_)
        {
            s.flam = 1;
            s.offTime = start;
            s.duration = std::max<int32_t>(0, offTime - start);
        }
        else
        {
            s.flam = 0;
            s.offTime = offTime;
            sendOn(note, vel, parallel);
        }
        return;
    }
}

void Arpeggiator::releaseBefore(int32_t time)
{
    for (auto& s : sounding_)
        if (s.note != 0xFF && !s.flam && s.offTime < time) releaseSlot(s);
}

void Arpeggiator::startDelayed(int32_t time)
{
    for (auto& s : sounding_)
        if (s.note != 0xFF && s.flam && s.offTime <= time)
        {
            s.flam = 0;
            s.offTime += s.duration;
            sendOn(s.note, s.velocity, s.parallelOctaves);
        }
}

// ---------------------------------------------------------------------------
// ArpeggiatorController

ArpeggiatorController::ArpeggiatorController(IArpeggiatorHost& host, uint8_t* programBlock,
                                             uint8_t* combination, const int32_t* globals)
    : a_(*this, 0), b_(*this, 1), host_(host), program_(programBlock), combination_(combination),
      globals_(globals)
{
}

int ArpeggiatorController::globalValue(int index) const
{
    return loadGlobalValue(globals_, index);
}

int ArpeggiatorController::globalChannel() const
{
    return std::clamp(globalValue(kGlobalMidiChannel), 0, 15);
}

void ArpeggiatorController::enterProgramMode()
{
    combinationMode_ = false;
    // setBlock comes before setPattern because a null block clears the pattern, and updateLatch
    // comes last because it does nothing without a block.
    a_.setBlock(program_ ? program_ + lay::kProgramBlock : nullptr);
    a_.setPattern(program_ ? program_ + lay::kProgramPatternRecord : nullptr);
    a_.setClocked(program_ != nullptr);
    a_.setInUse(program_ != nullptr);
    b_.setBlock(nullptr);
    b_.setInUse(false);
    a_.updateLatch(globalValue(kGlobalEnableLatch) != 0);
}

void ArpeggiatorController::enterCombinationMode(const uint8_t* patternA, const uint8_t* patternB)
{
    combinationMode_ = true;
    const bool ok = combination_ != nullptr;
    a_.setBlock(ok ? combination_ + lay::kCombinationBlockA : nullptr);
    b_.setBlock(ok ? combination_ + lay::kCombinationBlockB : nullptr);
    a_.setPattern(ok ? patternA : nullptr);
    b_.setPattern(ok ? patternB : nullptr);
    for (Arpeggiator* arp : {&a_, &b_})
    {
        arp->setClocked(ok);
        arp->setInUse(ok);
        arp->updateLatch(globalValue(kGlobalEnableLatch) != 0);
    }
}

void ArpeggiatorController::tick()
{
    // Counts advance before the steps run, so a count set to -1 by restart() reaches 0 on the next
    // tick. Both advance even when an arpeggiator is not clocked.
    tickCounts_[0] = wrapIncrement(tickCounts_[0]);
    tickCounts_[1] = wrapIncrement(tickCounts_[1]);
    if (a_.isClocked()) a_.step(tickCounts_[0]);
    if (b_.isClocked()) b_.step(tickCounts_[1]);
}

void ArpeggiatorController::resetClock()
{
    tickCounts_ = {0, 0};
}

void ArpeggiatorController::setRunning(bool run, bool restart)
{
    for (Arpeggiator* arp : {&a_, &b_})
    {
        if (arp->block() == nullptr) continue;
        if (run && arp->isInUse())
        {
            if (restart)
            {
                arp->releaseAll();
                arp->clearNotes();
            }
            arp->restart(true);
            // Keeps the restart pending, so the first key after the start also begins at step 0
            // instead of joining the running grid.
            arp->restartPending_ = true;
        }
        else
        {
            arp->releaseAll();
            arp->clearNotes();
        }
    }
}

bool ArpeggiatorController::noteOnHook(int arpeggiator, int note, int velocity)
{
    if (arpeggiator < 0 || arpeggiator > 1) return true;
    return this->arpeggiator(arpeggiator).noteOn(note, velocity);
}

bool ArpeggiatorController::noteOffHook(int arpeggiator, int note, int /*velocity*/)
{
    if (arpeggiator < 0 || arpeggiator > 1) return true;
    return this->arpeggiator(arpeggiator).noteOff(note);
}

void ArpeggiatorController::stopA(bool run)
{
    if (!run) a_.stop();
}

void ArpeggiatorController::stopB(bool run)
{
    if (!run) b_.stop();
}

void ArpeggiatorController::dropReleasedKeys()
{
    a_.dropReleasedKeys();
    b_.dropReleasedKeys();
}

void ArpeggiatorController::dropReleasedKeys(int arp)
{
    if (arp < 0 || arp > 1) return;
    arpeggiator(arp).dropReleasedKeys();
}

uint8_t* ArpeggiatorController::activeRecord() const
{
    return combinationMode_ ? combination_ : program_;
}

int ArpeggiatorController::gateControl() const
{
    const uint8_t* r = activeRecord();
    return r ? readS8(r, lay::kGateControlByte) : 0;
}

int ArpeggiatorController::velocityControl() const
{
    const uint8_t* r = activeRecord();
    return r ? readS8(r, lay::kVelocityControlByte) : 0;
}

void ArpeggiatorController::setGateControl(int8_t value)
{
    if (uint8_t* r = activeRecord()) writeU8(r, lay::kGateControlByte, value);
}

void ArpeggiatorController::setVelocityControl(int8_t value)
{
    if (uint8_t* r = activeRecord()) writeU8(r, lay::kVelocityControlByte, value);
}

void ArpeggiatorController::updateResolution(int arp)
{
    if (arp < 0 || arp > 1) return;
    Arpeggiator& a = arpeggiator(arp);
    if (a.block() != nullptr) a.setResolution(a.resolution());
}

void ArpeggiatorController::updateLatch(int arp)
{
    if (arp < 0 || arp > 1) return;
    arpeggiator(arp).updateLatch(globalValue(kGlobalEnableLatch) != 0);
}

bool ArpeggiatorController::switchOn() const
{
    // A combination uses only bit 0 of the switch byte, while a program takes any nonzero value as
    // on.
    if (combinationMode_) return combination_ != nullptr && readBit(combination_, lay::kSwitchByte, 0);
    return program_ != nullptr && readU8(program_, lay::kSwitchByte) != 0;
}

int ArpeggiatorController::nextRandom()
{
    const unsigned s = random_;
    // A 16-bit shift register that feeds back the parity of four bits: from 1 it goes to 3, 7 and
    // 14. A state of 0 would never change again, hence the replacement by 1.
    const unsigned bit = (s ^ (s >> 2) ^ (s >> 11) ^ (s >> 15)) & 1u;
    random_ = static_cast<uint16_t>((s << 1) | bit);
    if (random_ == 0) random_ = 1;
    return random_;
}

void ArpeggiatorController::reseedRandom(int32_t seed)
{
    random_ = static_cast<uint16_t>(seed);
    if (random_ == 0) random_ = 1;
}

void ArpeggiatorController::noteListFilled(int arp)
{
    // The active arpeggiator changes only when the other one holds no notes.
    if (arpeggiator(1 - arp).noteCount() == 0) active_ = arp;
}

void ArpeggiatorController::output(int arp, int note, int velocity, bool toneMode)
{
    if (!combinationMode_)
    {
        // Only the first arpeggiator plays in program mode.
        if (arp != 0) return;
        // Incoming keys carry the global transpose already; fixed tone notes do not.
        const int n = toneMode ? note : note - std::clamp(globalValue(kGlobalTranspose), -24, 24);
        // Taking the transpose off can leave the note range: 5 with a transpose of 12 gives -7,
        // which becomes 0.
        const int key = std::clamp(n, 0, 127);
        if (velocity > 0)
            host_.timbreNoteOn(0, globalChannel(), key, velocity);
        else
            host_.timbreNoteOff(0, globalChannel(), key);
        return;
    }
    if (combination_ == nullptr) return;
    for (int t = 0; t < 8; ++t)
    {
        const int assign = readBits(combination_, combination::timbreByte(t, lay::kTimbreAssignByte), 4, 2);
        // The two-bit field holds 1 for the first arpeggiator and 2 for the second. 0 and 3 match
        // neither, so such a timbre gets no notes from here.
        if (assign != arp + 1) continue;
        int channel = combination::timbreMidiChannel(combination_, t);
        // A timbre channel of 16 or more stands for the global channel.
        channel = channel >= 16 ? globalChannel() : channel;
        if (velocity > 0)
        {
            if (combination::timbreStatus(combination_, t) != 0) continue;
            host_.timbreNoteOn(t, channel, note, velocity);
        }
        else
            // A note-off reaches the timbre even when its status changed meanwhile.
            host_.timbreNoteOff(t, channel, note);
    }
}

} // namespace zorv::vortan
