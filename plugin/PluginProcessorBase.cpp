/*
 * Keeps a table of parameters indexed by key and connects it to the host, the editor and the
 * engine. Setup must run registration first and createAllParameters after it, because that call
 * sizes the change flags to the finished table. From then on a change is sent to the engine and
 * flagged, and the editor collects flagged keys through getChangedParameters. Incoming MIDI
 * updates the held notes and learned parameters, while runPerformanceStep turns on-screen requests
 * into MIDI for the engine. State travels as JSON text that the subclass produces and reads.
 */
#include "plugin/PluginProcessorBase.h"

#include "engine/params/ProcessorParameterNames.h"
#include "plugin/JsonDocument.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace
{
std::mutex& imageCacheCountMutex()
{
    // Being local to the function, the mutex exists from its first use, even for a processor
    // constructed during static initialisation.
    static std::mutex mutex;
    return mutex;
}

// Read and written only under imageCacheCountMutex.
int imageCacheUsers = 0;
} // namespace

PluginProcessorBase::PluginProcessorBase(const BusesProperties& buses) : juce::AudioProcessor(buses)
{
    std::lock_guard<std::mutex> lock(imageCacheCountMutex());
    ++imageCacheUsers;
}

PluginProcessorBase::~PluginProcessorBase()
{
    // Cancelled first, so that no queued handleAsyncUpdate can reach an object whose members are
    // already being destroyed.
    cancelPendingUpdate();
    std::lock_guard<std::mutex> lock(imageCacheCountMutex());
    // Deletes just the parameters nobody else owns: those with a host index belong to
    // juce::AudioProcessor, which frees them in its own destructor, and those held in a block go
    // with the block. The loop reads every parameter, so the blocks may be released only after it.
    for (DSPParameter* parameter : parameterMap_)
        if (parameter != nullptr && !parameter->isHeldInBlock() && parameter->getParameterIndex() < 0)
            delete parameter;
    parameterMap_.clear();
    parameterBlocks_.clear();
    // The last processor empties the cache, which as a static would otherwise keep its images
    // until the process exits. The lock order is the count mutex, then accessMutex, so code
    // holding accessMutex must not call getImageCacheUsers.
    if (--imageCacheUsers == 0)
    {
        SharedImageCache& cache = getSharedImageCache();
        std::lock_guard<std::mutex> access(cache.accessMutex);
        cache.images.clear();
    }
}

SharedImageCache& PluginProcessorBase::getSharedImageCache()
{
    static SharedImageCache cache;
    return cache;
}

int PluginProcessorBase::getImageCacheUsers()
{
    std::lock_guard<std::mutex> lock(imageCacheCountMutex());
    return imageCacheUsers;
}

// ---------------------------------------------------------------------------------------
// Parameters

void PluginProcessorBase::registerParameter(DSPParameter* parameter)
{
    // The key a parameter without the host flag gets: the next free place at the end.
    int key = static_cast<int>(parameterMap_.size());
    if ((parameter->getFlags() & DSPParameter::kFlagHost) != 0)
    {
        addParameter(parameter);
        key = parameter->getParameterIndex();
    }
    // A host index below the map's size means that a parameter without the host flag already sits
    // there. It moves to the end and the newcomer takes its place, which keeps keys gapless and
    // host keys equal to host indices. With host parameter H at 0 and private parameter P at 1, a
    // second host parameter gets index 1 and P moves to key 2. A key read before registration ends
    // can therefore go stale.
    if (key < static_cast<int>(parameterMap_.size()))
    {
        DSPParameter* previous = parameterMap_[static_cast<size_t>(key)];
        previous->setProcessorKey(static_cast<int>(parameterMap_.size()));
        parameterMap_.push_back(previous);
        parameterMap_[static_cast<size_t>(key)] = parameter;
    }
    else
    {
        parameterMap_.push_back(parameter);
    }
    parameter->setProcessorKey(key);
    std::lock_guard<std::mutex> lock(idIndexMutex_);
    // Keys may have moved, so the old index is dropped and the next lookup builds another.
    idIndexValid_ = false;
    idIndex_.reset();
}

