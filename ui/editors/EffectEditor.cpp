/*
 * Shows one effect as a fixed line, with the on/off switch and type selector, above a set of
 * controls that depends on the type. The constructor builds the fixed line once, while buildPage
 * throws the type's controls away and makes new ones whenever the type changes. User input goes
 * out through writePageValue; changes come back through parameterChanged, which finds the control
 * by parameter id and updates it without notification, so nothing is written back. timerTick polls
 * for two effect types whose labels or limits depend on another parameter.
 */
#include "ui/editors/EffectEditor.h"

#include "ui/runtime/ComboBoxLaF.h"
#include "ui/runtime/ControlBuilders.h"

namespace zorv::vortan
{

namespace
{
// Counts value displays only, in page order; labels and choice boxes are kept in lists of their
// own and do not shift it.
constexpr int kAutoReverseDisplay = 3; // "Reverse Time [msec]", the fourth value display
constexpr int kAutoReverseMinimum = 20;
} // namespace

std::unique_ptr<juce::Component> EffectEditor::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                     const std::vector<DSPParameter*>& parameters)
{
    auto control = std::make_unique<EffectEditor>(editor, descriptor, parameters);
    control->initialise();
    return control;
}

// The editor must not be null: the font is already fetched from it in the initialiser list.
EffectEditor::EffectEditor(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                           std::vector<DSPParameter*> boundParameters)
    : JSControlBase(editorIn, descriptorIn, boundParameters),
      font(editorIn->getFont("Jost-400-Book.ttf").withHeight(22.0f))
{
    jassert(parameters.size() == kEffectEditorParameterCount);
    setWantsKeyboardFocus(true);
    editor->addTimerCallback(this);

    // setLookAndFeel takes no ownership, so both looks are made before the controls and have to be
    // kept for as long as the controls use them.
    browserLookAndFeel = makePageBrowserLook(*editor, font);
    comboLookAndFeel = ComboBoxLaF::create(editor, nullptr);
    content = std::make_unique<juce::Component>();
    addAndMakeVisible(*content);

    onOffButton = std::make_unique<juce::ToggleButton>("ON/OFF");
    onOffButton->setLookAndFeel(browserLookAndFeel.get());
    onOffButton->setColour(juce::ToggleButton::textColourId, kPageLabelText);
    onOffButton->setBounds(toRectangle(kEffectFixedLine.onOffSwitch));
    content->addAndMakeVisible(*onOffButton);
    onOffButton->onClick = [this]
    { writePageValue(bound(kOnOffParameter), onOffButton->getToggleState() ? 1.0f : 0.0f); };
    // The way back from parameter to button. These callbacks survive a page rebuild, because the
    // button belongs to the fixed line.
    switchCallbacks[bound(kOnOffParameter).getParameterID()] = [this]
    { onOffButton->setToggleState(isSwitchedOn(bound(kOnOffParameter)), juce::dontSendNotification); };

    typeLabel = std::make_unique<juce::Label>("type label", juce::translate("EFFECT TYPE"));
    typeLabel->setFont(font);
    typeLabel->setLookAndFeel(browserLookAndFeel.get());
    typeLabel->setJustificationType(juce::Justification::right);
    typeLabel->setColour(juce::Label::textColourId, kPageLabelText);
    typeLabel->setBounds(toRectangle(kEffectFixedLine.typeLabel));
    content->addAndMakeVisible(*typeLabel);

    typeSelector = std::make_unique<juce::ComboBox>("type selector");
    typeSelector->setBounds(toRectangle(kEffectFixedLine.typeSelector));
    content->addAndMakeVisible(*typeSelector);
    typeSelector->setColour(juce::ComboBox::textColourId, kPageChoiceText);
    typeSelector->setLookAndFeel(comboLookAndFeel.get());
    fillTypeMenu();
    const DSPParameter& type = bound(kEffectTypeParameter);
    // Item ids start at 1, since 0 means no selection in a ComboBox. Adding 1.5 and truncating
    // rounds and shifts in one step: with a minimum of 0, type 4 gives 5.5 and so id 5.
    typeSelector->setSelectedId(static_cast<int>(type.getPlainValue() - type.getMinValue() + 1.5f),
                                juce::dontSendNotification);
    typeSelector->onChange = [this]
    {
        if (typeSelector->getSelectedId() > 0)
            writePageValue(bound(kEffectTypeParameter), static_cast<float>(typeSelector->getSelectedId() - 1));
    };

    // Comes last because it uses the content component, the looks and the on/off button.
    buildPage();
}

EffectEditor::~EffectEditor()
{
    // Ends the timer calls before the members that timerTick reads are destroyed.
    editor->removeTimerCallback(this);
}

// Puts type 0 at the top level and the others into one submenu per category. Each item's id is its
// type plus 1, which is what the selector's onChange subtracts again.
void EffectEditor::fillTypeMenu()
{
    const auto& texts = bound(kEffectTypeParameter).getValueTexts();
    auto textOf = [&texts](int type)
    {
        const auto t = static_cast<size_t>(type);
        // A type without a text is listed by its number, so a short text list cannot cause a read
        // past its end.
        return t < texts.size() ? juce::String::fromUTF8(texts[t].text.c_str()) : juce::String(type);
    };
    juce::PopupMenu& root = *typeSelector->getRootMenu();
    root.addItem(1, textOf(0));
    for (const EffectCategory& category : EffectCategoryTable())
    {
        juce::PopupMenu types;
        for (const int type : category.effectTypes) types.addItem(type + 1, textOf(type));
        root.addSubMenu(category.name, types);
    }
}

void EffectEditor::applyProperties()
{
    setBounds(static_cast<int>(getDescriptorProperty("x")), static_cast<int>(getDescriptorProperty("y")),
              static_cast<int>(getDescriptorProperty("width")), static_cast<int>(getDescriptorProperty("height")));
    content->setBounds(getLocalBounds());
}

