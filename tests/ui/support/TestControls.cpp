/*
 * Implements a control that writes the calls it receives into one shared log, and the factories
 * that make it from a script's descriptor. A factory constructs the control and then initialises
 * it; applyProperties reads the descriptor into fields and finally registers the control with the
 * editor for images and timer ticks. The destructor takes back those registrations. Log and switch
 * are shared by the whole process, so tests have to reset them between runs.
 */
#include "TestControls.h"

#include "ui/runtime/ControlTypeRegistry.h"

namespace zorv::vortan::test
{

// Both constructors count up and the destructor counts down, so the value tells how many controls
// exist now.
int RecordingControl::live = 0;
int CountingLookAndFeel::live = 0;

std::vector<juce::String>& callLog()
{
    static std::vector<juce::String> log;
    return log;
}

bool& callLogEnabled()
{
    static bool enabled = true;
    return enabled;
}

std::vector<juce::String> callsOf(const juce::String& operation)
{
    std::vector<juce::String> found;
    // Takes the second word: "c1 setStateValue 3" becomes "setStateValue 3" and then
    // "setStateValue". A component id with a space in it would shift the words and never match.
    for (const juce::String& entry : callLog())
        if (entry.fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" ", false, false) == operation)
            found.push_back(entry);
    return found;
}

RecordingControl::RecordingControl(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                   DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
    ++live;
}

RecordingControl::RecordingControl(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                   const std::vector<DSPParameter*>& parametersIn)
    : JSControlBase(editorIn, descriptorIn, parametersIn)
{
    ++live;
}

RecordingControl::~RecordingControl()
{
    // Mirrors registerWithEditor under the same two flags, so that the editor keeps no pointer to
    // a deleted control.
    if (isImageControl && editor != nullptr) editor->removeImageControl(this);
    if (ticks && editor != nullptr) editor->removeTimerCallback(this);
    --live;
}

void RecordingControl::record(const juce::String& operation, const juce::String& argument)
{
    // The id is read at the time of the call. While it is still empty the entry starts with a
    // space, which callsOf still splits correctly.
    if (callLogEnabled()) callLog().push_back(getComponentID() + " " + operation + " " + argument);
}

void RecordingControl::applyProperties()
{
    applied = true;
    setBounds(static_cast<int>(getDescriptorProperty("x")), static_cast<int>(getDescriptorProperty("y")),
              static_cast<int>(getDescriptorProperty("width")), static_cast<int>(getDescriptorProperty("height")));
    wantsText = static_cast<bool>(getDescriptorProperty("wants_text"));
    handlesMenu = static_cast<bool>(getDescriptorProperty("handles_menu"));
    // Without a "state" key the value stays as it was, void at first, so a test can tell no state
    // from a state of 0.
    if (hasDescriptorProperty("state")) stateValue = getDescriptorProperty("state");
    imageName = getDescriptorProperty("image").toString();
    isImageControl = imageName.isNotEmpty();
    ticks = static_cast<bool>(getDescriptorProperty("ticks"));
    if (hasDescriptorProperty("ui_state_trigger"))
        setStateTrigger(getDescriptorProperty("ui_state_trigger").getDynamicObject());
    // Has to come last: it reads isImageControl, imageName and ticks, which are set above.
    registerWithEditor();
}

void RecordingControl::registerWithEditor()
{
    if (editor == nullptr) return;
    if (isImageControl)
    {
        editor->addImageControl(this);
        image = editor->getImageEntry(imageName);
    }
    if (ticks) editor->addTimerCallback(this);
}

void RecordingControl::reloadImages()
{
    record("reloadImages", {});
    // Asks for the entry again by name, so that paint does not go on using the pointer from before
    // the reload.
    if (isImageControl && editor != nullptr) image = editor->getImageEntry(imageName);
}

void RecordingControl::addContextMenuItems(juce::PopupMenu& menu)
{
    // Ids start at 1 because JUCE reports 0 for a menu closed without a choice; the second text
    // gets id 2.
    if (const juce::Array<juce::var>* items = getDescriptorProperty("menu_items").getArray())
        for (int i = 0; i < items->size(); ++i) menu.addItem(i + 1, (*items)[i].toString());
}

bool RecordingControl::handleContextMenuResult(int itemId)
{
    record("handleContextMenuResult", juce::String(itemId));
    return handlesMenu;
}

void RecordingControl::paint(juce::Graphics& g)
{
    if (image == nullptr || !image->image.isValid()) return;
    // The first frame, a square as wide as the image, scaled to the control; a "@2x" image
    // counts with half its pixel size.
    const int w = image->image.getWidth();
    // Of a sprite 10 wide and 30 high, only the top 10 by 10 is drawn.
    g.drawImage(image->image, 0, 0, getWidth(), getHeight(), 0, 0, w, w);
}

void registerTestControlTypes()
{
    ControlTypeRegistry::registerControlType(
        "test_control", [](PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter) {
            auto control = std::make_unique<RecordingControl>(editor, descriptor, parameter);
            // Kept out of the constructor so that virtual calls made during initialisation reach
            // RecordingControl's overrides.
            control->initialise();
            return std::unique_ptr<juce::Component>(std::move(control));
        });
    ControlTypeRegistry::registerMultiParameterControlType(
        "test_multi", [](PluginEditorBase* editor, juce::DynamicObject* descriptor,
                         const std::vector<DSPParameter*>& parameters) {
            auto control = std::make_unique<RecordingControl>(editor, descriptor, parameters);
            control->initialise();
            return std::unique_ptr<juce::Component>(std::move(control));
        });
    LookAndFeelRegistry::registerLookAndFeel("counting_style", [](PluginEditorBase*, juce::DynamicObject* style) {
        return std::unique_ptr<juce::LookAndFeel>(std::make_unique<CountingLookAndFeel>(style));
    });
}

} // namespace zorv::vortan::test
