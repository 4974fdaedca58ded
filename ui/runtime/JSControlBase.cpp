/*
 * Shared behaviour behind scripted controls: it reads a descriptor, brackets parameter changes in
 * gestures, shows a value popup and a controller-number label, and manages a look-and-feel whose
 * lifetime follows the component. Setup runs through initialise() after construction, because it
 * finds the component by a cast from the complete object and calls virtual methods that subclasses
 * override. A drag fills gestureParameters, then calls beginGesture and endGesture; both consult
 * the same lists, so these must stay unchanged in between. The editor pointer is not owned and may
 * be null, while descriptors and action objects are reference-counted.
 */
#include "ui/runtime/JSControlBase.h"

#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

namespace
{
const juce::Identifier kParamIdentifier("param_identifier"), kStateTrigger("ui_state_trigger"),
    kNoDefaultListener("no_default_listener"), kX("x"), kY("y"), kWidth("width"), kHeight("height"),
    kParamInfoDisabled("param_info_disabled"), kOffsetX("param_info_label_offset_x"),
    kOffsetY("param_info_label_offset_y"), kGroupName("group_name"), kStates("states");

// createParamInfoLabel positions the label with the literals 10 (half this width) and 14 (this
// height), so a new size needs those changed as well.
constexpr int kLabelWidth = 20, kLabelHeight = 14;
} // namespace

/** The framework asserts when a look-and-feel is deleted while a component still uses it.
    The keeper watches the component: when the component starts its own destruction (it is a
    plain component by then, so clearing its look calls nothing of the destroyed control), the
    look is taken off it before it is deleted. */
struct JSControlBase::LookAndFeelKeeper : juce::ComponentListener
{
    explicit LookAndFeelKeeper(juce::Component* userIn) : user(userIn)
    {
        if (user != nullptr) user->addComponentListener(this);
    }
    // Runs while the component is still alive when the look is cleared with null. The listener has
    // to come off here, or the component would later call into a deleted keeper.
    ~LookAndFeelKeeper() override
    {
        if (user != nullptr)
        {
            user->removeComponentListener(this);
            // getLookAndFeel falls back to a parent's or the default look, so the comparison
            // clears the component only if it really uses this one and leaves a look installed by
            // other means in place.
            if (&user->getLookAndFeel() == lookAndFeel.get()) user->setLookAndFeel(nullptr);
        }
    }
    void componentBeingDeleted(juce::Component& component) override
    {
        component.removeComponentListener(this);
        if (&component.getLookAndFeel() == lookAndFeel.get()) component.setLookAndFeel(nullptr);
        user = nullptr;
        // Once orphaned, no unique_ptr owns the keeper, so it deletes itself. This must stay the
        // last statement, since no member may be touched afterwards.
        if (orphaned) delete this;
    }

    juce::Component* user;
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
    bool orphaned = false; // the control has gone: this goes with the component
};