void EffectEditor::buildPage()
{
    // The callbacks hold plain pointers to the choice boxes, so they go before the boxes do.
    choiceCallbacks.clear();
    bandLabels.clear();
    pageValueDisplays.clear();
    pageChoiceBoxes.clear();
    pageLabels.clear();
    // Makes timerTick write the band labels afresh, even if the variation is the same as on the
    // previous page.
    shownEqVariation = -1;

    pageType = roundedPlainValue(bound(kEffectTypeParameter));
    onOffButton->setToggleState(isSwitchedOn(bound(kOnOffParameter)), juce::dontSendNotification);

    // The prefix of the type parameter's id decides the mode; anything not starting with "pro"
    // counts as a combination.
    const EffectPageMode mode = bound(kEffectTypeParameter).getParameterID().startsWith("pro")
                                    ? EffectPageMode::Program
                                    : EffectPageMode::Combination;
    const std::vector<PageControl> page =
        buildEffectPage(pageType, mode, [this](int position) { return valueTextsOf(bound(position)); });

    for (const PageControl& control : page)
    {
        if (isLabelKind(control.kind))
        {
            auto label = makePageLabel(control, font, *browserLookAndFeel);
            // Band labels are kept apart so that timerTick can address them by band number.
            content->addAndMakeVisible(*label);
            (control.kind == PageControlKind::BandLabel ? bandLabels : pageLabels).push_back(std::move(label));
            continue;
        }
        DSPParameter& target = bound(control.parameter);
        if (control.kind == PageControlKind::ChoiceBox)
        {
            auto box = makePageChoiceBox(control, *comboLookAndFeel);
            juce::ComboBox* raw = box.get();
            // The selection is set before onChange is attached and without notification, so
            // building a page writes nothing.
            raw->setSelectedId(roundedPlainValue(target) + 1, juce::dontSendNotification);
            // Every choice column starts at 0, so the item's index is the value.
            raw->onChange = [raw, &target]
            {
                // The index is -1 while nothing is selected, and nothing is written then.
                if (raw->getSelectedItemIndex() >= 0)
                    writePageValue(target, static_cast<float>(raw->getSelectedItemIndex()));
            };
            choiceCallbacks[target.getParameterID()] = [raw, &target]
            { raw->setSelectedId(roundedPlainValue(target) + 1, juce::dontSendNotification); };
            content->addAndMakeVisible(*raw);
            pageChoiceBoxes.push_back(std::move(box));
        }
        else
        {
            const juce::Rectangle<int> at = toRectangle(control.bounds);
            auto display = makeValueDisplay(editor, at.getX(), at.getY(), at.getWidth(), &target, content.get());
            // The builder is given only position and width; this applies the page's full
            // rectangle, height included.
            display->setBounds(at);
            display->writeThrough(writePageValue);
            // The page's range is in place before the value, so the value is shown under the right
            // limits.
            display->setRange(control.range.min, control.range.max, 1.0);
            display->setValueFromParameter(target.getPlainValue());
            pageValueDisplays.push_back(std::move(display));
        }
    }
}

void EffectEditor::parameterChanged(const juce::String& parameterId)
{
    if (parameterId.matchesWildcard("*_effect_type", false))
    {
        typeSelector->setSelectedId(roundedPlainValue(bound(kEffectTypeParameter)) + 1,
                                    juce::dontSendNotification);
        // Every page control may be replaced here, so the call ends without looking for one. The
        // type selector is not part of the page and survives.
        buildPage();
        return;
    }
    if (const auto found = choiceCallbacks.find(parameterId); found != choiceCallbacks.end())
    {
        found->second();
        return;
    }
    for (const auto& display : pageValueDisplays)
        if (display->getParameter()->getParameterIDRef() == parameterId)
        {
            display->setValueFromParameter(display->getParameter()->getPlainValue());
            return;
        }
    if (const auto found = switchCallbacks.find(parameterId); found != switchCallbacks.end()) found->second();
}

void EffectEditor::timerTick()
{
    if (!isVisible()) return;
    const int type = roundedPlainValue(bound(kEffectTypeParameter));
    if (type == kGraphicEqType)
    {
        const int variation = roundedPlainValue(bound(kFirstEffectColumnParameter));
        // Labels are set only when the variation differs from the one shown, not on every tick.
        if (variation == shownEqVariation) return;
        shownEqVariation = variation;
        for (size_t band = 0; band < bandLabels.size(); ++band)
            bandLabels[band]->setText("(" + juce::String(getEqBandLabel(variation, static_cast<int>(band))) + ")",
                                      juce::dontSendNotification);
    }
    else if (type == kAutoReverseType)
    {
        const int limit = getAutoReverseTimeLimit(roundedPlainValue(bound(kFirstEffectColumnParameter)) != 0);
        if (pageValueDisplays.size() <= static_cast<size_t>(kAutoReverseDisplay)) return;
        VortanValueDisplay& reverseTime = *pageValueDisplays[static_cast<size_t>(kAutoReverseDisplay)];
        // The display's own maximum serves as the record of the limit last applied, so no extra
        // field is needed.
        if (static_cast<int>(reverseTime.getMaximum()) == limit) return;
        // The value is lowered before the range shrinks: with a limit of, say, 300 and a value of
        // 400, 300 is written first and the range then becomes 20 to 300. A rising limit leaves
        // the value alone.
        if (roundedPlainValue(*reverseTime.getParameter()) > limit)
            writePageValue(*reverseTime.getParameter(), static_cast<float>(limit));
        reverseTime.setRange(kAutoReverseMinimum, limit, 1.0);
    }
}

} // namespace zorv::vortan
