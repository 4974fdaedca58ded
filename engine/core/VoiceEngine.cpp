/*
 * Plays timed MIDI messages at exact sample positions within a block and keeps the arpeggiator
 * clock in step with them. queueMidiEvent places messages in a ring; render walks the block from
 * one due moment to the next and dispatches ring entries, which change per-channel tables or go to
 * the note and controller handlers. The same walk advances a clock of 192 ticks per beat and runs
 * the voices' control updates. setData has to come first, since render returns at once until it
 * has run and the arpeggiator controller is created there.
 */
#include "engine/core/VoiceEngine.h"

#include "engine/params/CombinationRecordLayout.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace
{
// The lower bound keeps the division in setTempo finite. At 48000 samples per second the two
// bounds give tick periods of 15000 and about 15 samples.
constexpr float kMinTempo = 1.0f;
constexpr float kMaxTempo = 999.0f;
} // namespace

// Supplies the values that resetChannelControllers and resetController write back.
uint8_t VoiceEngine::defaultControllerValue(int controller)
{
    switch (controller)
    {
    case 7:
        return 100;
    case 8:
    case 10:
    case 16:
        return 64;
    case 11:
    // For 98 to 101, the parameter number controllers, 127 is the MIDI null value, meaning that no
    // parameter is selected.
    case 91:
    case 93:
    case 98:
    case 99:
    case 100:
    case 101:
        return 127;
    case 5:
    case 17:
    case 19:
    case 20:
    case 21:
    case 65:
        // queueMidiEvent masks data to 0 to 127, so no queued message can store 255; it stays
        // distinct from every received value.
        return 255;
    default:
        return (controller >= 70 && controller <= 79) ? 64 : 0;
    }
}

VoiceEngine::VoiceEngine(VortanLibrary* owner) : owner_(owner)
{
    // 255 lies outside the note range 0 to 127, so an untouched entry cannot match a real key.
    soundingKey_.fill(255);
    monoVelocity_.fill(0);
    initVoices();
}

VoiceEngine::~VoiceEngine() = default;

// The result is in steps of 1536 to the octave, or 128 to the semitone. 440 gives 0 and 442 gives
// 1536 * log2(442 / 440), about 10.05, so 10.
int VoiceEngine::masterTuneOffsetFor(unsigned hz)
{
    const double cents = 1536.0 * std::log2(static_cast<double>(hz) / 440.0);
    // Adding a half before floor rounds to the nearest step for negative offsets too: 420 gives
    // about -103.09 and ends as -103, where a plain cast of the sum would give -102.
    return static_cast<int>(std::floor(cents + 0.5));
}

// Keeps the pointers and does not copy the data, so the blocks must outlive their use here. The
// combination block is also written to later, by applyTimbreController.
void VoiceEngine::setData(const int16_t* wave, uint8_t* combination, uint8_t* programBlock, int32_t* globals,
                          size_t waveWords)
{
    wave_ = wave;
    waveWords_ = wave != nullptr ? waveWords : 0;
    combination_ = combination;
    programBlock_ = programBlock;
    globals_ = globals;
    tempo_ = 120.0f;
    // At 120 beats per minute a beat lasts half a second, hence the 0.5. With 48000 samples per
    // second a tick takes 24000 / 192 = 125 samples.
    tickPeriod_ = sampleRate_ * 0.5 / 192.0;
    // Destroys the old controller before the new one is built, so the two never exist side by side
    // on the same engine.
    arpeggiators_.reset();
    arpeggiators_ = std::make_unique<ArpeggiatorController>(*this, programBlock, combination, globals);
    attachArpeggiators();
    arpeggiators_->resetClock();
    for (int ch = 0; ch < kChannelCount; ++ch) resetChannelControllers(ch);
    ready_ = true;
}

void VoiceEngine::setCombinationPatterns(const uint8_t* patternA, const uint8_t* patternB)
{
    combinationPatternA_ = patternA;
    combinationPatternB_ = patternB;
    // In program mode the patterns are only remembered; enterCombinationMode hands them over
    // later.
    if (arpeggiators_ && programMode_ == 0) attachArpeggiators();
}