DSPParameter* PluginProcessorBase::getDSPParameter(int key) const
{
    if (key < 0 || key >= static_cast<int>(parameterMap_.size())) return nullptr;
    return parameterMap_[static_cast<size_t>(key)];
}

// The caller holds idIndexMutex_; the shared mutex is taken inside it, in that order.
void PluginProcessorBase::rebuildIdIndex() const
{
    // Processors of one kind register the same ids under the same keys: the last index made
    // serves every processor whose parameters it matches, and a processor that differs makes
    // its own.
    static std::mutex sharedMutex;
    // A weak reference, so the index is freed with the last processor using it.
    static std::weak_ptr<const IdIndex> shared;
    std::lock_guard<std::mutex> lock(sharedMutex);
    std::shared_ptr<const IdIndex> candidate = shared.lock();
    const auto matches = [this](const IdIndex& index)
    {
        // Duplicate ids make the index smaller than the map, so such a processor never matches and
        // builds its own. Ids a, b, a give two entries against three keys, and a resolves to key 0
        // because emplace keeps the first.
        if (index.size() != parameterMap_.size()) return false;
        for (size_t key = 0; key < parameterMap_.size(); ++key)
        {
            const auto found = index.find(parameterMap_[key]->getParameterIDRef());
            if (found == index.end() || found->second != static_cast<int>(key)) return false;
        }
        return true;
    };
    if (candidate == nullptr || !matches(*candidate))
    {
        auto fresh = std::make_shared<IdIndex>();
        fresh->reserve(parameterMap_.size());
        for (size_t key = 0; key < parameterMap_.size(); ++key)
            fresh->emplace(parameterMap_[key]->getParameterIDRef(), static_cast<int>(key));
        candidate = std::move(fresh);
        shared = candidate;
    }
    idIndex_ = std::move(candidate);
    idIndexValid_ = true;
}

// Returns -1 for an unknown id. It can block, and allocate when the index is stale, so it does not
// suit the audio thread.
int PluginProcessorBase::getParameterIndex(const juce::String& id) const
{
    std::lock_guard<std::mutex> lock(idIndexMutex_);
    if (!idIndexValid_) rebuildIdIndex();
    const auto found = idIndex_->find(id);
    return found == idIndex_->end() ? -1 : found->second;
}

juce::String PluginProcessorBase::getParameterText(int key, int maximumLength)
{
    const DSPParameter* parameter = getDSPParameter(key);
    if (parameter == nullptr) return {};
    return parameter->getCurrentValueText().substring(0, maximumLength > 0 ? maximumLength : 1000);
}

MeterParameter* PluginProcessorBase::createMeterParameter(const juce::String& name, bool inverted)
{
    auto* meter = new MeterParameter();
    // The prefix is added only where it is missing, in any letter case: "Out" becomes "Meter Out",
    // while "meter 1" stays as it is. The id is derived from this display name.
    const juce::String displayName = name.toLowerCase().startsWith("meter") ? name : "Meter " + name;
    const juce::String id =
        juce::String::fromUTF8(processor_parameters::meterID(displayName.toStdString()).c_str());
    meter->setIdentity(id, displayName, "dB");
    meter->setEngineIndex(0);
    meter->setRange(-70.0f, 6.0f, 770, -70.0f);
    meter->storeValue(0.0f);
    // Without the host flag the meter is not passed to addParameter, so it is appended here
    // directly with the map's size as its key.
    meter->setFlags(0, false);
    meter->setInverted(inverted);
    meter->setProcessorKey(static_cast<int>(parameterMap_.size()));
    parameterMap_.push_back(meter);
    std::lock_guard<std::mutex> lock(idIndexMutex_);
    idIndexValid_ = false;
    idIndex_.reset();
    return meter;
}

