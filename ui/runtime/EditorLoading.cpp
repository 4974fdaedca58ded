#include "ui/runtime/EditorLoading.h"

#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

namespace zorv::vortan
{

namespace
{
/** The delay between the first paint of "Loading" and the start of the build, which holds
    the message thread: time for the painted picture to reach the screen. */
constexpr int kBuildDelayMs = 30;
/** When "Loading" never gets painted (no screen to paint on), the editor is built anyway. */
constexpr int kBuildFallbackMs = 1000;
} // namespace

EditorLoadingState::EditorLoadingState(juce::Component& ownerIn, std::function<void()> buildIn)
    : owner(ownerIn), build(std::move(buildIn))
{
    startTimer(kBuildFallbackMs);
}

EditorLoadingState::~EditorLoadingState()
{
    stopTimer();
}

void EditorLoadingState::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
    if (built) return;
    g.setColour(juce::Colour(0xFFB8BCC4u));
    g.setFont(juce::Font(22.0f));
    g.drawText("Loading", owner.getLocalBounds(), juce::Justification::centred, false);
    if (!painted)
    {
        painted = true;
        startTimer(kBuildDelayMs);
    }
}

void EditorLoadingState::timerCallback()
{
    stopTimer();
    if (built) return;
    built = true;
    // The painted picture waits in the display connection's buffer until the message loop is
    // back, which the build holds off: a round trip to the display server (asking for the mouse
    // position) makes the server show it first.
    if (auto* peer = owner.getPeer()) peer->performAnyPendingRepaintsNow();
    juce::Desktop::getMousePosition();
    build();
}

// -------------------------------------------------------------------------------------------

DeferredEditor::DeferredEditor(VortanPluginAudioProcessor& processorIn, ProgramManager* programManagerIn)
    : juce::AudioProcessorEditor(processorIn), vortanProcessor(processorIn), programManager(programManagerIn),
      loading(*this, [this] { buildEditor(); })
{
    setOpaque(true);
    setResizable(false, false);
    const juce::Rectangle<int> size = VortanPluginAudioProcessorEditor::openingWindowSize();
    setSize(size.getWidth(), size.getHeight());
}

DeferredEditor::~DeferredEditor()
{
    if (editor != nullptr) editor->removeComponentListener(this);
    editor.reset();
}

void DeferredEditor::paint(juce::Graphics& g)
{
    loading.paint(g);
}

void DeferredEditor::resized()
{
    if (editor != nullptr) editor->setTopLeftPosition(0, 0);
}

void DeferredEditor::buildEditor()
{
    editor = std::make_unique<VortanPluginAudioProcessorEditor>(vortanProcessor, programManager);
    editor->addComponentListener(this);
    addAndMakeVisible(*editor);
    setSize(editor->getWidth(), editor->getHeight());
    repaint();
}

void DeferredEditor::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (wasResized && editor != nullptr) setSize(editor->getWidth(), editor->getHeight());
}

} // namespace zorv::vortan