void VoiceEngine::attachArpeggiators()
{
    if (!arpeggiators_) return;
    if (programMode_ == 1)
        arpeggiators_->enterProgramMode();
    else
        arpeggiators_->enterCombinationMode(combinationPatternA_, combinationPatternB_);
}

// The channel wraps, so 17 reads channel 1, while an unknown controller number reads as 0.
int VoiceEngine::getController(int channel, int controller) const
{
    if (controller < 0 || controller >= kControllerCount) return 0;
    return controllers_[channel & 15][controller];
}

// ---------------------------------------------------------------------------
// Event ring

void VoiceEngine::queueMidiEvent(uint8_t status, int data1, int data2, int32_t sampleTime)
{
    // Makes room by performing the entries at the front that are due at time 0. Later entries
    // stay, so the ring can still be full afterwards.
    if (pendingCount_ >= kRingSize) dispatchEvents(0);

    TimedMidiEvent e;
    if (status >= 0x80 && status <= 0xEF)
    {
        e.channel = status & 0x0F;
        switch (status & 0xF0)
        {
        case 0x80:
            e.kind = TimedMidiEvent::Note;
            e.data1 = static_cast<uint8_t>(data1 & 0x7F);
            // Velocity 0 is how performEvent recognises a note off, so the release velocity is
            // discarded and both forms of note off take one path.
            e.data2 = 0;
            break;
        case 0x90:
            e.kind = TimedMidiEvent::Note;
            break;
        case 0xA0:
            e.kind = TimedMidiEvent::PolyPressure;
            break;
        case 0xB0:
            e.kind = TimedMidiEvent::ControlChange;
            break;
        case 0xC0:
            e.kind = TimedMidiEvent::ProgramChange;
            break;
        case 0xD0:
            e.kind = TimedMidiEvent::ChannelPressure;
            break;
        default:
            e.kind = TimedMidiEvent::PitchBend;
            break;
        }
        if ((status & 0xF0) != 0x80)
        {
            e.data1 = static_cast<uint8_t>(data1 & 0x7F);
            if (e.kind != TimedMidiEvent::ProgramChange && e.kind != TimedMidiEvent::ChannelPressure)
                e.data2 = static_cast<uint8_t>(data2 & 0x7F);
        }
    }
    else if (status == 0xF8)
    {
        e.channel = 0;
        e.kind = TimedMidiEvent::Clock;
    }
    else
    {
        return;
    }

    // A full ring keeps every pending entry: the new event is dropped.
    if (pendingCount_ >= kRingSize) return;

    // A negative time would mark the entry as taken and stall the ring behind it.
    e.time = std::max<int32_t>(sampleTime, 0);
    ring_[static_cast<size_t>(writeIndex_)] = e;
    // The mask wraps the index correctly only while kRingSize is a power of two.
    writeIndex_ = (writeIndex_ + 1) & (kRingSize - 1);
    ++pendingCount_;
}

// Entries are taken in the order they were queued, not sorted by time: one that is not yet due
// holds back those behind it, even if they are earlier. The loop count is fixed at the start, so
// events queued by a handler wait for the next call.
void VoiceEngine::dispatchEvents(uint32_t limit)
{
    for (int n = pendingCount_; n > 0; --n)
    {
        TimedMidiEvent& entry = ring_[static_cast<size_t>(readIndex_)];
        if (entry.time < 0 || static_cast<uint32_t>(entry.time) > limit) break;
        // The entry is copied and its slot released before anything is called, so the handlers and
        // the tap work on a copy that a new event cannot overwrite.
        const TimedMidiEvent e = entry;
        entry.time = -1;
        --pendingCount_;
        readIndex_ = (readIndex_ + 1) & (kRingSize - 1);
        // The tap receives the position counted over all rendered blocks, not the offset within
        // the current one.
        if (eventTap_ != nullptr) eventTap_(eventTapContext_, e, samplesRendered_ + currentSample_);
        performEvent(e);
    }
}

