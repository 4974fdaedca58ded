// The block path: tempo, the on-screen performance, the MIDI that the processor takes for
// itself (hardware control assignments, bank select and program change) and rendering.

#include "plugin/EngineAdapter.h"
#include "plugin/VortanPluginAudioProcessor.h"

#include <chrono>

namespace zorv::vortan
{

namespace
{
/** Global parameter and function number of each hardware control, in slot order. */
struct ControlSlot
{
    int globalParameter;
    int function;
};
constexpr ControlSlot kControlSlots[10] = {{1, 2},  {2, 16}, {3, 18}, {4, 80}, {5, 81},
                                           {6, 17}, {7, 19}, {8, 20}, {9, 21}, {10, 83}};
constexpr int kEnableCC = 11;
constexpr int kEnableProgramChange = 12;
constexpr int kSwallow = 255;

constexpr int kProgramKnobFirst = 5400;
constexpr int kCombinationKnobFirst = 46824;
/** Toggle/momentary and on/off parameters of SW1 and SW2: program, combination. */
constexpr int kSwitchMode[2][2] = {{108, 117}, {111, 120}};
constexpr int kSwitchOnOff[2][2] = {{109, 118}, {112, 121}};

juce::AudioPlayHead::PositionInfo defaultPosition()
{
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm(120.0);
    info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    return info;
}
} // namespace

int VortanPluginAudioProcessor::globalChannel() const
{
    return engine_adapter::getGlobalChannel(*engine_);
}

void VortanPluginAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Everything below hands its work to the engine without waiting.
    audioThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    const VortanLibrary::AudioThreadScope audio(*engine_);

    // 1. Tempo from the play head.
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (juce::AudioPlayHead* head = getPlayHead()) position = head->getPosition();
    positionInfo_ = position.hasValue() ? *position : defaultPosition();
    const double bpm = positionInfo_.getBpm().orFallback(120.0);
    engine_->setHostTempo(static_cast<float>(bpm));

    // 2. The on-screen performance controls.
    runPerformanceStep();

    // 3. The block's MIDI.
    for (const juce::MidiMessageMetadata metadata : midi)
    {
        const juce::uint8* bytes = metadata.data;
        const int size = metadata.numBytes;
        if (size <= 0) continue;
        const auto status = static_cast<uint8_t>(bytes[0]);
        if (status >= 0xF0 || status < 0x80) continue;
        const auto data1 = static_cast<uint8_t>(size > 1 ? bytes[1] : 0);
        const auto data2 = static_cast<uint8_t>(size > 2 ? bytes[2] : 0);
        const int offset = metadata.samplePosition;
        if (handleAssignedController(status, data1, data2, offset)) continue;
        if (handleMidiMessage(status, data1, data2)) continue;
        engine_->handleMidiInput(status, data1, data2, offset);
    }

