#include "plugin/VortanPluginAudioProcessor.h"

#include "plugin/NamedMutex.h"
#include "plugin/WaveDataPaths.h"
#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/runtime/EditorLoading.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include <mutex>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wshadow", "-Wnon-virtual-dtor", "-Wextra-semi",
                                    "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace zorv::vortan
{

namespace
{
// The wave data shared by every processor of the process.
std::mutex waveDataMutex;
WaveMemory* sharedWaveData = nullptr;
int waveDataUsers = 0;
std::atomic<int> waveDataReads{0};

// How often the message thread picks up what the audio thread left for it.
constexpr int kPickUpIntervalMs = 20;

/** Tells a VST3 host through its unit handler that the program list has changed. The list's
    id is the framework's program parameter id. */
void announceProgramList(Steinberg::FUnknown* handler)
{
    if (handler == nullptr) return;
    static const Steinberg::TUID unitHandler =
        INLINE_UID(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56); // Vst::IUnitHandler
    void* found = nullptr;
    if (handler->queryInterface(unitHandler, &found) != Steinberg::kResultOk || found == nullptr) return;
    auto* units = static_cast<Steinberg::Vst::IUnitHandler*>(found);
    constexpr Steinberg::Vst::ProgramListID kProgramList = 0x70727374; // 'prst'
    units->notifyProgramListChange(kProgramList, -1);
    units->release();
}

juce::AudioPlayHead::PositionInfo defaultPosition()
{
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm(120.0);
    info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    return info;
}
} // namespace

VortanPluginAudioProcessor::VortanPluginAudioProcessor()
    : PluginProcessorBase(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    engine_ = std::make_unique<VortanLibrary>();

    positionInfo_ = defaultPosition();
    switchLastValue_.fill(0);
    monoScratch_.setSize(1, 32);

    createInstrumentNamedMutex();

    stateExcludePatterns_.addArray({"prog_knob?", "combi_knob?", "prog_glowamp_?", "combi_glowamp_?"});
    setMidiChannelMask(1);

    attachWaveData();

    userSampleImporter_ = std::make_unique<UserSampleImporter>(*engine_);
    userSampleImporter_->loadAll();

    createAllParameters();

    ownedProgramManager_ = std::make_unique<ProgramManager>(*this, *engine_);
    programManager_ = ownedProgramManager_.get();
    programManager_->initialise();
    programManager_->addListener(this);
    syncModeParameter();
    // The engine holds the selected program and combination now; the parameters take its
    // values (the registry defaults are those of an empty record).
    for (DSPParameter* parameter : getParameterMap())
        if (auto* p = dynamic_cast<DSPParameterVortan*>(parameter); p != nullptr && p->isEngineBound())
            p->refreshValue();

    arpeggioPatternManager_ = std::make_unique<ArpeggioPatternManager>(*this, *engine_);
    arpeggioPatternManager_->initialise();
    drumKitManager_ = std::make_unique<DrumKitManager>(*this, *engine_);
    drumKitManager_->initialise();

    loadGlobalSettings();
    startTimer(kPickUpIntervalMs);
}

VortanPluginAudioProcessor::~VortanPluginAudioProcessor()
{
    stopTimer();
    cancelPendingUpdate();
    if (programManager_) programManager_->removeListener(this);
    programManager_ = nullptr;
    ownedProgramManager_.reset();
    engine_.reset();
    releaseWaveData();
    userSampleImporter_.reset();
    engineKeys_.reset();
    drumKitManager_.reset();
    arpeggioPatternManager_.reset();
    timbreNameParameters_.clear();
}

// ---------------------------------------------------------------------------------------
// Wave data

bool VortanPluginAudioProcessor::loadWaveData(WaveMemory& block)
{
    waveDataReads.fetch_add(1);
    if (block.inUse()) return false;
    block.store(0);
    std::array<juce::File, kWaveDataFileNames.size()> files;
    std::array<int64_t, kWaveDataFileNames.size()> sizes{};
    int64_t total = 0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        files[i] = juce::File(juce::String::fromUTF8(waveDataFile(i).string().c_str()));
        sizes[i] = files[i].existsAsFile() ? files[i].getSize() : 0;
        if (sizes[i] <= 0) return false;
        total += sizes[i];
    }
    auto* destination = reinterpret_cast<char*>(block.store(static_cast<size_t>(total)));
    for (size_t i = 0; i < files.size(); ++i)
    {
        juce::FileInputStream in(files[i]);
        int64_t done = 0;
        while (in.openedOk() && done < sizes[i])
        {
            const int chunk = static_cast<int>(std::min<int64_t>(sizes[i] - done, 1 << 30));
            const int got = in.read(destination + done, chunk);
            if (got <= 0) break;
            done += got;
        }
        if (done != sizes[i])
        {
            block.store(0);
            return false;
        }
        destination += sizes[i];
    }
    return true;
}