void VoiceEngine::performEvent(const TimedMidiEvent& e)
{
    const int ch = e.channel & 15;
    // Notes and controllers may start, stop or move voices: those sound up to here first.
    if (e.kind == TimedMidiEvent::Note || e.kind == TimedMidiEvent::ControlChange) syncVoices(currentSample_);
    switch (e.kind)
    {
    case TimedMidiEvent::Note:
        if (e.data2 > 0)
            noteOn(ch, e.data1, e.data2);
        else
            noteOff(ch, e.data1);
        break;
    case TimedMidiEvent::PolyPressure:
        polyPressure_[ch][e.data1 & 127] = e.data2;
        break;
    case TimedMidiEvent::ControlChange:
        controlChange(ch, e.data1, e.data2);
        break;
    case TimedMidiEvent::ProgramChange:
        programNumber_[ch] = e.data1;
        break;
    case TimedMidiEvent::ChannelPressure:
        channelPressure_[ch] = e.data1;
        break;
    case TimedMidiEvent::PitchBend:
        // Joins two 7-bit halves and centres them: 0 and 64 give 8192 - 8192 = 0, and the full
        // range is -8192 to 8191.
        pitchBend_[ch] = (e.data2 * 128 + e.data1) - 8192;
        break;
    // A Clock event ends here without changing any state; tempo comes from setTempo alone.
    default:
        break;
    }
}

void VoiceEngine::controlChange(int channel, int controller, int value)
{
    if (controller < kControllerCount)
        controllers_[channel][static_cast<size_t>(controller)] = static_cast<uint8_t>(value);

    // These controllers have a fine half 32 numbers higher. A new coarse value clears it, so
    // controller 7 at 100 also sets 39 to 0. Number 10 is left out because it must go on to the
    // timbres below.
    if ((controller >= 0 && controller <= 9) || (controller >= 11 && controller <= 19))
    {
        controllers_[channel][static_cast<size_t>(controller + 32)] = 0;
        return;
    }
    switch (controller)
    {
    case 10:
        // Pan 0 is written to the timbre as 1, while the controller table keeps the 0 that was
        // received.
        applyTimbreController(channel, combination::kTimbrePanByte, value == 0 ? 1 : value);
        break;
    case 91:
        // The numbering crosses over: 91 sets send 2 and 93 sets send 1.
        applyTimbreController(channel, combination::kTimbreSend2Byte, value);
        break;
    case 93:
        applyTimbreController(channel, combination::kTimbreSend1Byte, value);
        break;
    case 64:
        damperChanged(channel);
        break;
    case 66:
        sostenutoChanged(channel);
        break;
    case 120:
        allSoundOffOnChannel(channel);
        break;
    case 121:
        resetChannel(channel);
        break;
    case 123:
        allNotesOffOnChannel(channel);
        break;
    default:
        break;
    }
}

// Writes the value into the combination data itself, so it remains there after the controllers are
// reset. A timbre takes part only if its channel matches, its status is 0 or 2 and its filter bit
// is set.
void VoiceEngine::applyTimbreController(int channel, size_t timbreByte, int value)
{
    if (combination_ == nullptr) return;
    for (int t = 0; t < 8; ++t)
    {
        int timbreChannel = combination::timbreMidiChannel(combination_, t);
        // Channel 16 stands for the global channel, so such a timbre follows setGlobalChannel.
        if (timbreChannel == 16) timbreChannel = globalChannel_;
        const int status = combination::timbreStatus(combination_, t);
        const bool otherControl = (combination_[combination::timbreByte(t, combination::kTimbreFilterByte2)] &
                                   combination::kOtherControlFilterBit) != 0;
        if (timbreChannel == channel && (status == 0 || status == 2) && otherControl)
            combination_[combination::timbreByte(t, timbreByte)] = static_cast<uint8_t>(value);
    }
}

// ---------------------------------------------------------------------------
// Rendering

