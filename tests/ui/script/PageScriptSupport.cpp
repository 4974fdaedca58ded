/*
 * Runs the product editor on a chosen page script and measures what it then shows. pageScript()
 * settles the default text once per process, and PageScriptEditor::loadScripts hands the editor
 * either that or the caller's own script. The other functions work on the component tree:
 * isShownWithin and boundsWithin climb from a component towards a root, and layoutFaults joins
 * them with the editor's control and binding lists to put bad placements into words. writeSnapshot
 * renders the same content component to a PNG.
 */
#include "ui/script/PageScriptSupport.h"

#include "plugin/ResourceRegistry.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/support/TestEditor.h"

#include <map>
#include <set>

namespace zorv::vortan::test
{

namespace
{
// Returns from the first pass of the loop, so just the first registered script counts; with none
// registered the text is empty.
juce::String embeddedScript()
{
    for (const auto& [name, data] : ResourceRegistry::scripts())
        return juce::String::fromUTF8(data.data, data.size);
    return {};
}

// What the generated radios block declares, enough for the frame: the popup states.
const char* kRadiosStandIn = R"JS(
var POPUP_STATES = ["off", "ui_state_drumsample_prog_high", "ui_state_drumsample_prog_low"];
for (var t = 1; t <= 8; ++t) {
    POPUP_STATES.push("ui_state_drumsample_combi_timbre_" + t + "_high");
    POPUP_STATES.push("ui_state_drumsample_combi_timbre_" + t + "_low");
}
JSObject.addUIStateGroup({"name": "ui_states_popups", "states": POPUP_STATES});
)JS";

juce::String joinedFiles()
{
    const juce::File folder(VORTAN_UI_SCRIPT_SOURCES);
    juce::String text;
    auto add = [&](const char* name) {
        const juce::File file = folder.getChildFile(name);
        // A missing file is skipped without a message. The newline keeps a last line that lacks
        // one from running into the next file.
        if (file.existsAsFile()) text << file.loadFileAsString() << "\n";
    };
    add("10_setup.js");
    text << kRadiosStandIn;
    add("20_functions.js");
    add("30_page_factories.js");
    add("40_frame.js");
    add("60_closing.js");
    return text;
}
} // namespace

bool embeddedScriptIsAssembled()
{
    // The marker comment is what tells an assembled script from another one. The search runs once
    // and its answer is kept for the process.
    static const bool assembled = embeddedScript().contains("// start radios-and-ui-groups");
    return assembled;
}

const juce::String& pageScript()
{
    // Built on the first call and kept, so the returned reference stays valid and later edits to
    // the source files are not picked up.
    static const juce::String script = embeddedScriptIsAssembled() ? embeddedScript() : joinedFiles();
    return script;
}

PageScriptEditor::PageScriptEditor(VortanPluginAudioProcessor& processorIn, juce::String scriptIn)
    : VortanPluginAudioProcessorEditor(processorIn, processorIn.getProgramManager(), Deferred{}),
      script(std::move(scriptIn))
{
    // Construction is finished from this body because virtual calls made in the base constructor
    // would not reach the overrides here. The message boxes and the address opener, which opens
    // nothing, must be in place before that.
    messageBoxes = &boxes;
    openAddress = [](const juce::URL&) { return false; };
    finishConstruction();
}

void PageScriptEditor::loadScripts(std::set<juce::String>& texts)
{
    // The editor's own path whenever the build carries the whole script.
    if (script.isEmpty() && embeddedScriptIsAssembled())
    {
        VortanPluginAudioProcessorEditor::loadScripts(texts);
        return;
    }
    // The editor gets exactly one text. An explicit script wins even when the embedded one is
    // assembled.
    texts.clear();
    texts.insert(script.isEmpty() ? pageScript() : script);
}

juce::Component* PageScriptEditor::findControl(const juce::String& componentId)
{
    return findAnyControl(*this, componentId);
}

void PageScriptEditor::setUIStateGroupState(const juce::String& group, const juce::String& state, bool persist)
{
    // Noted before the base class acts, so stateOf() reports what was asked for whatever the base
    // does with it.
    currentStates[group] = state;
    VortanPluginAudioProcessorEditor::setUIStateGroupState(group, state, persist);
}

juce::String PageScriptEditor::stateOf(const juce::String& group) const
{
    const auto found = currentStates.find(group);
    return found != currentStates.end() ? found->second : juce::String();
}

// Visits a component before its children. The visitor must not add or remove siblings, since the
// loop walks the live child list.
void forEachDescendant(juce::Component& root, const std::function<void(juce::Component&)>& visit)
{
    for (juce::Component* child : root.getChildren())
    {
        visit(*child);
        forEachDescendant(*child, visit);
    }
}