void PluginProcessorBase::createAllParameters()
{
    createParameters();
    createMeters();
    // Sized after both creation steps, so meters have flags too. A parameter added later has a key
    // past this count, and markParameterChanged ignores it. The array must be in place before
    // another thread starts marking.
    changedFlagCount_ = parameterMap_.size();
    changedFlags_ = std::make_unique<std::atomic<uint8_t>[]>(changedFlagCount_);
    for (size_t i = 0; i < changedFlagCount_; ++i) changedFlags_[i].store(0, std::memory_order_relaxed);
    {
        // Builds the index now, so the first lookup does not have to pay for it.
        std::lock_guard<std::mutex> lock(idIndexMutex_);
        if (!idIndexValid_) rebuildIdIndex();
    }
    parametersCreated_ = true;
}

void PluginProcessorBase::resetParametersToDefaults()
{
    for (DSPParameter* parameter : parameterMap_) parameter->setValue(parameter->getDefaultValue());
}

void PluginProcessorBase::applyParameterAndMarkChanged(DSPParameter& parameter)
{
    sendParameterToEngine(parameter);
    markParameterChanged(parameter);
}

void PluginProcessorBase::markParameterChanged(DSPParameter& parameter)
{
    const int key = parameter.getProcessorIndex();
    if (key < 0 || static_cast<size_t>(key) >= changedFlagCount_) return;
    // The flag is set before anyChanged_, whose release store pairs with the acquire in
    // getChangedParameters. In the opposite order a reader could clear anyChanged_, scan past the
    // unset flag and leave the change unseen until another mark.
    changedFlags_[static_cast<size_t>(key)].store(1, std::memory_order_relaxed);
    anyChanged_.store(true, std::memory_order_release);
}

void PluginProcessorBase::getChangedParameters(std::vector<int>& out)
{
    // Runs first, so meters it marks are reported in this same call.
    updateMeters();
    if (!anyChanged_.exchange(false, std::memory_order_acquire)) return;
    // Appends to out without clearing it. A mark that arrives during the scan is either picked up
    // now or found by the next call, since it sets anyChanged_ again.
    for (size_t key = 0; key < changedFlagCount_; ++key)
        if (changedFlags_[key].exchange(0, std::memory_order_relaxed) != 0)
            out.push_back(static_cast<int>(key));
}

void PluginProcessorBase::pasteData(const juce::var&, const juce::var&) {}

// ---------------------------------------------------------------------------------------
// MIDI

void PluginProcessorBase::setMidiChannelMask(int mask)
{
    const int bits = mask & 0xFFFF;
    // The held list is emptied only when the mask really changes; nothing is sent to the engine
    // here.
    if (midiChannelMask_.exchange(bits) != bits) performanceState_.allNotesOff();
}

void PluginProcessorBase::sendMidiToEngine(int, int, int) {}

bool PluginProcessorBase::handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2)
{
    const int kind = status & 0xF0;
    // A note-on with velocity 0 is a note-off by the MIDI standard. Notes are recorded before the
    // channel test below, so the held list covers every channel.
    if (kind == 0x80 || (kind == 0x90 && data2 == 0))
        performanceState_.noteOff(data1);
    else if (kind == 0x90)
        performanceState_.noteOn(data1, data2);

    const int channel = status & 0x0F;
    if ((midiChannelMask_.load() & (1 << channel)) == 0) return false;

    if (kind == 0xB0)
    {
        performanceState_.setControllerValue(data1, data2);
        // Controller 1 and the channel mode messages from 120 up cannot drive a learned parameter.
        if (data1 == 0 || (data1 >= 2 && data1 <= 119))
        {
            const int key = midiCCAssignments_.handleController(data1, true);
            if (DSPParameter* parameter = getDSPParameter(key))
            {
                const float v = static_cast<float>(data2) / 127.0f;
                // Value 64 gives about 0.504, or 0.496 for an inverted parameter. The host is
                // notified, so it sees the move.
                parameter->setValueNotifyingHost(parameter->isInverted() ? 1.0f - v : v);
                return true;
            }
        }
        else if (data1 == 1)
        {
            performanceState_.modDisplay.store(static_cast<float>(data2) / 127.0f);
        }
        else if (data1 == 120 || data1 == 123)
        {
            performanceState_.allNotesOff();
        }
    }
    else if (kind == 0xE0)
    {
        // The display uses the high seven bits alone: 0 gives -1, 64 gives 0 and 127 gives about
        // 0.98.
        performanceState_.pitchDisplay.store((static_cast<float>(data2) - 64.0f) / 64.0f);
    }
    return false;
}