unsigned VoiceEngine::advanceTickClock(unsigned limit)
{
    // One sample at a time, as the clock counts. While the accumulator is a multiple of
    // 2^-20 below 2^30, whole samples add to it exactly, so the samples up to the tick are
    // found and added at once with the same result.
    double& clock = tickAccumulator_;
    constexpr double kGrid = 1048576.0, kTop = 1073741824.0;
    // Whole parts come from conversions to integers, which need no library call.
    const double scaled = clock * kGrid;
    // Below 2^30 a multiple of 2^-20 needs at most 50 bits, and the bound on `limit` keeps the sum
    // below 2^31, which still fits the 53 bits of a double. The last test checks that the clock
    // really lies on that grid.
    if (clock >= 0.0 && clock < kTop && limit < (1u << 30) &&
        scaled == static_cast<double>(static_cast<int64_t>(scaled)))
    {
        if (!(clock < tickPeriod_)) return 0;
        // Above 0: the whole part, plus one unless it is whole already (a period past 2^62 samples
        // counts as the limit).
        const double left = tickPeriod_ - clock;
        const double whole = left < 4.0e18 ? static_cast<double>(static_cast<int64_t>(left)) : left;
        const double estimate = whole < left ? whole + 1.0 : whole;
        // Rounding in the subtraction can put the estimate off, so the loops settle on the
        // smallest count that reaches the period. With a period of 114.84375 and the clock at 1,
        // 113.84375 is left, giving 114 steps and a clock of 115.
        unsigned steps = estimate >= static_cast<double>(limit) ? limit : static_cast<unsigned>(estimate);
        while (steps > 0 && clock + static_cast<double>(steps - 1) >= tickPeriod_) --steps;
        while (steps < limit && clock + static_cast<double>(steps) < tickPeriod_) ++steps;
        clock += static_cast<double>(steps);
        return steps;
    }
    // Off the grid each addition may round, so the samples are added singly to get the same sum as
    // counting them.
    unsigned steps = 0;
    while (steps < limit && clock < tickPeriod_)
    {
        clock += 1.0;
        ++steps;
    }
    return steps;
}

void VoiceEngine::runTicks()
{
    // Subtracting the period instead of zeroing the clock keeps the fraction, so ticks do not
    // drift: 115 - 114.84375 leaves 0.15625. A shortened period can make several ticks due at
    // once: 120 against 50 runs two and leaves 20.
    while (tickAccumulator_ >= tickPeriod_)
    {
        if (arpeggiators_) arpeggiators_->tick();
        ++tickCount_;
        tickAccumulator_ -= tickPeriod_;
    }
    // Counts the current sample; render therefore advances the clock only for the samples after
    // it.
    tickAccumulator_ += 1.0;
}

void VoiceEngine::render(float* const* buses, unsigned frames, bool flushAtEnd)
{
    if (!ready_ || frames == 0) return;

    // The block is walked from one moment to the next: a sample where an event is due,
    // the clock ticks or a voice slot is due for its control update. Between moments
    // the voices only sound; they are rendered in runs (VoiceRender.cpp).
    beginRenderRuns(buses, frames);
    unsigned i = 0;
    while (true)
    {
        currentSample_ = i;
        // On one sample, events come before ticks and ticks before voice controls, so a note
        // arriving on a tick is already known to the arpeggiator. When flushing, the last sample
        // takes every remaining entry, whatever its time.
        dispatchEvents((flushAtEnd && i == frames - 1) ? 0xFFFFFFFFu : i);
        runTicks();
        runVoiceControls(i);

        uint64_t next = frames;
        // With entries left to flush, the walk must stop on the last sample and not jump past it.
        if (flushAtEnd && pendingCount_ > 0) next = frames - 1;
        if (pendingCount_ > 0 && ring_[static_cast<size_t>(readIndex_)].time >= 0)
            next =
                std::min<uint64_t>(next, static_cast<uint64_t>(ring_[static_cast<size_t>(readIndex_)].time));
        // Forces progress by at least one sample, whatever time the front entry has.
        next = std::max<uint64_t>(next, i + 1);
        next = std::min<uint64_t>(next, static_cast<uint64_t>(i) + 1 +
                                            static_cast<uint64_t>(soonestVoiceControl()));
        unsigned t = i + 1 + advanceTickClock(static_cast<unsigned>(next) - (i + 1));
        // A tick that can only count needs no moment of its own: it is run on the way, as
        // the sample's turn would run it (nothing else is due before `next`).
        while (t < next && !(arpeggiators_ && arpeggiators_->tickMayPlay()))
        {
            runTicks();
            t = t + 1 + advanceTickClock(static_cast<unsigned>(next) - (t + 1));
        }
        // Accounts for the samples strictly between two moments: going from 10 to 15 skips four.
        skipVoiceControls(static_cast<int32_t>(t - i - 1));
        if (t >= frames) break;
        i = t;
    }
    endRenderRuns();
    // Events dispatched from queueMidiEvent between blocks are then placed at the start of the
    // next one.
    currentSample_ = 0;
    samplesRendered_ += frames;

    if (!flushAtEnd)
    {
        // Events still waiting keep their place in time for the next call.
        int index = readIndex_;
        for (int n = 0; n < pendingCount_; ++n)
        {
            TimedMidiEvent& e = ring_[static_cast<size_t>(index)];
            if (e.time >= 0)
                e.time = e.time > static_cast<int32_t>(frames) ? e.time - static_cast<int32_t>(frames) : 0;
            // Times count from the start of a block, so they are shifted by its length: 600 after
            // a block of 512 becomes 88, and one already passed becomes 0.
            index = (index + 1) & (kRingSize - 1);
        }
    }

    // The phase runs downwards in beats and wraps into 0 to 1. At 120 beats per minute, 480 frames
    // at 48000 take off 0.02.
    beatPhase_ -= (frames / static_cast<double>(sampleRate_)) * (tempo_ / 60.0);
    while (beatPhase_ < 0.0) beatPhase_ += 1.0;
}