int VortanPluginAudioProcessor::getWaveDataReadCount()
{
    return waveDataReads.load();
}

VortanPluginAudioProcessor::WaveDataView VortanPluginAudioProcessor::getSharedWaveData()
{
    std::lock_guard<std::mutex> lock(waveDataMutex);
    if (sharedWaveData == nullptr || sharedWaveData->size() == 0) return {};
    return {sharedWaveData->samples(), sharedWaveData->size()};
}

void VortanPluginAudioProcessor::attachWaveData()
{
    std::lock_guard<std::mutex> lock(waveDataMutex);
    ++waveDataUsers;
    if (sharedWaveData == nullptr)
    {
        sharedWaveData = new WaveMemory();
        loadWaveData(*sharedWaveData);
    }
    // The block turns itself into sample memory on its first attach, whichever instance's;
    // an empty one (a file missing) attaches none, and stays empty while it is shared.
    waveDataLoaded_ = engine_->setWaveData(*sharedWaveData);
}

void VortanPluginAudioProcessor::releaseWaveData()
{
    std::lock_guard<std::mutex> lock(waveDataMutex);
    if (--waveDataUsers == 0)
    {
        delete sharedWaveData;
        sharedWaveData = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Host set-up

void VortanPluginAudioProcessor::prepareToPlay(double sampleRate, int)
{
    engine_->setHostSampleRate(static_cast<float>(sampleRate));
    positionInfo_ = defaultPosition();
    engine_->setHostTempo(120.0f);
    // No voice sounds on, and whatever the sound kept from before the host stopped (effect
    // tails, modulation phases, the converter's history) is gone: the program renders as in
    // a new instance.
    engine_->restoreFreshState();
    if (!programListAnnounced_ && componentHandler_ != nullptr)
    {
        programListAnnounced_ = true;
        announceProgramList(componentHandler_);
    }
}

void VortanPluginAudioProcessor::releaseResources()
{
    engine_->allSoundOff();
    engine_->allNotesOff();
}

juce::AudioProcessorEditor* VortanPluginAudioProcessor::createEditor()
{
    // A host shows the plug-in's window as soon as it has the editor: it gets one that paints
    // at once and builds the product editor inside itself after that. The standalone's window
    // does the same around the product editor itself.
    if (wrapperType != wrapperType_Standalone && wrapperType != wrapperType_Undefined)
        return new DeferredEditor(*this, programManager_);
    return new VortanPluginAudioProcessorEditor(*this, programManager_);
}

bool VortanPluginAudioProcessor::isCombiMode() const
{
    return engine_->getMode() == 0;
}

bool VortanPluginAudioProcessor::isOnAudioThread() const
{
    const std::thread::id me = std::this_thread::get_id();
    return me != creatorThread_ && me == audioThread_.load(std::memory_order_relaxed);
}

void VortanPluginAudioProcessor::markEdited()
{
    if (programManager_ == nullptr) return;
    if (isOnAudioThread() || engine_->isAudioThread())
        editedPending_.store(true, std::memory_order_release);
    else
        programManager_->setEdited(true);
}

void VortanPluginAudioProcessor::timerCallback()
{
    // The audio thread only sets flags; the program change, the edited flag and the preset
    // library's notices happen here, where waiting and allocating are allowed.
    applyPendingProgramChange();
    if (editedPending_.exchange(false, std::memory_order_acq_rel) && programManager_)
        programManager_->setEdited(true);
    if (programManager_) programManager_->deliverPendingNotices();
    if (modeSyncPending_.exchange(false, std::memory_order_acq_rel))
        if (auto* editor = activeEditor_.load()) editor->syncModeState();
}

} // namespace zorv::vortan

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    zorv::vortan::writeRegistryReportIfAsked();
    return new (std::nothrow) zorv::vortan::VortanPluginAudioProcessor();
}