// The root's own visibility is not tested, and a component that is itself the root counts as
// shown.
bool isShownWithin(juce::Component& component, juce::Component& root)
{
    for (juce::Component* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        if (!c->isVisible()) return false;
    return true;
}

// Adds the positions of the parents below root: a control at 10, 10 in a container at 100, 100
// gives 110, 110. The component must lie under root and not be root itself, or the climb runs on
// to the top.
juce::Rectangle<int> boundsWithin(juce::Component& component, juce::Component& root)
{
    juce::Rectangle<int> bounds = component.getBounds();
    for (juce::Component* c = component.getParentComponent(); c != nullptr && c != &root; c = c->getParentComponent())
        bounds += c->getPosition();
    return bounds;
}

// An empty list means no fault. The map below is keyed by pointer, so the order of the messages
// can change between runs; compare them by content.
juce::StringArray layoutFaults(PluginEditorBase& editor, const juce::String& otherMode)
{
    juce::Component& content = *editor.getContentComponent();
    const juce::Rectangle<int> area(0, 0, editor.getBaseWidth(), editor.getBaseHeight());

    // The controls the script made, with the ids they are bound to.
    std::map<juce::Component*, juce::StringArray> made;
    // The bare index creates an entry with no ids, so that unbound controls are checked too. A
    // control with several bindings keeps one entry that lists all their ids.
    for (const ControlRecord& record : editor.getUnboundControls()) made[record.control];
    for (const auto& [index, binding] : editor.getParameterBindings())
        if (DSPParameter* p = editor.getProcessor().getDSPParameter(index))
            made[binding.control].add(p->getParameterIDRef()); // not a search: an editor binds 4101 ids

    auto name = [](juce::Component& c) {
        const juce::String id = c.getComponentID();
        auto* base = dynamic_cast<JSControlBase*>(&c);
        const juce::String type = base != nullptr && base->getDescriptor() != nullptr
                                      ? base->getDescriptor()->getProperty("type").toString()
                                      : juce::String("?");
        return type + " " + (id.isNotEmpty() ? id : juce::String("(no id)")) + " " + c.getBounds().toString();
    };
    // Containers lie beneath their contents by design, so they are left out of the overlap check
    // but still judged on size and place.
    auto isContainer = [](juce::Component& c) {
        return c.getComponentID().startsWith("container_") || c.getComponentID() == "background";
    };

    // An open popup covers everything else: only what lies in it takes clicks.
    juce::Component* popup = editor.findComponentByPath("container_popup");
    if (popup != nullptr && !isShownWithin(*popup, content)) popup = nullptr;

    juce::StringArray faults;
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> interactive;
    for (const auto& [control, ids] : made)
    {
        if (!isShownWithin(*control, content)) continue;
        const juce::Rectangle<int> bounds = boundsWithin(*control, content);
        if (bounds.isEmpty()) faults.add(name(*control) + " has no size");
        if (!area.contains(bounds)) faults.add(name(*control) + " lies outside the editor");
        juce::Component* parent = control->getParentComponent();
        // Both rectangles are in the parent's coordinates: a control at 180 that is 50 wide ends
        // at 230 and leaves a container 200 wide.
        if (parent != &content && parent != nullptr && !parent->getLocalBounds().contains(control->getBounds()))
            faults.add(name(*control) + " lies outside its container " + parent->getComponentID());
        for (const juce::String& id : ids)
            if (otherMode.isNotEmpty() && id.startsWith(otherMode + "_") && id != "combi_master_eq_control_channel")
                faults.add(name(*control) + " is bound to " + id + " of the other mode");
        bool clicks = false, childClicks = false;
        control->getInterceptsMouseClicks(clicks, childClicks);
        if (!isContainer(*control) && (clicks || childClicks) && !bounds.isEmpty() &&
            (popup == nullptr || popup->isParentOf(control)))
            interactive.emplace_back(control, bounds);
    }
    // Compares each pair once. Toggles spanning x 10 to 60 and 30 to 80, y 10 to 30 and 15 to 35,
    // share 30 by 15 and are reported.
    for (size_t a = 0; a < interactive.size(); ++a)
        for (size_t b = a + 1; b < interactive.size(); ++b)
        {
            juce::Component* first = interactive[a].first;
            juce::Component* second = interactive[b].first;
            if (first->isParentOf(second) || second->isParentOf(first)) continue;
            // Neighbours that share an edge row (the tabs end one point into the screen) touch.
            const juce::Rectangle<int> common = interactive[a].second.getIntersection(interactive[b].second);
            if (common.getWidth() > 1 && common.getHeight() > 1)
                faults.add(name(*first) + " overlaps " + name(*second));
        }
    return faults;
}

juce::Image writeSnapshot(PluginEditorBase& editor, const juce::String& name, float scale)
{
    juce::Component& content = *editor.getContentComponent();
    const juce::Image image = content.createComponentSnapshot(content.getLocalBounds(), true, scale);
    const juce::File folder = juce::File(VORTAN_CONTENT_BUILD_RESOURCES).getParentDirectory().getChildFile(
        "snapshots/ui_script");
    folder.createDirectory();
    const juce::File file = folder.getChildFile(name + ".png");
    // A JUCE file stream appends to an existing file, so an old picture has to go first or the new
    // one would land behind it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk()) juce::PNGImageFormat().writeImageToStream(image, out);
    return image;
}

} // namespace zorv::vortan::test