JSControlBase::JSControlBase(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : editor(editorIn), descriptor(descriptorIn)
{
}

JSControlBase::JSControlBase(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                             DSPParameter* parameterIn)
    : editor(editorIn), descriptor(descriptorIn), parameter(parameterIn)
{
}

JSControlBase::JSControlBase(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                             const std::vector<DSPParameter*>& parametersIn)
    : editor(editorIn), descriptor(descriptorIn), parameters(parametersIn)
{
}

// Two destruction orders are handled. If the component went first, the keeper's user is already
// null and the unique_ptr deletes the keeper normally. If the component outlives this part,
// ownership is released and the keeper waits for componentBeingDeleted.
JSControlBase::~JSControlBase()
{
    if (paramInfoLabel != nullptr)
        if (juce::Component* parent = paramInfoLabel->getParentComponent())
            parent->removeChildComponent(paramInfoLabel.get());
    paramInfoLabel.reset();
    // In a control whose framework component is its first base, that component is destroyed
    // after this part and may still hold the look-and-feel: the keeper then goes with it.
    if (lookAndFeelKeeper != nullptr && lookAndFeelKeeper->user != nullptr)
        lookAndFeelKeeper.release()->orphaned = true;
}

juce::Component* JSControlBase::asComponent()
{
    // The cast works only while the complete object exists: inside this class's constructor or
    // destructor it would give null. A null result is not final, as the next call tries again.
    if (component == nullptr) component = dynamic_cast<juce::Component*>(this);
    return component;
}

void JSControlBase::initialise()
{
    asComponent();
    // When validation fails the control still exists, but none of its descriptor keys are applied.
    if (descriptor != nullptr && validateProperties()) applyProperties();
}

bool JSControlBase::isParamInfoEnabled()
{
    if (editor == nullptr || !editor->isParamInfoEnabled()) return false;
    // A missing key reads as a void var, which converts to false, so the popup stays enabled
    // unless the descriptor turns it off.
    return !(descriptor != nullptr && static_cast<bool>(descriptor->getProperty(kParamInfoDisabled)));
}

bool JSControlBase::hasDescriptorProperty(const juce::String& name) const
{
    return descriptor != nullptr && descriptor->hasProperty(name);
}

juce::var JSControlBase::getDescriptorProperty(const juce::String& name) const
{
    return descriptor != nullptr ? descriptor->getProperty(name) : juce::var();
}

bool JSControlBase::hasPosition() const
{
    return descriptor != nullptr && descriptor->hasProperty(kX) && descriptor->hasProperty(kY);
}

bool JSControlBase::hasSize() const
{
    return descriptor != nullptr && descriptor->hasProperty(kWidth) && descriptor->hasProperty(kHeight);
}

bool JSControlBase::validateProperties()
{
    if (descriptor == nullptr) return false;
    // One of these three keys is enough, and only its presence counts, not its value. Subclasses
    // that bind nothing override this check.
    const bool listens = descriptor->hasProperty(kParamIdentifier) || descriptor->hasProperty(kStateTrigger) ||
                         descriptor->hasProperty(kNoDefaultListener);
    return listens && hasPosition() && hasSize();
}

std::vector<DSPParameter*> JSControlBase::gestureSelection() const
{
    if (!gestureParameters.empty()) return gestureParameters;
    if (!parameters.empty()) return parameters;
    if (parameter != nullptr) return {parameter};
    return {};
}

void JSControlBase::beginGesture()
{
    // A single parameter carrying the host flag takes precedence over the lists. Otherwise the
    // drag's own selection is used, or the full list when that selection is empty, and entries
    // that are null or lack the host flag are skipped.
    if (parameter != nullptr && (parameter->getFlags() & DSPParameter::kFlagHost) != 0)
    {
        // A repeated begin during an active gesture sends the host nothing, which keeps begin and
        // end calls paired. The popup below is still refreshed.
        if (!gestureActive) parameter->beginChangeGesture();
    }
    else if (!gestureActive && (!gestureParameters.empty() || !parameters.empty()))
    {
        for (DSPParameter* p : gestureParameters.empty() ? parameters : gestureParameters)
            if (p != nullptr && (p->getFlags() & DSPParameter::kFlagHost) != 0) p->beginChangeGesture();
    }
    gestureActive = true;
    if (isParamInfoEnabled())
        editor->showValuePopup(asComponent(), gestureSelection(), getParamInfoLabelOffset());
}

void JSControlBase::endGesture()
{
    if (parameter != nullptr && (parameter->getFlags() & DSPParameter::kFlagHost) != 0)
    {
        if (gestureActive) parameter->endChangeGesture();
    }
    else if (gestureActive && (!gestureParameters.empty() || !parameters.empty()))
    {
        // Picks the list by the same rule as beginGesture, so the parameters that were begun are
        // the ones ended.
        for (DSPParameter* p : gestureParameters.empty() ? parameters : gestureParameters)
            if (p != nullptr && (p->getFlags() & DSPParameter::kFlagHost) != 0) p->endChangeGesture();
    }
    gestureActive = false;
    if (isParamInfoEnabled()) editor->hideValuePopup();
    // Cleared last, because the loop above still needs the selection. The next drag has to fill it
    // again.
    gestureParameters.clear();
}

void JSControlBase::resetToDefault()
{
    // Acts on the single bound parameter only; a control bound to a list is left unchanged.
    if (parameter != nullptr) parameter->setValueNotifyingHost(parameter->getDefaultValue());
}

bool JSControlBase::handleRightClick(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || editor == nullptr) return false;
    return editor->showControlContextMenu(this);
}

bool JSControlBase::handleMenuOrResetPress(const juce::MouseEvent& event)
{
    // Tested before Alt, so a right press with Alt held opens the menu instead of resetting. The
    // press counts as handled even if the editor showed no menu.
    if (event.mods.isRightButtonDown())
    {
        handleRightClick(event);
        return true;
    }
    if (event.mods.isAltDown())
    {
        resetToDefault();
        return true;
    }
    return false;
}

void JSControlBase::setStateTrigger(juce::DynamicObject* trigger)
{
    // Cleared first, so a null or incomplete trigger leaves nothing of the previous one behind.
    stateTriggerGroup.clear();
    stateTriggerStates.clear();
    if (trigger != nullptr)
    {
        stateTriggerGroup = trigger->getProperty(kGroupName).toString().trim();
        if (const juce::Array<juce::var>* states = trigger->getProperty(kStates).getArray())
            for (const juce::var& state : *states)
            {
                // Trimmed before the blanks turn into underscores, so a state of blanks only
                // is dropped rather than becoming a name of underscores.
                const juce::String name = state.toString().trim().replaceCharacter(' ', '_').toUpperCase();
                if (name.isNotEmpty()) stateTriggerStates.add(name);
            }
    }
    // Both parts are required. A group "filter" with the state " low pass " gives the name
    // "LOW_PASS" and sets the flag; a group without usable states does not.
    isStateTrigger = stateTriggerGroup.isNotEmpty() && !stateTriggerStates.isEmpty();
}

void JSControlBase::setActionObject(juce::DynamicObject* action)
{
    actionObject = action;
}