// ---------------------------------------------------------------------------
// Modes and resets

void VoiceEngine::enterProgramMode()
{
    for (int ch = 0; ch < kChannelCount; ++ch) resetChannel(ch);
    initVoices();
    // Must be set before attachArpeggiators, which chooses the arpeggiator mode from it.
    programMode_ = 1;
    attachArpeggiators();
}

void VoiceEngine::enterCombinationMode()
{
    for (int ch = 0; ch < kChannelCount; ++ch) resetChannel(ch);
    initVoices();
    programMode_ = 0;
    attachArpeggiators();
}

// Restores stored values only; it does not touch voices.
void VoiceEngine::resetChannelControllers(int channel)
{
    auto& table = controllers_[static_cast<size_t>(channel)];
    for (int c = 0; c < kControllerCount; ++c) table[static_cast<size_t>(c)] = defaultControllerValue(c);
    programNumber_[static_cast<size_t>(channel)] = 0;
    pitchBend_[static_cast<size_t>(channel)] = 0;
    channelPressure_[static_cast<size_t>(channel)] = 0;
    polyPressure_[static_cast<size_t>(channel)].fill(0);
    sostenutoLatch_[static_cast<size_t>(channel)] = 0;
}

void VoiceEngine::resetController(int channel, int controller)
{
    if (channel < 0 || channel >= kChannelCount || controller < 0 || controller >= kControllerCount) return;
    controllers_[static_cast<size_t>(channel)][static_cast<size_t>(controller)] =
        defaultControllerValue(controller);
}

// -1 resets all channels and the voices, a valid channel resets that channel without initVoices,
// and other numbers are ignored.
void VoiceEngine::reset(int channel)
{
    if (channel == -1)
    {
        for (int ch = 0; ch < kChannelCount; ++ch) resetChannel(ch);
        initVoices();
    }
    else if (channel >= 0 && channel < kChannelCount)
    {
        resetChannel(channel);
    }
}

void VoiceEngine::resetAllChannels()
{
    for (int ch = 0; ch < kChannelCount; ++ch) resetChannel(ch);
}

void VoiceEngine::allNotesOff()
{
    // Comes first so that the arpeggiators drop their released keys before the channels are
    // silenced. The channels then take the same path as controller 120, not the one of 123.
    if (arpeggiators_) arpeggiators_->dropReleasedKeys();
    for (int ch = 0; ch < kChannelCount; ++ch) allSoundOffOnChannel(ch);
}

void VoiceEngine::releaseTimbre(int timbre)
{
    if (timbre < 0 || timbre > 7) return;
    silenceTimbreVoices(timbre);
}

// ---------------------------------------------------------------------------
// Setters

void VoiceEngine::setGlobalChannel(unsigned channel)
{
    if (channel > 15) return;
    globalChannel_ = static_cast<int32_t>(channel);
    // The voices are set up afresh, since timbres on channel 16 now answer to another channel.
    initVoices();
}