void PluginProcessorBase::runPerformanceStep()
{
    PerformanceState& p = performanceState_;
    const int request = p.noteRequest.load();
    const int sent = p.noteSent.load();
    if (request != sent)
    {
        // The old note is released before the new one starts. Key 60 at velocity 100 is packed as
        // 25660, from which the low byte gives 60 and the shift gives 100.
        if (sent != 0)
        {
            p.noteOff(sent & 0xFF);
            sendMidiToEngine(0x80, sent & 0xFF, 64);
        }
        if (request != 0)
        {
            p.noteOn(request & 0xFF, (request >> 8) & 0x7F);
            sendMidiToEngine(0x90, request & 0xFF, (request >> 8) & 0x7F);
        }
        p.noteSent.store(request);
    }

    const float pitch = p.pitchRequest.load();
    if (pitch != p.pitchSent.load())
    {
        p.pitchSent.store(pitch);
        p.pitchDisplay.store(pitch);
        const float scaled = (pitch + 1.0f) * 8192.0f;
        // Maps -1..1 to 14 bits, low seven first: 0 gives 8192, sent as 0 and 64, and 1 gives
        // 16384, clamped to 16383. NaN or infinity falls back to the centre instead of reaching
        // the integer cast.
        const int e = std::isfinite(scaled) ? std::clamp(static_cast<int>(scaled), 0, 16383) : 8192;
        sendMidiToEngine(0xE0, e & 0x7F, e >> 7);
    }

    const float mod = p.modRequest.load();
    if (mod != p.modSent.load())
    {
        p.modSent.store(mod);
        p.modDisplay.store(mod);
        const float scaled = mod * 127.0f;
        // The fraction is cut off, so 0.5 gives 63.
        const int g = std::isfinite(scaled) ? std::clamp(static_cast<int>(scaled), 0, 127) : 0;
        sendMidiToEngine(0xB0, 1, g);
    }

    const PerformanceState::ControllerSet changed = p.takeChangedControllers();
    if (changed.any())
        for (int controller = 0; controller < PerformanceState::kControllerCount; ++controller)
            if (changed.test(static_cast<size_t>(controller)))
                sendMidiToEngine(0xB0, controller, p.getControllerValue(controller));
}

// The base fetches the pending program change and discards the number; acting on it is left to an
// override.
void PluginProcessorBase::handleAsyncUpdate()
{
    (void)takePendingProgramChange();
}

// ---------------------------------------------------------------------------------------
// State chunk and buses

juce::String PluginProcessorBase::toStateText(const juce::var& state)
{
    return juce::JSON::toString(state, true, 15);
}

juce::var PluginProcessorBase::parseStateChunk(const void* data, size_t size)
{
    return json_document::parseObject(data, size);
}

void PluginProcessorBase::getStateInformation(juce::MemoryBlock& destData)
{
    const juce::String text = toStateText(makeStateObject());
    // The byte count excludes the terminator, so the NUL is appended separately.
    destData.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    const char nul = 0;
    destData.append(&nul, 1);
}

void PluginProcessorBase::setStateInformation(const void* data, int sizeInBytes)
{
    // A negative size becomes 0 instead of wrapping to a huge unsigned one. If the chunk does not
    // parse to an object, the current state stays untouched.
    const juce::var state = parseStateChunk(data, sizeInBytes > 0 ? static_cast<size_t>(sizeInBytes) : 0);
    if (state.isObject()) readState(state, true, true);
}

bool PluginProcessorBase::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // Only the main output decides; input layouts are not examined.
    const juce::AudioChannelSet main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo();
}

} // namespace zorv::vortan