void JSControlBase::setLookAndFeel(std::unique_ptr<juce::LookAndFeel> lookAndFeel)
{
    juce::Component* c = asComponent();
    // The new look goes onto the component before the old one is destroyed by the assignment at
    // the end, so the component never points at a deleted look.
    if (c != nullptr) c->setLookAndFeel(lookAndFeel.get());
    if (lookAndFeel == nullptr)
    {
        lookAndFeelKeeper.reset();
        return;
    }
    if (lookAndFeelKeeper == nullptr) lookAndFeelKeeper = std::make_unique<LookAndFeelKeeper>(c);
    lookAndFeelKeeper->lookAndFeel = std::move(lookAndFeel); // the previous one is no longer used
}

juce::LookAndFeel* JSControlBase::getOwnedLookAndFeel() const
{
    return lookAndFeelKeeper != nullptr ? lookAndFeelKeeper->lookAndFeel.get() : nullptr;
}

void JSControlBase::releaseLookAndFeel()
{
    juce::LookAndFeel* owned = getOwnedLookAndFeel();
    if (owned == nullptr) return;
    // Ownership stays with the keeper; only the component's reference is dropped, so
    // getOwnedLookAndFeel still returns the object afterwards.
    if (juce::Component* c = asComponent())
        if (&c->getLookAndFeel() == owned) c->setLookAndFeel(nullptr);
}

juce::Colour JSControlBase::parseColour(const juce::String& hex)
{
    // "FF8800" becomes "FFFF8800", an opaque orange. A string of another length is passed on as it
    // is.
    return juce::Colour::fromString(hex.length() == 6 ? "FF" + hex : hex);
}

void JSControlBase::setColourFromHex(int colourId, const juce::String& hex)
{
    if (juce::Component* c = asComponent()) c->setColour(colourId, parseColour(hex));
}

juce::Font JSControlBase::getAdjustedFont(const juce::Font& font) const
{
    return editor != nullptr ? editor->adjustFont(font) : font;
}

juce::Point<int> JSControlBase::getParamInfoLabelOffset() const
{
    return {descriptor != nullptr && descriptor->hasProperty(kOffsetX)
                ? static_cast<int>(descriptor->getProperty(kOffsetX))
                : 0,
            descriptor != nullptr && descriptor->hasProperty(kOffsetY)
                ? static_cast<int>(descriptor->getProperty(kOffsetY))
                : 0};
}

void JSControlBase::setParamInfoText()
{
    if (paramInfoLabel == nullptr || parameter == nullptr || editor == nullptr) return;
    const int cc = editor->getProcessor().getMidiCCAssignments().getAssignedCC(parameter->getProcessorIndex());
    // A negative number means no controller is assigned and shows as a dash; controller 0 is a
    // real assignment and shows as "0".
    paramInfoLabel->setText(cc < 0 ? juce::String("-") : juce::String(cc), juce::dontSendNotification);
}

void JSControlBase::createParamInfoLabel()
{
    if (parameter == nullptr || !parameter->isAutomatable()) return;
    juce::Component* self = asComponent();
    if (self == nullptr) return;
    // The label is built and placed on the first call only. Later calls refresh the text and show
    // it again, without following a control that has moved or been resized since.
    if (paramInfoLabel == nullptr)
    {
        paramInfoLabel = std::make_unique<juce::Label>();
        paramInfoLabel->setFont(getAdjustedFont(juce::Font(11.0f, juce::Font::bold)));
        paramInfoLabel->setBorderSize(juce::BorderSize<int>(1));
        const juce::Point<int> offset = getParamInfoLabelOffset();
        // The label is a sibling of the control, so its position is in the parent's coordinates:
        // centred horizontally at the bottom edge. A 60 by 80 control at (100, 50) with no offset
        // puts it at (120, 116), ending at y 130 like the control. The max calls stop a small
        // control from pushing it left or up.
        paramInfoLabel->setBounds(self->getX() + std::max(0, self->getWidth() / 2 - 10) + offset.x,
                                  self->getY() + std::max(0, self->getHeight() - 14) + offset.y, kLabelWidth,
                                  kLabelHeight);
        paramInfoLabel->setColour(juce::Label::backgroundColourId, juce::Colour(0xFFFFFFFFu));
        paramInfoLabel->setColour(juce::Label::textColourId, juce::Colour(0xFF000000u));
        paramInfoLabel->setColour(juce::Label::outlineColourId, juce::Colour(0xFF228B22u));
        paramInfoLabel->setJustificationType(juce::Justification::centred);
        // Clicks pass through to the control underneath.
        paramInfoLabel->setInterceptsMouseClicks(false, false);
        if (juce::Component* parent = self->getParentComponent()) parent->addChildComponent(*paramInfoLabel);
    }
    setParamInfoText();
    paramInfoLabel->setVisible(true);
}

void JSControlBase::updateParamInfoLabel()
{
    // A hidden label is skipped, since createParamInfoLabel sets fresh text before showing it
    // again.
    if (parameter != nullptr && paramInfoLabel != nullptr && paramInfoLabel->isVisible()) setParamInfoText();
}

void JSControlBase::hideParamInfoLabel()
{
    if (paramInfoLabel != nullptr) paramInfoLabel->setVisible(false);
}

} // namespace zorv::vortan
