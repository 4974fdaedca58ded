// Note handling and voice allocation: timbres, zones, poly and mono key assignment, the
// held-key list, the two voice lists with their stealing order, damper, sostenuto, Hold,
// drum keys and exclusive groups.

#include "engine/core/ControlTables.h"
#include "engine/core/VoiceEngine.h"
#include "engine/core/VoiceFields.h"
#include "engine/core/VortanLibrary.h"

#include <algorithm>

namespace zorv::vortan
{

using namespace voice_fields;

// ---------------------------------------------------------------------------
// Timbres

const uint8_t* VoiceEngine::timbreProgram(int timbre) const
{
    // Program mode plays the one program block for any timbre number, and it also stands in while
    // no combination is loaded. The pointer can be null, which startNote checks before it starts a
    // voice.
    if (programMode_ == 1 || combination_ == nullptr) return programBlock_;
    // The timbre edit blocks follow the combination record in the edit area.
    return combination_ + kCombinationRecordSize + kProgramEditBlockSize * static_cast<size_t>(timbre & 7);
}

// A stored channel of 16 or more follows the global channel, so such a timbre moves along when the
// global channel changes.
int VoiceEngine::timbreChannel(int timbre) const
{
    if (programMode_ == 1 || combination_ == nullptr) return globalChannel_;
    const int ch = combination::timbreMidiChannel(combination_, timbre);
    return ch >= 16 ? globalChannel_ : ch;
}

bool VoiceEngine::timbreIncluded(int timbre) const
{
    if (programMode_ == 1) return true;
    if (combination_ == nullptr) return false;
    // Bits 0 and 2 must both be clear for the timbre to take part: status 2 (binary 010) passes,
    // while 1, 3 and 4 do not.
    const int status = combination::timbreStatus(combination_, timbre);
    return (status & 0b101) == 0;
}

int VoiceEngine::timbreByteValue(int timbre, size_t byte) const
{
    // Without a combination each byte reads as 0, so the bit tests built on this come out as off.
    if (combination_ == nullptr) return 0;
    return combination_[combination::timbreByte(timbre & 7, byte)];
}

bool VoiceEngine::timbreByteBit(int timbre, size_t byte, int bit) const
{
    return ((timbreByteValue(timbre, byte) >> bit) & 1) != 0;
}

// Program mode has no timbre bytes to filter with, so there the filter counts as on.
bool VoiceEngine::timbreFilterOn(int timbre, size_t byte, int bit) const
{
    return programMode_ == 1 || timbreByteBit(timbre, byte, bit);
}

int VoiceEngine::globalValue(int index) const
{
    return loadGlobalValue(globals_, index);
}

void VoiceEngine::forwardNote(uint8_t status, int key, int velocity, int timbre)
{
    if (owner_ != nullptr)
        owner_->forwardNoteToEffects(status, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity), 0,
                                     timbre);
}

// Gives the index of the arpeggiator that takes the timbre's notes, 0 or 1, or -1 for none.
// Program mode can only use arpeggiator 0 and needs the note to be on the global channel;
// combination mode does not look at the channel here.
int VoiceEngine::timbreArpeggiator(int timbre, int channel) const
{
    if (!arpeggiators_) return -1;
    if (programMode_ == 1)
    {
        if (channel != globalChannel_ || globalValue(global::kEnableProgramArpeggiator) == 0 ||
            programBlock_ == nullptr || programBlock_[arpeggiator_layout::kSwitchByte] == 0)
            return -1;
        return 0;
    }
    if (combination_ == nullptr || globalValue(global::kEnableCombiArpeggiator) == 0) return -1;
    const uint8_t flags = combination_[arpeggiator_layout::kSwitchByte];
    if ((flags & 0x01) == 0) return -1;
    // Bits 4 and 5 of the timbre byte choose the arpeggiator, which must also have its own bit in
    // the switch byte. With flags 0x03, assign 1 gives index 0, but assign 2 gives -1 because bit
    // 2 is clear.
    const int assign = (timbreByteValue(timbre, arpeggiator_layout::kTimbreAssignByte) >> 4) & 3;
    if (assign == 1 && (flags & 0x02) != 0) return 0;
    if (assign == 2 && (flags & 0x04) != 0) return 1;
    return -1;
}

bool VoiceEngine::arpeggiatorClaims(int timbre, int channel, int key, int velocity, bool on)
{
    const int arpeggiator = timbreArpeggiator(timbre, channel);
    if (arpeggiator < 0) return false;
    // A false result from the hook means the arpeggiator has taken the key, and the caller then
    // starts no note of its own. A note-off is passed on but not claimed, so the caller still
    // carries out its normal release.
    if (on) return !arpeggiators_->noteOnHook(arpeggiator, key, velocity);
    arpeggiators_->noteOffHook(arpeggiator, key, 64);
    return false;
}

void VoiceEngine::keyAssignment(int timbre, bool& mono, bool& legato) const
{
    // The low two bits of the timbre's modes byte can force poly, mono or mono with legato. Value
    // 0, and program mode as a whole, leave the choice to the program's own settings.
    const int force = programMode_ == 1 ? 0 : (timbreByteValue(timbre, timbre::kModes) & 3);
    switch (force)
    {
    case 1:
        mono = false;
        legato = false;
        return;
    case 2:
        mono = true;
        legato = false;
        return;
    case 3:
        mono = true;
        legato = true;
        return;
    default:
        break;
    }
    const uint8_t* program = timbreProgram(timbre);
    mono = common(program, KeyAssign) != 0;
    legato = common(program, Legato) != 0;
}

// ---------------------------------------------------------------------------
// List plumbing

void VoiceEngine::appendActive(VoiceRecord* r)
{
    // New records join at the tail, so the head is the oldest note. Voice stealing and the
    // oldest-first release both rely on this order. The link is cleared first because a record
    // just taken from the free list still points into that list.
    r->next = nullptr;
    if (activeList_.tail != nullptr)
        activeList_.tail->next = r;
    else
        activeList_.head = r;
    activeList_.tail = r;
    ++activeList_.count;
}

// Freed records go to the tail while allocateVoice takes from the head, so a voice that is still
// fading out is reused as late as possible.
void VoiceEngine::appendFree(VoiceRecord* r)
{
    r->next = nullptr;
    if (freeList_.tail != nullptr)
        freeList_.tail->next = r;
    else
        freeList_.head = r;
    freeList_.tail = r;
}

