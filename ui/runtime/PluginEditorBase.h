#pragma once

// The editor window in its generic, script-built form. It owns one content component on which
// every control lives, runs the UI scripts (which ask for controls by type name and name the
// parameters they bind), makes the controls of what is shown, and then keeps controls and
// parameters in step. A control whose container is hidden is made when the container is first
// shown, or when something asks for it (a path, its id, the lists of bindings); it then takes
// the states its groups show and the values its parameters have. Meanwhile a 50 ms timer
// carries parameter changes, MIDI program changes and control ticks to the UI, and controls
// write parameters through the callbacks made here. Around that it keeps the UI state groups,
// the value popup, the MIDI-learn menu and the image and font caches.
//
// A product editor derives from it and supplies images, fonts and scripts. Message thread only.

#include "plugin/PluginProcessorBase.h"
#include "presets/Program.h"
#include "ui/runtime/EditorResources.h"
#include "ui/runtime/ImageCache.h"
#include "ui/runtime/ScriptRecording.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zorv::vortan
{

class JSActionListener;
class JSControlBase;
class JSKeyboard;
class ProgramManagerBase;

/** What the script run records for each control it made, for binding and placing. */
struct ControlRecord
{
    /** The id of the one parameter the control is bound to; empty for a list or none. */
    juce::String paramId;
    /** Bound to a list of parameters (the script's "param_identifier" is a list). */
    bool boundToList = false;
    juce::String parentPath;
    juce::Component* control = nullptr;
    /** The processor keys of the control's parameters, in the script's order. */
    std::vector<int> parameterKeys;
};

/** A control the script asked for that is not made yet: the call of the script's run that asked
    for it (its descriptor, which the control made gets a copy of), its record (without control)
    and its place in the script, which keeps siblings in the script's order. */
struct PendingControl
{
    std::shared_ptr<const ScriptRun> run;
    size_t call = 0;
    bool triggersState = false; // the descriptor has "ui_state_trigger"
    juce::String type;
    juce::String componentId;
    DSPParameter* parameter = nullptr;
    std::vector<DSPParameter*> parameters;
    ControlRecord record;
    int order = 0;
};

/** One parameter's bound control. */
struct ParameterBinding
{
    juce::Component* control = nullptr;
    bool multiParameter = false;
    JSControlBase* base = nullptr; // the same object as control, seen as a scripted control
};

/** Ticked by the editor's 50 ms update, before parameter changes are delivered. */
class ITimerCallback
{
public:
    virtual ~ITimerCallback() = default;
    virtual void timerTick() = 0;
};

/** Told of every state change of the UI state group it listens to. */
class StateGroupListener
{
public:
    virtual ~StateGroupListener() = default;
    virtual void uiStateChanged(const juce::String& group, const juce::String& state) = 0;
};

class PluginEditorBase : public juce::AudioProcessorEditor,
                         public juce::Timer,
                         public IProgramListener,
                         public EditorResources
{
public:
    using StateTable = std::unordered_map<juce::String, std::vector<juce::Component*>>;
    using SetParameterCallback = std::function<void(int parameterIndex, float plainValue)>;
    using SetUIStateCallback = std::function<void(const juce::String& group, const juce::String& state, bool persist)>;
    using ActionFunction = std::function<void(JSControlBase* control, juce::DynamicObject* action)>;

    PluginEditorBase(PluginProcessorBase& processor, ProgramManagerBase* programManager);
    ~PluginEditorBase() override;

    // Own virtual operations, in slot order ---------------------------------------------------
    virtual void setUIScale(float newScale);
    virtual bool showControlContextMenu(JSControlBase* control);
    virtual void setMidiLearn(int parameterIndex, bool learn);
    virtual void showValuePopup(juce::Component* control, const std::vector<DSPParameter*>& parameters,
                                juce::Point<int> offset);
    virtual void showValuePopup(juce::Component* control, DSPParameter* parameter, juce::Point<int> offset);
    virtual void refreshValuePopup();
    virtual void hideValuePopup();
    virtual bool isParamInfoEnabled() { return false; }
    /** The control at a path of component ids, made first (with its containers and all that
        lies in it) when it is not yet; null for the content itself or nothing there. */
    virtual juce::Component* findComponentByPath(const juce::String& path);
    juce::Font adjustFont(const juce::Font& font) override { return font; }
    virtual void applyInitialScale() {}
    virtual void scaleChanged(float /*newScale*/) {}
    virtual void initialise();
    virtual bool suppressFallbackUI() { return false; }
    virtual void createValuePopup();
    virtual bool isInHostMargin(int y);
    virtual void applyEditorProperties();
    virtual juce::Component* getContentComponent() { return content.get(); }
    virtual void setUIStateGroupState(const juce::String& group, const juce::String& state, bool persist);
    /** The panels a script creates register here once the UI is built: the two write dialogs
        and the combination-timbre browser (not owned). The product editor keeps and drives
        them; the base needs none. */
    virtual void setProgramSaveBrowser(juce::Component* /*browser*/) {}
    virtual void setCombiSaveBrowser(juce::Component* /*browser*/) {}
    virtual void setCombiTimbreBrowser(juce::Component* /*browser*/) {}
    virtual void uiStateChanged();
    virtual void showParamInfoLabels();
    virtual void preloadImages(SharedImageCache& cache) = 0;
    /** Decodes the image of a key into the cache and returns it, or null. Called with the
        cache's lock held. */
    virtual EnhancedImage* loadImage(SharedImageCache& cache, const juce::String& key) = 0;
    virtual void loadFonts(FontMap& fontMap) = 0;
    virtual void loadScripts(std::set<juce::String>& scriptTexts) = 0;

    // Framework overrides ---------------------------------------------------------------------
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void programChanged() override {}

    // Images and fonts --------------------------------------------------------------------------
    /** The cached image of a designer's file name, loaded on demand, "@2x" first on a
        double-resolution display; null when neither variant loads. */
    EnhancedImage* getImageEntry(const juce::String& fileName);
    /** The editor's font of a file name, or null. */
    juce::Font* getFontEntry(const juce::String& fileName);
    juce::Font getFont(const juce::String& fileName) override;
    juce::Image getImage(const juce::String& fileName) override;
    bool isDoubleResolutionImage(const juce::String& fileName) override;
    /** Copies the control-style images into the cache, replacing entries of the same key. */
    void insertStyleImages();

    // Parameters ------------------------------------------------------------------------------
    SetParameterCallback makeSetParameterCallback();
    void setParameterFromUI(DSPParameter* parameter, float value, bool isNormalised);
    float plainValueOf(int parameterIndex, float normalised) const;
    /** Delivers a pending program change, ticks the timer callbacks and hands every bound
        control the changes of its parameters. */
    void update();

    // UI states ---------------------------------------------------------------------------------
    SetUIStateCallback makeSetUIStateCallback();
    void setUIState(const juce::String& group, const juce::String& state);
    void addStateGroupListener(const juce::String& group, StateGroupListener* listener);
    void removeStateGroupListener(const juce::String& group, StateGroupListener* listener);
    void restoreUIStates();
    /** True while update brings the controls in line with the parameters: a state set then
        follows the sound; the user did not ask for it. */
    bool isFollowingParameters() const { return followingParameters; }

    // Registrations by controls ---------------------------------------------------------------
    void addTimerCallback(ITimerCallback* callback);
    void removeTimerCallback(ITimerCallback* callback);
    void addImageControl(JSControlBase* control);
    void removeImageControl(JSControlBase* control);
    PerformanceState& registerKeyboard(JSKeyboard* keyboardControl);
    /** Phase 0 runs on mouse up, phase 1 on mouse down. */
    void registerAction(const juce::String& name, ActionFunction function, int phase);
    void attachAction(const ControlRecord& record, juce::DynamicObject* action);

    // Script run and building ------------------------------------------------------------------
    /** Runs the scripts; the controls they asked for, in their order, none made yet. */
    std::vector<PendingControl> runScripts();
    void bindControls(const std::vector<ControlRecord>& records);
    /** Makes every control not yet made whose container is shown now, then those of the
        containers that makes shown. Runs after each state change and each update. */
    void buildShownControls();
    /** Makes every control the script asked for. */
    void buildAllControls();
    /** A control of a component id, the first in the script's order when several have it:
        the one made, else the one not yet made, made now with its containers; null if none. */
    juce::Component* findOrBuildControl(const juce::String& componentId);
    /** How many of the script's controls wait for their container to be shown. */
    size_t getPendingControlCount() const;
    void reportError(const juce::String& title, const juce::String& detail);

    void hideParamInfoLabels();
    static juce::DynamicObject::Ptr makeBoundsObject(int x, int y, int width, int height);
    bool updateDisplayScale(juce::Graphics& g);
    int getHeightAboveHostMargin();

    // Read access for controls and tests ------------------------------------------------------
    PluginProcessorBase& getProcessor() const { return processor; }
    ProgramManagerBase* getProgramManager() const { return programManager; }
    // The three lists below hold every control of the script: asking for them makes the
    // controls not yet made.
    const std::multimap<int, ParameterBinding>& getParameterBindings();
    const std::vector<ControlRecord>& getUnboundControls();
    const std::map<juce::String, StateTable>& getStateGroups();
    const std::unordered_map<juce::String, juce::String>& getInitialStates() const { return initialStates; }
    const std::map<juce::String, juce::var>& getEditorProperties() const { return editorProperties; }
    /** Why the last script run failed; empty when every script ran. */
    const juce::String& getScriptFailure() const { return scriptFailure; }
    juce::Label* getValuePopup() const { return valuePopup.get(); }
    juce::Label* getErrorLabel() const { return errorLabel.get(); }
    juce::PopupMenu& getContextMenu() { return contextMenu; }
    bool isContextMenuEnabled() const { return contextMenuEnabled; }
    bool areParamInfoLabelsShown() const { return paramInfoShown; }
    bool isDoubleResolutionDisplay() const { return isDoubleResolution; }
    float getUIScale() const { return scale; }
    int getBaseWidth() const { return baseWidth; }
    int getBaseHeight() const { return baseHeight; }
    int getHostMarginY() const { return hostMarginY; }
    JSKeyboard* getKeyboard() const { return keyboard; }
    JSActionListener* getActionListener() const { return actionListener.get(); }

    /** The longest a UI script may run before the run fails. */
    juce::RelativeTime scriptTimeLimit = juce::RelativeTime::seconds(60.0);
    /** The host and the wrapper the editor runs in; taken from the framework at construction,
        set by tests to reach the Pro Tools and AAX branches. */
    juce::PluginHostType::HostType hostType;
    juce::AudioProcessor::WrapperType wrapperType;

    /** Fills contextMenu for a control: its own items, then the MIDI-learn items of its single
        automatable parameter. Returns the number of the control's own items, -1 when the menu
        is switched off; parameterIndex receives the parameter's index or -1. */
    int buildControlContextMenu(JSControlBase* control, int& parameterIndex);
    /** Opens a built menu and later delivers its result; empty: the framework's menu at the
        mouse position. Tests put a recorder here. */
    std::function<void(juce::PopupMenu& menu, std::function<void(int result)> onResult)> contextMenuOpener;
    /** What a chosen menu item does; the shown menu delivers its result here. */
    void handleContextMenuResult(int result, JSControlBase* control, int parameterIndex, int ownItems);

protected:
    std::map<juce::String, StateTable> stateGroups;
    std::unordered_map<juce::String, juce::String> initialStates;
    std::multimap<int, ParameterBinding> parameterBindings;
    std::vector<ControlRecord> unboundControls;
    std::vector<ITimerCallback*> timerCallbacks;
    std::vector<JSControlBase*> imageControls;
    std::vector<DSPParameter*> popupParameters;
    std::map<juce::String, juce::var> editorProperties;
    SharedImageCache* imageCache = nullptr;
    FontMap fonts;
    std::set<juce::String> scripts;
    std::unique_ptr<juce::Label> valuePopup;
    std::unique_ptr<juce::Label> errorLabel;
    std::unique_ptr<juce::Component> content;
    int hostMarginY = 128;
    std::unique_ptr<JSActionListener> actionListener;
    std::map<juce::String, std::vector<StateGroupListener*>> stateGroupListeners;
    std::vector<std::pair<juce::String, juce::String>> errors;
    juce::String scriptFailure;
    bool paramInfoShown = false;
    bool firstTickPending = true;
    bool isDoubleResolution = false;
    JSKeyboard* keyboard = nullptr;
    ProgramManagerBase* programManager = nullptr;
    juce::PopupMenu contextMenu;
    bool contextMenuEnabled = true;
    int baseWidth = 100;
    int baseHeight = 100;
    float scale = 1.0f;

    PluginProcessorBase& processor;

private:
    friend class ScriptContext;

    std::vector<ControlRecord> makeFallbackRecords();
    /** Makes the controls of a list (in the script's order), binds and places them; late, they
        also take the shown states and their parameters' values as the built ones have them. */
    std::vector<juce::Component*> buildControls(std::vector<PendingControl> batch, bool late);
    /** Makes one control from its descriptor, or reports why not and returns null. */
    juce::Component* makeControl(const PendingControl& pending);
    /** Files the script's controls by container: those on the content (and those whose
        container the script never made) are made now, like each control that sets a state
        group from its parameter, with its containers; the others wait. */
    void deferControls(std::vector<PendingControl> asked);
    /** Makes what is missing of a path: each container not yet made. */
    void buildPath(const juce::String& path);
    /** Makes every control not yet made that lies under a path made. */
    void buildUnder(const juce::String& path);
    /** Takes the first waiting control of a container path that is wanted out of the waiting lists. */
    bool takePending(const juce::String& parentPath, const std::function<bool(const PendingControl&)>& wanted,
                     PendingControl& taken);
    /** The control at a path among those made; the content for an empty path. */
    juce::Component* resolvePath(const juce::String& path);
    void addToStateGroup(const juce::DynamicObject& descriptor, juce::Component* control);
    /** Calls visit(group name, state key, the state's members) for every state of its group a
        control's descriptor shows it in; a group or a state that no declaration made is skipped. */
    void forEachDeclaredState(const juce::DynamicObject& descriptor,
                              const std::function<void(const juce::String&, const juce::String&,
                                                       std::vector<juce::Component*>&)>& visit);
    /** Shows or hides a member of a state group, as the group's state asks. */
    void showStateMember(juce::Component* c, bool shown);
    /** Hands one bound control its parameter's present value, text or change. */
    static void deliverParameter(const ParameterBinding& binding, DSPParameter* parameter);
    /** Destroys a control the editor owns and forgets it everywhere it is listed. */
    void destroyControl(juce::Component* control);
    void forgetInStateGroups(juce::Component* control);
    const juce::Displays::Display* findDisplay() const;

    std::unordered_set<juce::Component*> ownedControls;
    std::unordered_set<juce::Component*> readyControls; // told onEditorReady
    std::unordered_map<juce::Component*, int> scriptOrder;
    /** The controls waiting for their container, by the container's path ("" the content). */
    std::map<juce::String, std::vector<PendingControl>> pendingControls;
    std::unordered_map<juce::String, juce::Component*> pathCache;
    std::unordered_set<juce::String> missingPaths;
    bool buildingShown = false, buildShownAgain = false, statesPending = true;
    std::vector<int> changedParameters;                         // reused by every update
    std::unordered_map<juce::String, juce::String> shownStates; // group -> the state it shows
    bool followingParameters = false;
};

} // namespace zorv::vortan