    if (const int staged = stagedProgramChange_.exchange(-1); staged >= 0) postProgramChange(staged);
    // Rendering offline the host runs ahead of the clock, so the block after a program change
    // waits (two seconds at most) till the message thread has made it.
    if (isNonRealtime() && programChangeInFlight_.load())
    {
        const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        if (messages != nullptr && !messages->isThisTheMessageThread())
            for (int waited = 0; programChangeInFlight_.load() && waited < 2000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // 4. Denormals flushed for the rest of the call.
    const juce::ScopedNoDenormals noDenormals;

    // 5. Outputs cleared, 6. rendered.
    const int frames = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    for (int ch = getTotalNumInputChannels(); ch < channels; ++ch) buffer.clear(ch, 0, frames);
    if (frames <= 0) return;
    if (channels >= 2)
    {
        float* out[2] = {buffer.getWritePointer(0), buffer.getWritePointer(1)};
        engine_->process(nullptr, out, frames);
    }
    else if (channels == 1)
    {
        if (monoScratch_.getNumSamples() < frames) monoScratch_.setSize(1, frames, false, false, true);
        monoScratch_.clear();
        float* out[2] = {buffer.getWritePointer(0), monoScratch_.getWritePointer(0)};
        engine_->process(nullptr, out, frames);
    }
}

void VortanPluginAudioProcessor::sendMidiToEngine(int status, int data1, int data2)
{
    const auto s = static_cast<uint8_t>((status & 0xF0) | globalChannel());
    engine_->handleMidiInput(s, static_cast<uint8_t>(data1 & 0x7F), static_cast<uint8_t>(data2 & 0x7F), 0);
}

bool VortanPluginAudioProcessor::handleAssignedController(uint8_t status, uint8_t data1, uint8_t data2,
                                                          int position)
{
    if ((status & 0xF0) != 0xB0 || (status & 0x0F) != globalChannel()) return false;
    const int d = data1;

    int assigned[10];
    for (int i = 0; i < 10; ++i) assigned[i] = engine_->getGlobalParameter(kControlSlots[i].globalParameter);

    int f = d;
    bool matched = false;
    for (int i = 0; i < 10 && !matched; ++i)
        if (assigned[i] == d)
        {
            f = kControlSlots[i].function;
            matched = true;
        }
    if (!matched)
        for (int i = 0; i < 10; ++i)
            if (kControlSlots[i].function == d && assigned[i] < 0) f = kSwallow;

    if (engine_->getGlobalParameter(kEnableCC) == 0)
    {
        switch (f)
        {
        case 2:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 80:
        case 81:
        case 83:
        case kSwallow:
            return true;
        default:
            return false;
        }
    }

    // A default number that its own control gave away belongs to nobody now.
    for (int j = 0; j < 10; ++j)
    {
        if (kControlSlots[j].function != d || assigned[j] == d) continue;
        bool anyAssigned = false;
        for (int i = 0; i < 10; ++i) anyAssigned = anyAssigned || assigned[i] == d;
        if (!anyAssigned) return true;
    }

    const bool program = !isCombiMode();
    switch (f)
    {
    case 2:
    case 16:
    case 18:
    case 83:
        engine_->handleMidiInput(status, static_cast<uint8_t>(f), data2, position);
        return true;
    case 17:
    case 19:
    case 20:
    case 21:
    {
        const int knob = f == 17 ? 0 : f - 18; // 17, 19, 20, 21 -> 0, 1, 2, 3
        setPlain(program ? getProgramParameter(kProgramKnobFirst + knob)
                         : getCombinationParameter(kCombinationKnobFirst + knob),
                 data2);
        return true;
    }
    case 80:
    case 81:
        switchStep(f - 80, data2);
        return true;
    case kSwallow:
        return true;
    default:
        return false;
    }
}

void VortanPluginAudioProcessor::switchStep(int which, int value)
{
    const int column = isCombiMode() ? 1 : 0;
    auto read = [this, column](int index)
    {
        return column == 1 ? engine_->getCombinationParameter(static_cast<uint64_t>(index))
                           : engine_->getProgramParameter(static_cast<uint64_t>(index));
    };
    DSPParameterVortan* onOff = column == 1 ? getCombinationParameter(kSwitchOnOff[which][1])
                                            : getProgramParameter(kSwitchOnOff[which][0]);
    int& last = switchLastValue_[static_cast<size_t>(which)];
    if (read(kSwitchMode[which][column]) != 0)
        setPlain(onOff, value >= 64 ? 1 : 0);
    else if (last < 64 && value >= 64)
        setPlain(onOff, read(kSwitchOnOff[which][column]) != 0 ? 0 : 1);
    last = value;
}

bool VortanPluginAudioProcessor::handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2)
{
    const int kind = status & 0xF0;
    const bool onGlobal = (status & 0x0F) == globalChannel();
    if (kind == 0xB0 && onGlobal && programManager_)
    {
        if (data1 == 0) programManager_->setBankSelectMsb(data2);
        if (data1 == 32) programManager_->setBankSelectLsb(data2);
    }
    if (kind == 0xC0)
    {
        if (engine_->getGlobalParameter(kEnableProgramChange) == 0 || !onGlobal) return false;
        postProgramChange(data1);
        return false;
    }
    return PluginProcessorBase::handleMidiMessage(status, data1, data2);
}

void VortanPluginAudioProcessor::postProgramChange(int number)
{
    // Only flags: the processor's timer (or the editor's) takes the number on the message
    // thread. Posting from the audio thread would allocate, lock and write to a socket.
    pendingProgramChange_.store(number);
    programChangeInFlight_.store(true);
    pendingProgramChangeSet_.store(true);
}

void VortanPluginAudioProcessor::setCurrentProgram(int number)
{
    if (number < 0 || number >= kHostPrograms || engine_->getGlobalParameter(kEnableProgramChange) == 0)
        return;
    // A host on its audio thread sends the bank select of the same moment as controllers of
    // the block that follows; there the number waits for them.
    const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages != nullptr && messages->isThisTheMessageThread())
        postProgramChange(number);
    else
        stagedProgramChange_.store(number);
}

int VortanPluginAudioProcessor::getCurrentProgram()
{
    // The framework's program parameter passes on only a number that differs from this one,
    // yet a host sends a bank select with its program change: the same number in another bank
    // must pass too. A host on its audio thread asks before the block that brings the bank
    // select, so there no slot counts as current.
    const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || !messages->isThisTheMessageThread() || !programManager_) return -1;
    const Program* current = programManager_->getCurrentProgram();
    if (current == nullptr || current->number < 0 || current->number >= kHostPrograms) return -1;
    const int number = static_cast<int>(current->number);
    return programManager_->programChangeEntry(number) == current ? number : -1;
}

const juce::String VortanPluginAudioProcessor::getProgramName(int number)
{
    const Program* entry = programManager_ ? programManager_->programChangeEntry(number) : nullptr;
    return entry != nullptr ? entry->name.trimEnd() : juce::String();
}

int VortanPluginAudioProcessor::takePendingProgramChange()
{
    if (!pendingProgramChangeSet_.exchange(false)) return -1;
    return pendingProgramChange_.exchange(-1);
}

void VortanPluginAudioProcessor::handleAsyncUpdate()
{
    applyPendingProgramChange();
}

void VortanPluginAudioProcessor::applyPendingProgramChange()
{
    const int number = takePendingProgramChange();
    if (number < 0) return;
    if (programManager_) programManager_->programChange(number);
    programChangeInFlight_.store(false);
}

} // namespace zorv::vortan