void VoiceEngine::setMasterTune(unsigned hz)
{
    if (hz < 420 || hz > 460) return;
    masterTuneOffset_ = masterTuneOffsetFor(hz);
}

void VoiceEngine::setMaxVoices(unsigned count)
{
    if (count < 1 || count > kMaxVoices) return;
    maxVoices_ = static_cast<int32_t>(count);
    initVoices();
}

void VoiceEngine::setTempo(float bpm)
{
    // Tested before the clamp because NaN would pass through std::clamp unchanged.
    if (!std::isfinite(bpm)) bpm = 120.0f;
    bpm = std::clamp(bpm, kMinTempo, kMaxTempo);
    tempo_ = bpm;
    const float period = (60.0f / bpm) * sampleRate_ / 192.0f;
    // The clock itself is left alone, so a tempo change in the middle of a tick keeps the samples
    // already counted.
    tickPeriod_ = static_cast<double>(period);
}

void VoiceEngine::setArpeggiatorsRunning(bool run)
{
    if (arpeggiators_) arpeggiators_->setRunning(run);
}

// ---------------------------------------------------------------------------
// Arpeggiator settings. Before the first setData no controller exists: every
// operation does nothing and the getters read 0.

void VoiceEngine::setArpeggiatorRunA(bool run)
{
    if (arpeggiators_) arpeggiators_->stopA(run);
}

void VoiceEngine::setArpeggiatorRunB(bool run)
{
    if (arpeggiators_) arpeggiators_->stopB(run);
}

void VoiceEngine::setArpeggiatorGateControl(int8_t value)
{
    if (arpeggiators_) arpeggiators_->setGateControl(value);
}

void VoiceEngine::setArpeggiatorVelocityControl(int8_t value)
{
    if (arpeggiators_) arpeggiators_->setVelocityControl(value);
}

int VoiceEngine::getArpeggiatorGateControl() const
{
    return arpeggiators_ ? arpeggiators_->gateControl() : 0;
}

int VoiceEngine::getArpeggiatorVelocityControl() const
{
    return arpeggiators_ ? arpeggiators_->velocityControl() : 0;
}

void VoiceEngine::updateArpeggiatorResolution(int arpeggiator)
{
    if (arpeggiators_) arpeggiators_->updateResolution(arpeggiator);
}

void VoiceEngine::updateProgramArpeggiatorResolution()
{
    // The program mode calls address arpeggiator 0.
    updateArpeggiatorResolution(0);
}

void VoiceEngine::updateArpeggiatorLatch(int arpeggiator)
{
    if (arpeggiators_) arpeggiators_->updateLatch(arpeggiator);
}

void VoiceEngine::updateProgramArpeggiatorLatch()
{
    updateArpeggiatorLatch(0);
}

// ---------------------------------------------------------------------------
// Voice inspection

int VoiceEngine::getVoiceState(int voice) const
{
    if (voice < 0 || voice >= kMaxVoices) return -1;
    // Slots are stored in groups of four, and the low two bits pick the place within the group.
    return group(voice).state[voice & 3];
}

int VoiceEngine::getVoiceKey(int voice) const
{
    // State -1 marks a slot without a key to report, so the stored one is not read.
    if (voice < 0 || voice >= kMaxVoices || group(voice).state[voice & 3] == -1) return -1;
    return control(voice).assigned.key;
}

int VoiceEngine::getSoundingVoiceCount() const
{
    int n = 0;
    // Looks only at slots within the current voice limit and counts those in state 1.
    for (int v = 0; v < maxVoices_; ++v) n += group(v).state[v & 3] == 1 ? 1 : 0;
    return n;
}

// Writes at most `capacity` keys in list order and returns the number written; a result equal to
// `capacity` may mean that the list was cut short.
int VoiceEngine::getActiveKeys(int* keys, int capacity) const
{
    int n = 0;
    for (const VoiceRecord* r = activeList_.head; r != nullptr && n < capacity; r = r->next)
        keys[n++] = r->key;
    return n;
}

int32_t VoiceEngine::getVoiceIncrement(int voice) const
{
    if (voice < 0 || voice >= kMaxVoices) return 0;
    return group(voice).increment[voice & 3];
}

} // namespace zorv::vortan
