#include "fuzz/FuzzJuce.h"

#include "plugin/UserFolders.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace juce
{
// The event loop's own one-message step (juce_events, Linux).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace zorv::vortan::fuzz
{

namespace
{
std::unique_ptr<juce::ScopedJuceInitialiser_GUI>& initialiser()
{
    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> instance;
    return instance;
}

std::unique_ptr<VortanPluginAudioProcessor>& processorHolder()
{
    static std::unique_ptr<VortanPluginAudioProcessor> instance;
    return instance;
}

void stopJuce()
{
    processorHolder().reset();
    deliverMessages();
    initialiser().reset();
}
} // namespace

// JUCE keeps its shutdown list in a function-local static made by the first object put on
// it (the timer thread, made later by the processor). One object of our own puts it there
// now, so the exit handler registered next runs before that list is destroyed.
struct ShutdownListAnchor final : juce::DeletedAtShutdown
{
};

void startJuce()
{
    if (initialiser()) return;
    initialiser() = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    new ShutdownListAnchor();
    std::atexit(stopJuce);
}

VortanPluginAudioProcessor& processor()
{
    if (!processorHolder())
    {
        processorHolder() = std::make_unique<VortanPluginAudioProcessor>();
        deliverMessages();
    }
    return *processorHolder();
}

void renderBlock()
{
    constexpr double kRate = 48000.0;
    constexpr int kFrames = 32;
    VortanPluginAudioProcessor& p = processor();
    static bool prepared = false;
    if (!prepared)
    {
        p.setRateAndBufferSizeDetails(kRate, kFrames);
        p.prepareToPlay(kRate, kFrames);
        prepared = true;
    }
    static juce::AudioBuffer<float> buffer(std::max(1, std::max(p.getTotalNumInputChannels(), p.getTotalNumOutputChannels())),
                                           kFrames);
    static juce::MidiBuffer midi;
    buffer.clear();
    midi.clear();
    p.processBlock(buffer, midi);
}

void deliverMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

juce::File documentsFile(const juce::String& relativePath)
{
    return user_folders::documentsRoot().getChildFile(relativePath);
}

void writeFile(const juce::File& file, Bytes bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.data(), bytes.size());
}

} // namespace zorv::vortan::fuzz