// The caller passes the record just before r, or null when r is the head. The successor is
// returned because appending r to the free list overwrites its link, and a loop could not go on
// from r afterwards.
VoiceRecord* VoiceEngine::unlinkActive(VoiceRecord* r, VoiceRecord* previous)
{
    VoiceRecord* next = r->next;
    if (previous != nullptr)
        previous->next = next;
    else
        activeList_.head = next;
    if (activeList_.tail == r) activeList_.tail = previous;
    --activeList_.count;
    r->next = nullptr;
    return next;
}

bool VoiceEngine::isInActiveList(const VoiceRecord* record) const
{
    for (const VoiceRecord* r = activeList_.head; r != nullptr; r = r->next)
        if (r == record) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Initialisation

void VoiceEngine::initVoice(int voice)
{
    VoiceGroup& g = group(voice);
    // The low two bits pick the voice's place within its group of four: voice 6 uses index 2 in
    // each of these arrays.
    const int l = voice & 3;
    // State -1 marks an idle voice, 0 one whose note waits to start, and 1 one that is sounding.
    g.state[l] = -1;
    g.wave[l] = nullptr;
    g.position[l] = g.fraction[l] = g.loopStart[l] = g.end[l] = 0;
    g.readLow[l] = g.readHigh[l] = 0;
    g.increment[l] = g.loopIncrement[l] = 0;
    g.reverse[l] = g.threePoint[l] = g.loopOn[l] = g.inLoop[l] = g.filterType[l] = 0;
    g.outputBus[l] = -1;
    g.timbre[l] = g.oscillator[l] = 0;
    for (float& s : g.filterState[l]) s = 0.0f;
    for (int r = 0; r < kRampCount; ++r) g.rampStep[r][l] = g.rampTarget[r][l] = g.rampCurrent[r][l] = 0;
    VoiceControl& c = g.control[l];
    // The control block is reset before the random values are drawn, as the reset would wipe them.
    c = VoiceControl{};
    c.lfo[0].randomValue = drawRandom();
    c.lfo[1].randomValue = drawRandom();
}

void VoiceEngine::initVoices()
{
    for (int v = 0; v < kMaxVoices; ++v) initVoice(v);
    rebuildVoiceLists();
}

void VoiceEngine::rebuildVoiceLists()
{
    // Rebuilds the records and lists but leaves the state of the voice groups alone, which is why
    // initVoices resets each voice before it calls this.
    activeList_ = {};
    freeList_ = {};
    for (int i = 0; i < kMaxVoices; ++i)
    {
        VoiceRecord& r = records_[static_cast<size_t>(i)];
        r = VoiceRecord{};
        r.voice = i;
        // Voices from maxVoices_ upward get a clean record but join neither list, so allocation
        // cannot reach them.
        if (i < maxVoices_) appendFree(&r);
    }
    heldActive_ = {};
    heldFree_ = {};
    for (auto& h : heldKeys_)
    {
        h = HeldKey{};
        if (heldFree_.tail != nullptr)
            heldFree_.tail->next = &h;
        else
            heldFree_.head = &h;
        heldFree_.tail = &h;
    }
    for (int t = 0; t < 16; ++t) clearMonoState(t);
}

void VoiceEngine::clearMonoState(int timbre)
{
    mono_[static_cast<size_t>(timbre & 15)] = MonoKeyState{};
    monoVelocity_[static_cast<size_t>(timbre & 15)] = 0;
    // 255 lies outside the key range 0 to 127, so it cannot be mistaken for a played key.
    soundingKey_[static_cast<size_t>(timbre & 15)] = 255;
}

// ---------------------------------------------------------------------------
// Note on and note off

bool VoiceEngine::inKeyZone(int timbre, int key) const
{
    // Both ends belong to the zone: with bottom and top at 60, key 60 alone passes.
    return key >= timbreByteValue(timbre, timbre::kKeyZoneBottom) &&
           key <= timbreByteValue(timbre, timbre::kKeyZoneTop);
}

void VoiceEngine::keepLastKeyAsSoundingKey(int timbre)
{
    // This is the last key that was held before the current event, so trackHeldKey has to have run
    // first. When no key was held, the earlier sounding key stays in place.
    const int last = mono_[static_cast<size_t>(timbre)].previousLast;
    if (last != -1) soundingKey_[static_cast<size_t>(timbre)] = static_cast<uint8_t>(last);
}

void VoiceEngine::noteOn(int channel, int key, int velocity)
{
    // A note-on with velocity 0 is a note-off by MIDI convention.
    if (velocity == 0)
    {
        noteOff(channel, key);
        return;
    }
    for (int t = 0; t < timbreCount(); ++t)
    {
        if (!timbreIncluded(t)) continue;
        // The claim comes before the channel and zone tests, so a note the arpeggiator takes is
        // neither tracked nor started here.
        if (arpeggiatorClaims(t, channel, key, velocity, true)) continue;
        if (channel != timbreChannel(t)) continue;
        if (programMode_ == 0)
        {
            const int vb = timbreByteValue(t, timbre::kVelocityZoneBottom);
            const int vt = timbreByteValue(t, timbre::kVelocityZoneTop);
            if (!inKeyZone(t, key) || velocity < vb || velocity > vt) continue;
        }
        // Has to come before the branches below: it moves the current mono candidates to the
        // previous ones and works out new ones, and both branches read the result.
        trackHeldKey(channel, t, key, velocity, false);
        bool mono = false, legato = false;
        keyAssignment(t, mono, legato);
        if (!mono)
        {
            keepLastKeyAsSoundingKey(t);
            // Ends older voices of this key before the new note starts. The other way round, the
            // new note would match the same timbre and key and be killed at once.
            singleTrigger(t, key);
            startNote(t, key, velocity, false);
        }
        else
        {
            // Kept for later, when letting go of a key brings back one that is still down. Hold 60
            // at velocity 40, strike 64 at 100 and release 64: key 60 restarts with velocity 100.
            monoVelocity_[static_cast<size_t>(t)] = static_cast<uint8_t>(velocity);
            monoTransition(t, key, velocity, false, true, channel);
        }
    }
}

void VoiceEngine::noteOff(int channel, int key)
{
    for (int t = 0; t < timbreCount(); ++t)
    {
        // Tracking runs ahead of the zone test, so a key whose zone was moved after the press
        // still leaves the held-key list.
        trackHeldKey(timbreChannel(t), t, key, 0, false);
        arpeggiatorClaims(t, channel, key, 64, false);
        if (programMode_ == 0)
        {
            if (!inKeyZone(t, key) || !timbreIncluded(t)) continue;
        }
        if (channel != timbreChannel(t)) continue;
        bool mono = false, legato = false;
        keyAssignment(t, mono, legato);
        if (!mono)
        {
            keepLastKeyAsSoundingKey(t);
            releaseNotes(t, key, false);
        }
        else
        {
            monoTransition(t, key, 0, false, false, channel);
        }
    }
}

// Entry point for notes marked as coming from an arpeggiator. They go straight to one timbre and
// do not pass through arpeggiatorClaims, so they cannot feed back into it. The velocity zone is
// not tested here, only the key zone.
void VoiceEngine::timbreNoteOn(int timbre, int /*channel*/, int key, int velocity)
{
    if (timbre < 0 || timbre >= timbreCount()) return;
    syncVoices(currentSample_);
    if (velocity == 0)
    {
        timbreNoteOff(timbre, 0, key);
        return;
    }
    // The velocity curve is applied at this entry, whereas noteOn uses its velocity as given. The
    // zero test above works on the raw value.
    const int v = tables::velocityCurve(globalValue(global::kVelocityCurve), velocity);
    if (programMode_ == 0)
    {
        if (!timbreIncluded(timbre) || !inKeyZone(timbre, key)) return;
    }
    const int channel = timbreChannel(timbre);
    trackHeldKey(channel, timbre, key, v, true);
    bool mono = false, legato = false;
    keyAssignment(timbre, mono, legato);
    if (!mono)
    {
        keepLastKeyAsSoundingKey(timbre);
        singleTrigger(timbre, key);
        startNote(timbre, key, v, true);
    }
    else
    {
        monoVelocity_[static_cast<size_t>(timbre)] = static_cast<uint8_t>(v);
        monoTransition(timbre, key, v, true, true, channel);
    }
}

void VoiceEngine::timbreNoteOff(int timbre, int /*channel*/, int key)
{
    if (timbre < 0 || timbre >= timbreCount()) return;
    syncVoices(currentSample_);
    // There is no zone or status test on this path, so a note still ends if the timbre's settings
    // changed while it was sounding.
    const int channel = timbreChannel(timbre);
    trackHeldKey(channel, timbre, key, 0, true);
    bool mono = false, legato = false;
    keyAssignment(timbre, mono, legato);
    if (!mono)
    {
        keepLastKeyAsSoundingKey(timbre);
        releaseNotes(timbre, key, true);
    }
    else
    {
        monoTransition(timbre, key, 0, true, false, channel);
    }
}

template <typename Match, typename Keep> void VoiceEngine::killVoicesWhere(Match match, Keep keepActive)
{
    // Records on the free list can belong to voices that are still in their release, so they are
    // searched as well. They stay on that list, and keepActive has no say over them.
    for (VoiceRecord* r = freeList_.head; r != nullptr; r = r->next)
        if (match(*r)) killVoice(r->voice);
    VoiceRecord* previous = nullptr;
    for (VoiceRecord* r = activeList_.head; r != nullptr;)
    {
        // The callbacks decide, the voice starts its fade, and then its record moves to the free
        // list. The successor is taken from unlinkActive before the append changes the link.
        if (match(*r) && !keepActive(*r))
        {
            killVoice(r->voice);
            VoiceRecord* next = unlinkActive(r, previous);
            appendFree(r);
            r = next;
            continue;
        }
        previous = r;
        r = r->next;
    }
}

template <typename Update> void VoiceEngine::releaseActiveVoicesWhere(Update update)
{
    VoiceRecord* previous = nullptr;
    for (VoiceRecord* r = activeList_.head; r != nullptr;)
    {
        // The callback may change the record as well as judge it, and it runs once for each active
        // record. The pedal handlers use this to update their flags and pick the voices to release
        // in one pass.
        if (update(*r))
        {
            VoiceRecord* next = unlinkActive(r, previous);
            releaseVoice(*r);
            appendFree(r);
            r = next;
            continue;
        }
        previous = r;
        r = r->next;
    }
}

template <typename Match> void VoiceEngine::killVoicesWhere(Match match)
{
    killVoicesWhere(match, [](const VoiceRecord&) { return false; });
}

void VoiceEngine::singleTrigger(int timbre, int key)
{
    const uint8_t* program = timbreProgram(timbre);
    const bool drums = common(program, OscillatorMode) == kOscillatorModeDrums;
    // The program's switch covers any key, while a drum key's own switch covers that key alone.
    // One of them is enough to cut the older voices.
    const bool programSingle = common(program, SingleTrigger) != 0;
    const bool keySingle = drums && drum(drumKeyRecord(program, key), KeySingleTrigger) != 0;
    if (!programSingle && !keySingle) return;
    const bool hold = common(program, Hold) != 0;

    killVoicesWhere([&](const VoiceRecord& r) { return r.timbre == timbre && r.key == key; },
                    [&](const VoiceRecord& r)
                    {
                        // Drums with the program's single trigger off: a key whose own record
                        // has it off keeps its voice while Hold or a pedal holds it.
                        if (programSingle || r.drumKey == nullptr || drum(r.drumKey, KeySingleTrigger) != 0)
                            return false;
                        // The voice's own drum record is asked here, not the one of the struck
                        // key. The two can differ, because startNote transposes the key and may
                        // move up to the next assigned record.
                        return (hold && drum(r.drumKey, ReceiveNoteOff) == 0) || r.damper != 0 ||
                               r.sostenuto != 0;
                    });
}

// ---------------------------------------------------------------------------
// Mono

int VoiceEngine::monoKeyChange(int timbre, int priority, int& key)
{
    // Compares the key that ruled before the event with the one that rules now, where priority 0
    // means lowest, 1 highest and anything else last pressed. With last-key priority, pressing 64
    // while 60 is held gives previous 60 and current 64, so the result is 3 and key becomes 64.
    const MonoKeyState& m = mono_[static_cast<size_t>(timbre)];
    int previous = m.previousLast, current = m.currentLast;
    if (priority == 0)
    {
        previous = m.previousLowest;
        current = m.currentLowest;
    }
    else if (priority == 1)
    {
        previous = m.previousHighest;
        current = m.currentHighest;
    }
    // With no key before or after, the caller's key is left untouched.
    if (previous == -1 && current == -1) return -1;
    if (previous == -1)
    {
        key = current;
        return 1;
    }
    // The key being left is noted as the sounding key. When nothing was held before, this is
    // skipped and the older value remains.
    soundingKey_[static_cast<size_t>(timbre)] = static_cast<uint8_t>(previous);
    if (current == -1)
    {
        key = previous;
        return 0;
    }
    key = current;
    return previous == current ? 2 : 3;
}

void VoiceEngine::killTimbreVoices(int timbre)
{
    killVoicesWhere([timbre](const VoiceRecord& r) { return r.timbre == timbre; });
}

// Acts on the change between previous and current candidates, not on the key of the event, which
// is why key and channel are unused. trackHeldKey must have run exactly once for the event before
// this is called.
void VoiceEngine::monoTransition(int timbre, int /*key*/, int velocity, bool fromArpeggiator, bool on,
                                 int /*channel*/)
{
    bool mono = true, legato = false;
    keyAssignment(timbre, mono, legato);
    const int priority = common(timbreProgram(timbre), Priority);
    int k = -1;
    const int outcome = monoKeyChange(timbre, priority, k);
    const int monoVel = monoVelocity_[static_cast<size_t>(timbre)];

    auto changeTo = [&](int newKey, int vel)
    {
        // Legato gives the voices that are waiting or sounding a new key and starts nothing, so
        // the velocity has no effect. Without legato the old voices are killed and a new note
        // starts.
        if (legato)
        {
            for (VoiceRecord* r = activeList_.head; r != nullptr; r = r->next)
                if (r->timbre == timbre && group(r->voice).state[r->voice & 3] != -1)
                {
                    r->key = newKey;
                    setNote(r->voice, newKey);
                }
        }
        else
        {
            killTimbreVoices(timbre);
            startNote(timbre, newKey, vel, fromArpeggiator);
        }
    };

    switch (outcome)
    {
    case -1: // none, none
        // Nothing was or is held. Passing true for a note-off lets the program's Hold keep the
        // voices.
        timbreRelease(timbre, !on);
        break;
    case 1: // none, k
        // The first key after silence starts a fresh note even with legato on. The kill before it
        // clears voices that are still in release or kept by a pedal.
        if (on)
        {
            killTimbreVoices(timbre);
            startNote(timbre, k, velocity, fromArpeggiator);
        }
        else if (fromArpeggiator)
        {
            timbreRelease(timbre, false);
        }
        break;
    case 0: // p, none
        // The last held key has gone, so the timbre's voices are let go, except those that a pedal
        // keeps.
        timbreRelease(timbre, false);
        break;
    case 2: // p, p
        // The ruling key has not changed. With lowest-key priority, pressing 60 while 48 is held
        // leaves 48 sounding. Only a note-on from the arpeggiator without legato strikes the
        // ruling key again.
        if (on && fromArpeggiator && !legato)
        {
            killTimbreVoices(timbre);
            startNote(timbre, k, velocity, true);
        }
        break;
    default: // p, k != p
        if (on)
        {
            changeTo(k, velocity);
        }
        else
        {
            bool inZone = true;
            // A key that comes back when another is released must still lie in the timbre's zone,
            // unless the release came from the arpeggiator.
            if (programMode_ == 0 && !fromArpeggiator) inZone = inKeyZone(timbre, k);
            // The returning key has no velocity in this event, so the last one struck on the
            // timbre is used.
            if (inZone) changeTo(k, monoVel);
        }
        break;
    }
}

void VoiceEngine::updateMonoCandidates(int timbre)
{
    // A negative timbre refreshes all 16 entries.
    const int first = timbre < 0 ? 0 : timbre;
    const int last = timbre < 0 ? 15 : timbre;
    for (int t = first; t <= last && t < 16; ++t)
    {
        MonoKeyState& m = mono_[static_cast<size_t>(t)];
        // Each call replaces the previous candidates, so a second call with no key change in
        // between makes previous and current equal and hides the transition from monoTransition.
        m.previousHighest = m.currentHighest;
        m.previousLowest = m.currentLowest;
        m.previousLast = m.currentLast;
        m.currentHighest = m.currentLowest = m.currentLast = -1;
        for (const HeldKey* h = heldActive_.head; h != nullptr; h = h->next)
        {
            // Entries kept alive just by a pedal are passed over, because their keys are no longer
            // down.
            if (h->timbre != t || h->held == 0) continue;
            if (m.currentHighest == -1 || h->key > m.currentHighest) m.currentHighest = h->key;
            if (m.currentLowest == -1 || h->key < m.currentLowest) m.currentLowest = h->key;
            // The list is in order of pressing, so the last entry visited is the last key pressed.
            // With 60, 67 and 55 pressed in turn, the candidates are highest 67, lowest 55 and
            // last 55.
            m.currentLast = h->key;
        }
    }
}

// ---------------------------------------------------------------------------
// Held keys

namespace
{
// Changes the links but not the count; the callers keep the count of the active list in step
// themselves.
void unlinkHeld(HeldKeyList& list, HeldKey* h, HeldKey* previous)
{
    if (previous != nullptr)
        previous->next = h->next;
    else
        list.head = h->next;
    if (list.tail == h) list.tail = previous;
    h->next = nullptr;
}

void appendHeld(HeldKeyList& list, HeldKey* h)
{
    h->next = nullptr;
    if (list.tail != nullptr)
        list.tail->next = h;
    else
        list.head = h;
    list.tail = h;
}
} // namespace

void VoiceEngine::trackHeldKey(int channel, int timbre, int key, int velocity, bool fromArpeggiator)
{
    const auto ch = static_cast<size_t>(channel & 15);
    if (velocity > 0)
    {
        // The effects hear of the note before a list entry is found, so they get it even if none
        // is available.
        forwardNote(static_cast<uint8_t>(0x90 | ch), key, velocity, timbre);
        HeldKey* h = heldFree_.head;
        if (h != nullptr)
        {
            unlinkHeld(heldFree_, h, nullptr);
            ++heldActive_.count;
        }
        else
        {
            // One entry leaves and one joins, so the count stays as it is. The key that was
            // dropped no longer takes part in mono priority, even if it is still down.
            h = heldActive_.head; // the oldest record is reused
            if (h == nullptr) return;
            unlinkHeld(heldActive_, h, nullptr);
        }
        h->timbre = timbre;
        h->channel = channel;
        h->key = key;
        h->velocity = velocity;
        h->fromArpeggiator = fromArpeggiator ? 1 : 0;
        h->held = 1;
        // A pedal that is already down is noted with the key, so the entry outlives its note-off
        // until a pedal handler retires it.
        h->damper = controllers_[ch][64] >= 80 ? 1 : 0;
        h->sostenuto = controllers_[ch][66] >= 64 ? 1 : 0;
        appendHeld(heldActive_, h);
    }
    else
    {
        HeldKey* previous = nullptr;
        for (HeldKey* h = heldActive_.head; h != nullptr; previous = h, h = h->next)
        {
            if (h->timbre != timbre || h->key != key) continue;
            // The note-off is forwarded for each matching entry, before the source test, so an
            // entry from the other source also causes one.
            forwardNote(static_cast<uint8_t>(0x80 | ch), key, 0, timbre);
            // A note-off from the arpeggiator leaves keys played by hand alone, and the other way
            // round.
            if ((h->fromArpeggiator != 0) != fromArpeggiator) continue;
            h->held = 0;
            // Without a pedal the oldest matching entry is removed and the search stops, so a key
            // struck twice needs two note-offs. An entry kept by a pedal stays with held at 0, and
            // the search moves on to the next one.
            if (h->damper == 0 && h->sostenuto == 0)
            {
                unlinkHeld(heldActive_, h, previous);
                appendHeld(heldFree_, h);
                --heldActive_.count;
                break;
            }
        }
    }
    // Runs even when nothing matched. Previous and current then agree, and a mono timbre sees no
    // change.
    updateMonoCandidates(timbre);
}

// ---------------------------------------------------------------------------
// Releases

void VoiceEngine::timbreRelease(int timbre, bool second)
{
    // Voices of the timbre that are already on the free list may still be fading, so they are cut
    // before the active ones are released. The second argument lets Hold, and drum keys that
    // ignore note-offs, keep their voices.
    for (VoiceRecord* r = freeList_.head; r != nullptr; r = r->next)
        if (r->timbre == timbre) killVoice(r->voice);
    const uint8_t* program = timbreProgram(timbre);
    const bool hold = common(program, Hold) != 0;
    const bool drums = common(program, OscillatorMode) == kOscillatorModeDrums;
    VoiceRecord* previous = nullptr;
    for (VoiceRecord* r = activeList_.head; r != nullptr;)
    {
        if (r->timbre != timbre)
        {
            previous = r;
            r = r->next;
            continue;
        }
        // Such a drum voice is skipped with its held flag still set, so stealing treats it as a
        // key that is down.
        if (second && hold && drums && r->drumKey != nullptr && drum(r->drumKey, ReceiveNoteOff) == 0)
        {
            previous = r;
            r = r->next;
            continue;
        }
        r->held = 0;
        bool stays = false;
        // A delay of -1 means the note begins at key release, so this call starts the sound. The
        // record stays active, but with held at 0 it becomes an early choice for stealing.
        if (r->delay == -1)
        {
            releaseVoice(*r);
            stays = true;
        }
        else if (r->sostenuto != 0 || r->damper != 0 || (second && hold))
        {
            // The voice stays active with held at 0, which is the condition the pedal handlers
            // look for when they release it later.
            stays = true;
        }
        if (stays)
        {
            previous = r;
            r = r->next;
            continue;
        }
        releaseVoice(*r);
        VoiceRecord* next = unlinkActive(r, previous);
        appendFree(r);
        r = next;
    }
}

// Releases notes of one source, by hand or by arpeggiator. A key of -1 matches any key, and
// everyInstance lifts the rule that one note-off ends one note.
void VoiceEngine::releaseNotes(int timbre, int key, bool fromArpeggiator, bool everyInstance)
{
    const uint8_t* program = timbreProgram(timbre);
    const bool hold = common(program, Hold) != 0;
    const bool drums = common(program, OscillatorMode) == kOscillatorModeDrums;
    bool serialFixed = false;
    int serial = 0;
    VoiceRecord* previous = nullptr;
    for (VoiceRecord* r = activeList_.head; r != nullptr;)
    {
        const bool matches = r->timbre == timbre && (key == -1 || r->key == key) &&
                             (r->fromArpeggiator != 0) == fromArpeggiator;
        if (!matches)
        {
            previous = r;
            r = r->next;
            continue;
        }
        bool qualifies = true;
        if (drums)
        {
            // With Hold on, a drum key that ignores note-offs keeps its voice and its held flag.
            qualifies = r->drumKey == nullptr || drum(r->drumKey, ReceiveNoteOff) != 0 || !hold;
            if (qualifies) r->held = 0;
        }
        else
        {
            // For other programs the flag is cleared even when Hold keeps the voice, which lets
            // stealing take it ahead of notes whose keys are down.
            r->held = 0;
            if (hold) qualifies = false;
        }
        if (!qualifies)
        {
            previous = r;
            r = r->next;
            continue;
        }
        if (r->delay == -1)
        {
            // A voice that begins at key release starts now and remains in the active list. It
            // does not count as the one note this note-off may end.
            releaseVoice(*r);
            previous = r;
            r = r->next;
            continue;
        }
        if (r->sostenuto != 0 || r->damper != 0)
        {
            previous = r;
            r = r->next;
            continue;
        }
        if (!fromArpeggiator && !everyInstance)
        {
            // Oldest instance only: a key struck again while it sounds ends one note per
            // note-off, the oldest first. A drum key's notes all count as one (serial 0):
            // its note-off ends every one of them.
            const int own = drums ? 0 : r->serial;
            if (!serialFixed)
            {
                // The list runs from oldest to newest, so the first voice to get here belongs to
                // the oldest note. Both oscillators of a note share a serial and end together:
                // with notes 7 and 8 on one key, the first note-off ends the voices of 7 and the
                // next those of 8.
                serialFixed = true;
                serial = own;
            }
            else if (own != serial)
            {
                previous = r;
                r = r->next;
                continue;
            }
        }
        releaseVoice(*r);
        VoiceRecord* next = unlinkActive(r, previous);
        appendFree(r);
        r = next;
    }
}

// ---------------------------------------------------------------------------
// Starting notes

void VoiceEngine::startNote(int timbre, int key, int velocity, bool fromArpeggiator)
{
    const uint8_t* program = timbreProgram(timbre);
    if (program == nullptr) return;
    const bool combi = programMode_ == 0;
    const int channel = timbreChannel(timbre);
    const auto ch = static_cast<size_t>(channel & 15);
    const int timbreDelay = combi ? tables::delayStartSteps(timbreByteValue(timbre, timbre::kDelayStart)) : 0;
    // Bits 2 and 3 of the modes byte restrict a two-oscillator program: 1 leaves out the second
    // oscillator and 2 the first.
    const int oscMode = combi ? ((timbreByteValue(timbre, timbre::kModes) >> 2) & 3) : 0;
    // Read as a signed byte, so 0xFF becomes -1. A negative value leaves the portamento time to
    // the program.
    const int override = combi ? static_cast<int8_t>(timbreByteValue(timbre, timbre::kPortamentoTime)) : -1;
    const bool damper =
        combi ? (timbreByteBit(timbre, timbre::kFilters1, timbre::kDamperBit) && controllers_[ch][64] >= 80)
              : controllers_[ch][64] >= 80;
    // The latch holds the damper value from the moment the sostenuto pedal went down. A new note
    // is therefore caught only if the damper was at 64 or more at that time.
    const bool sostenuto = sostenutoLatch_[ch] >= 64;
    const int transpose = combi ? static_cast<int8_t>(timbreByteValue(timbre, timbre::kTranspose)) : 0;

    auto delayOf = [&](const uint8_t* block)
    {
        // The program's and the timbre's steps add up: 2 and 3 give 5 * 96 = 480. If either is
        // negative the result is -1, and the note waits for key release.
        const int steps = tables::delayStartSteps(osc(block, DelayStart));
        if (steps < 0 || timbreDelay < 0) return -1;
        return (steps + timbreDelay) * 96;
    };

    bool assigned = false;
    auto take = [&](int oscillator, const uint8_t* block, int portamento, const uint8_t* drumKeyPtr,
                    int exclusive, int drumOffset)
    {
        VoiceRecord* r = allocateVoice();
        if (r == nullptr) return;
        r->channel = channel;
        r->timbre = timbre;
        r->key = key;
        r->velocity = velocity;
        r->oscillator = oscillator;
        // Both oscillators of a note get the same serial, since the counter moves on once at the
        // end of startNote.
        r->serial = noteSerial_;
        r->exclusiveGroup = exclusive;
        r->delay = delayOf(block);
        r->drumKeyOffset = drumOffset;
        r->portamentoTime = std::clamp(portamento, 0, 127);
        r->fromArpeggiator = fromArpeggiator ? 1 : 0;
        r->held = 1;
        r->damper = damper ? 1 : 0;
        r->sostenuto = sostenuto ? 1 : 0;
        r->program = program;
        r->oscillatorBlock = block;
        r->drumKey = drumKeyPtr;
        assignVoice(*r);
        assigned = true;
    };

    const int mode = common(program, OscillatorMode);
    const uint8_t* osc1 = oscillatorBlock(program, 0);
    const uint8_t* osc2 = oscillatorBlock(program, 1);
    if (mode == kOscillatorModeDrums)
    {
        if (oscMode == 2) return;
        const int n = foldNote(transpose + 12 * osc(osc1, Octave) + osc(osc1, Transpose) + key);
        // A key with no record of its own borrows the next higher one that has. If n is 36 and 38
        // is the first assigned key, used becomes 38 and the voice gets an offset of 2. Running
        // past 127 means there is nothing to play.
        int used = n;
        while (used < 128 && drum(drumKeyRecord(program, used), VoiceAssign) == 0) ++used;
        if (used > 127) return;
        const uint8_t* record = drumKeyRecord(program, used);
        if (drum(record, ReceiveNoteOn) == 0) return;
        const int group = drum(record, ExclusiveGroup);
        if (group != 0)
        {
            // The group is silenced before the new voice is taken; afterwards, the new voice would
            // match the group and be cut too.
            killVoicesWhere([&](const VoiceRecord& r)
                            { return r.timbre == timbre && r.exclusiveGroup == group; });
        }
        take(0, osc1, 0, record, group, used - n);
    }
    else if (mode == 0)
    {
        if (oscMode == 2) return;
        take(0, osc1, override >= 0 ? override : osc(osc1, PortamentoTime), nullptr, 0, 0);
    }
    else
    {
        // If just one oscillator has portamento switched on, the other gets time 0 and so does not
        // take part. If both or neither have it on, each keeps its time.
        const bool sw1 = osc(osc1, Portamento) != 0, sw2 = osc(osc2, Portamento) != 0;
        if (oscMode != 2)
        {
            int t = override >= 0 ? override : osc(osc1, PortamentoTime);
            if (sw2 && !sw1) t = 0;
            take(0, osc1, t, nullptr, 0, 0);
        }
        if (oscMode != 1)
        {
            int t = override >= 0 ? override : osc(osc2, PortamentoTime);
            if (sw1 && !sw2) t = 0;
            take(1, osc2, t, nullptr, 0, 0);
        }
    }
    // The serial moves on only if a voice was really taken.
    if (assigned) ++noteSerial_;
}

VoiceRecord* VoiceEngine::allocateVoice()
{
    // With nothing free, retireVoice moves one active record to the empty free list, where it
    // becomes the head. Its voice may still be sounding, which assignVoice deals with.
    if (freeList_.head == nullptr) retireVoice(-1);
    VoiceRecord* r = freeList_.head;
    if (r == nullptr) return nullptr;
    freeList_.head = r->next;
    // When the last record is taken the tail has to be cleared, or the next appendFree would link
    // to a record that is now in the active list.
    if (freeList_.tail == r) freeList_.tail = nullptr;
    appendActive(r);
    return r;
}

bool VoiceEngine::retireVoice(int voice)
{
    // A given number retires exactly that voice, and false means it was not in the active list. A
    // negative number asks for the best voice to steal.
    if (voice >= 0)
    {
        VoiceRecord* previous = nullptr;
        for (VoiceRecord* r = activeList_.head; r != nullptr; previous = r, r = r->next)
        {
            if (r->voice != voice) continue;
            unlinkActive(r, previous);
            appendFree(r);
            return true;
        }
        return false;
    }
    if (activeList_.head == nullptr) return false;
    VoiceRecord* previous = nullptr;
    VoiceRecord* taken = nullptr;
    VoiceRecord* takenPrevious = nullptr;
    for (VoiceRecord* r = activeList_.head; r != nullptr; previous = r, r = r->next)
    {
        // The oldest voice whose key is up and that sostenuto does not hold goes first. The damper
        // gives no protection here.
        if (r->held == 0 && r->sostenuto == 0)
        {
            taken = r;
            takenPrevious = previous;
            break;
        }
    }
    // If no voice qualifies, the oldest of all is taken. takenPrevious is still null at this
    // point, which is right for the head.
    if (taken == nullptr) taken = activeList_.head;
    unlinkActive(taken, takenPrevious);
    appendFree(taken);
    return true;
}

void VoiceEngine::assignVoice(VoiceRecord& r)
{
    VoiceGroup& g = group(r.voice);
    const int l = r.voice & 3;
    VoiceControl& c = g.control[l];
    // The new note is stored apart from the playing one, so findSoundingVoice still sees the old
    // note while that fades.
    c.assigned = VoiceNote{r.channel,       r.timbre,  r.exclusiveGroup,  r.fromArpeggiator,
                           r.oscillator,    r.key,     r.velocity,        r.portamentoTime,
                           r.drumKeyOffset, r.program, r.oscillatorBlock, r.drumKey};
    if (g.state[l] == 1)
    {
        const int32_t amplitude = g.rampCurrent[kRampAmplitude][l];
        // The stolen sound fades to zero in about 48 steps: an amplitude of 4800 gives -100 per
        // step. Below 48 the division gives 0 and the ramp would stand still, so -1 is used.
        int32_t step = -(amplitude / 48);
        if (step == 0) step = -1;
        g.rampTarget[kRampAmplitude][l] = 0;
        g.rampStep[kRampAmplitude][l] = step;
    }
    else
    {
        g.state[l] = 0;
        markGroupInUse(r.voice);
    }
    // The extra 48 counts match the fade of a stolen voice and are added for idle voices too, so a
    // delay of 480 becomes 528. A note that begins at key release gets the largest value and
    // relies on releaseVoice to start it.
    c.countdown = r.delay >= 0 ? r.delay + 48 : 2147483647;
    c.startAtNoteOff = r.delay == -1 ? 1 : 0;
    c.killFlag = 0;
    c.startPending = 1;
}

bool VoiceEngine::releaseVoice(VoiceRecord& r)
{
    const int v = r.voice;
    VoiceGroup& g = group(v);
    const int l = v & 3;
    VoiceControl& c = g.control[l];
    // The voice is still sounding an older note while the new one waits. A note meant for key
    // release starts now; any other is dropped before it was heard.
    if (c.startPending != 0 && g.state[l] == 1)
    {
        c.countdown = 125;
        c.startPending = 0;
        if (c.startAtNoteOff != 0)
        {
            c.startAtNoteOff = 0;
            startOscillator(v);
        }
        else
        {
            c.killFlag = 1; // the old sound finishes its fade, then the slot is freed
        }
        return false;
    }
    if (g.state[l] == 1)
    {
        // A plain sounding voice enters the release phase of its three envelopes and goes on
        // sounding until they end.
        c.countdown = 0;
        releasePitchEg(v);
        releaseFilterEg(v);
        releaseAmpEg(v);
        return true;
    }
    // The key came up before the start delay had run out, so the note is dropped without a sound
    // and the voice is idle again.
    if (g.state[l] == 0 && c.startAtNoteOff == 0)
    {
        g.state[l] = -1;
        c.killFlag = c.startAtNoteOff = c.startPending = 0;
        return true;
    }
    // The voice was idle when this note was assigned and the note was waiting for key release, so
    // it starts here.
    if (g.state[l] == 0)
    {
        c.startAtNoteOff = 0;
        c.startPending = 0;
        startOscillator(v);
    }
    return false;
}

void VoiceEngine::killVoice(int v)
{
    // Works on the voice alone and does not touch the lists; moving the record is up to the
    // caller.
    VoiceGroup& g = group(v);
    const int l = v & 3;
    VoiceControl& c = g.control[l];
    if (g.state[l] == 1)
    {
        const int32_t amplitude = g.rampCurrent[kRampAmplitude][l];
        // This fade lasts longer than the one for stealing: an amplitude of 1000 gives -8 per step
        // over 125 steps. The minimum of -1 keeps a quiet voice from standing still.
        int32_t step = -(amplitude / 125);
        if (step == 0) step = -1;
        g.rampTarget[kRampAmplitude][l] = 0;
        g.rampStep[kRampAmplitude][l] = step;
        c.countdown = 125;
        c.killFlag = 1;
        // A note that was waiting for this voice is cancelled along with the old sound.
        c.startPending = 0;
        c.startAtNoteOff = 0;
    }
    else
    {
        g.state[l] = -1;
        c.killFlag = c.startAtNoteOff = c.startPending = 0;
        c.countdown = 768;
    }
}

int VoiceEngine::findSoundingVoice(int timbre, int excluded, int oscillator) const
{
    for (int v = 0; v < maxVoices_; ++v)
    {
        // Lets a voice look for another one of its timbre and oscillator without finding itself.
        // The lowest matching voice number wins.
        if (v == excluded) continue;
        const VoiceGroup& g = group(v);
        const int l = v & 3;
        if (g.state[l] == 1 && g.control[l].playing.timbre == timbre &&
            g.control[l].playing.oscillator == oscillator)
            return v;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Pedals and channel messages

template <typename Update> void VoiceEngine::retireHeldKeysWhere(Update update)
{
    HeldKey* previous = nullptr;
    for (HeldKey* h = heldActive_.head; h != nullptr;)
    {
        // The successor is read first, because appendHeld clears the link when the entry moves to
        // the free list.
        HeldKey* next = h->next;
        if (update(*h))
        {
            unlinkHeld(heldActive_, h, previous);
            appendHeld(heldFree_, h);
            --heldActive_.count;
        }
        else
        {
            previous = h;
        }
        h = next;
    }
}

void VoiceEngine::damperChanged(int channel)
{
    const int value = controllers_[static_cast<size_t>(channel)][64];
    // The damper counts as down from 80, the same limit that trackHeldKey and startNote use.
    const bool down = value >= 80;
    auto listens = [&](int timbre)
    { return programMode_ == 1 || timbreByteBit(timbre, timbre::kFilters1, timbre::kDamperBit); };
    retireHeldKeysWhere(
        [&](HeldKey& h)
        {
            if (h.channel != channel || !listens(h.timbre)) return false;
            // The pedal catches an entry only while its key is down; one kept by sostenuto with
            // its key up gets no damper flag.
            h.damper = (h.held != 0 && down) ? 1 : 0;
            return !down && h.held == 0 && h.damper == 0 && h.sostenuto == 0;
        });
    updateMonoCandidates(-1);

    releaseActiveVoicesWhere(
        [&](VoiceRecord& r)
        {
            if (r.channel != channel || !listens(r.timbre)) return false;
            // Unlike the key entries, each active voice of the channel that listens takes the
            // flag, whether or not its key is still down. When the pedal rises, those with key up
            // and no sostenuto are released.
            r.damper = down ? 1 : 0;
            return !down && r.held == 0 && r.sostenuto == 0;
        });
}

void VoiceEngine::updateHeldKeySostenuto(int channel)
{
    const auto ch = static_cast<size_t>(channel);
    const bool pedal = controllers_[ch][66] >= 64;
    retireHeldKeysWhere(
        [&](HeldKey& h)
        {
            if (h.channel != channel) return false;
            const bool d = (programMode_ == 1 || timbreByteBit(h.timbre, timbre::kFilters1, timbre::kDamperBit)) &&
                           controllers_[ch][64] >= 80;
            // Sostenuto catches keys that are down, or that the damper is keeping, at the time of
            // the change. Raising the pedal clears the flag and drops entries that nothing else
            // keeps.
            h.sostenuto = (pedal && (h.held != 0 || d)) ? 1 : 0;
            return !pedal && h.held == 0 && h.damper == 0 && h.sostenuto == 0;
        });
    updateMonoCandidates(-1);
}

void VoiceEngine::sostenutoChanged(int channel)
{
    const auto ch = static_cast<size_t>(channel);
    updateHeldKeySostenuto(channel);
    if (controllers_[ch][66] >= 64)
    {
        // Stores the damper value, not the sostenuto value. The loop below handles voices already
        // active, and startNote reads the latch for later ones.
        sostenutoLatch_[ch] = controllers_[ch][64];
        for (VoiceRecord* r = activeList_.head; r != nullptr; r = r->next)
        {
            if (r->channel != channel) continue;
            const bool damperTimbre =
                programMode_ == 1 || timbreByteBit(r->timbre, timbre::kFilters1, timbre::kDamperBit);
            if (r->held != 0 || (damperTimbre && sostenutoLatch_[ch] >= 64)) r->sostenuto = 1;
        }
        return;
    }
    // Cleared so that notes started from now on are no longer marked as held by sostenuto.
    sostenutoLatch_[ch] = 0;
    releaseActiveVoicesWhere(
        [&](VoiceRecord& r)
        {
            if (r.channel != channel) return false;
            r.sostenuto = 0;
            return r.held == 0 && r.damper == 0;
        });
}

void VoiceEngine::allSoundOffOnChannel(int channel)
{
    // The note-offs come first so that the held-key list, the effects and the arpeggiators let go
    // as well; silenceChannel ends just the voices and the mono state.
    allNotesOffOnChannel(channel);
    silenceChannel(channel);
}

void VoiceEngine::allNotesOffOnChannel(int channel)
{
    for (int note = 0; note < 128; ++note) noteOff(channel, note);
    releaseChannelKeys(channel);
}

void VoiceEngine::releaseChannelKeys(int channel)
{
    // One note-off per key ends one note of a key struck again while it sounded (and a mono
    // timbre keeps sounding while a second press of its key is held): what is still down is
    // let go of as a whole, so that only the pedals and Hold keep a note after All Notes Off.
    auto reached = [&](int timbre) { return timbreIncluded(timbre) && timbreChannel(timbre) == channel; };

    // The arpeggiators these note-offs reached hold no key now; the latch lets go too.
    bool arpeggiatorReached[2] = {false, false};
    // The flags are gathered first so that an arpeggiator shared by several timbres is told once.
    for (int t = 0; t < timbreCount(); ++t)
        if (const int a = timbreArpeggiator(t, channel); a >= 0) arpeggiatorReached[a] = true;
    for (int a = 0; a < 2; ++a)
        if (arpeggiatorReached[a]) arpeggiators_->dropReleasedKeys(a);

    retireHeldKeysWhere(
        [&](HeldKey& h)
        {
            if (h.timbre >= timbreCount() || !reached(h.timbre)) return false;
            // The key counts as up from here on. An entry that a pedal keeps stays in the list
            // until that pedal's handler retires it.
            h.held = 0;
            return h.damper == 0 && h.sostenuto == 0;
        });
    updateMonoCandidates(-1);

    for (int t = 0; t < timbreCount(); ++t)
    {
        if (!reached(t)) continue;
        // releaseNotes matches one source per call, so two passes are needed to cover notes played
        // by hand and by the arpeggiator.
        releaseNotes(t, -1, false, true);
        releaseNotes(t, -1, true, true);
    }
}

void VoiceEngine::resetChannel(int channel)
{
    // The pedals can keep notes through this step, but silenceChannel then kills the voices
    // whatever their flags, before the controllers are reset.
    allNotesOffOnChannel(channel);
    silenceChannel(channel);
    resetChannelControllers(channel);
}

void VoiceEngine::silenceChannel(int channel)
{
    // Compares the channel stored with the voice, so notes that began before a timbre changed
    // channel are still found.
    killVoicesWhere([channel](const VoiceRecord& r) { return r.channel == channel; });
    for (int t = 0; t < timbreCount(); ++t)
    {
        if (programMode_ == 1 ? channel == globalChannel_
                              : (timbreIncluded(t) && timbreChannel(t) == channel))
            clearMonoState(t);
    }
}

void VoiceEngine::silenceTimbreVoices(int timbre)
{
    killTimbreVoices(timbre);
    // With the candidates back at -1, the next key pressed counts as a first key and starts a
    // fresh note. Otherwise a legato timbre could just try to move voices that have already been
    // killed.
    clearMonoState(timbre);
}

} // namespace zorv::vortan
