#include "ui/editors/EffectEditor.h"

namespace zorv::vortan
{

namespace
{
constexpr int kAutoReverseDisplay = 3; // "Reverse Time [msec]", the fourth value display
constexpr int kAutoReverseMinimum = 20;

juce::Rectangle<int> boundsOf(const EffectLayoutRect& r)
{
    return {r.x, r.y, r.width, r.height};
}
} // namespace

EffectEditor::EffectEditor(EditorResources& editorResources, std::vector<DSPParameter*> boundParameters)
    : resources(editorResources),
      parameters(std::move(boundParameters)),
      font(resources.getFont("Jost-400-Book.ttf").withHeight(22.0f))
{
    jassert(parameters.size() == kEffectEditorParameterCount);
    setWantsKeyboardFocus(true);

    browserLookAndFeel = std::make_unique<PageLookAndFeel>(font);
    comboLookAndFeel = std::make_unique<PageLookAndFeel>(font);
    content = std::make_unique<juce::Component>();
    addAndMakeVisible(*content);

    onOffButton = std::make_unique<juce::ToggleButton>("ON/OFF");
    onOffButton->setLookAndFeel(browserLookAndFeel.get());
    onOffButton->setColour(juce::ToggleButton::textColourId, kPageLabelText);
    onOffButton->setBounds(boundsOf(kEffectFixedLine.onOffSwitch));
    content->addAndMakeVisible(*onOffButton);
    onOffButton->onClick = [this]
    { writePageValue(parameter(kOnOffParameter), onOffButton->getToggleState() ? 1.0f : 0.0f); };
    switchCallbacks[parameter(kOnOffParameter).getParameterID()] = [this]
    { onOffButton->setToggleState(isSwitchedOn(parameter(kOnOffParameter)), juce::dontSendNotification); };

    typeLabel = std::make_unique<juce::Label>("type label", juce::translate("EFFECT TYPE"));
    typeLabel->setFont(font);
    typeLabel->setLookAndFeel(browserLookAndFeel.get());
    typeLabel->setJustificationType(juce::Justification::right);
    typeLabel->setColour(juce::Label::textColourId, kPageLabelText);
    typeLabel->setBounds(boundsOf(kEffectFixedLine.typeLabel));
    content->addAndMakeVisible(*typeLabel);

    typeSelector = std::make_unique<juce::ComboBox>("type selector");
    typeSelector->setBounds(boundsOf(kEffectFixedLine.typeSelector));
    content->addAndMakeVisible(*typeSelector);
    typeSelector->setColour(juce::ComboBox::textColourId, kPageChoiceText);
    typeSelector->setLookAndFeel(comboLookAndFeel.get());
    fillTypeMenu();
    const DSPParameter& type = parameter(kEffectTypeParameter);
    typeSelector->setSelectedId(static_cast<int>(type.getPlainValue() - type.getMinValue() + 1.5f),
                                juce::dontSendNotification);
    typeSelector->onChange = [this]
    {
        if (typeSelector->getSelectedId() > 0)
            writePageValue(parameter(kEffectTypeParameter), static_cast<float>(typeSelector->getSelectedId() - 1));
    };

    buildPage();
}

EffectEditor::~EffectEditor() = default;

void EffectEditor::fillTypeMenu()
{
    const auto& texts = parameter(kEffectTypeParameter).getValueTexts();
    auto textOf = [&texts](int type)
    {
        const auto t = static_cast<size_t>(type);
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

void EffectEditor::applyProperties(const juce::DynamicObject& descriptor)
{
    setBounds(static_cast<int>(descriptor.getProperty("x")), static_cast<int>(descriptor.getProperty("y")),
              static_cast<int>(descriptor.getProperty("width")), static_cast<int>(descriptor.getProperty("height")));
    content->setBounds(getLocalBounds());
}

void EffectEditor::buildPage()
{
    choiceCallbacks.clear();
    bandLabels.clear();
    pageValueDisplays.clear();
    pageChoiceBoxes.clear();
    pageLabels.clear();
    shownEqVariation = -1;

    pageType = roundedPlainValue(parameter(kEffectTypeParameter));
    onOffButton->setToggleState(isSwitchedOn(parameter(kOnOffParameter)), juce::dontSendNotification);

    const EffectPageMode mode = parameter(kEffectTypeParameter).getParameterID().startsWith("pro")
                                    ? EffectPageMode::Program
                                    : EffectPageMode::Combination;
    const std::vector<PageControl> page =
        buildEffectPage(pageType, mode, [this](int position) { return valueTextsOf(parameter(position)); });

    const juce::Image background = resources.getImage("Vortan_Selector_Light.png");
    for (const PageControl& control : page)
    {
        if (isLabelKind(control.kind))
        {
            auto label = makePageLabel(control, font, *browserLookAndFeel);
            content->addAndMakeVisible(*label);
            (control.kind == PageControlKind::BandLabel ? bandLabels : pageLabels).push_back(std::move(label));
            continue;
        }
        DSPParameter& bound = parameter(control.parameter);
        if (control.kind == PageControlKind::ChoiceBox)
        {
            auto box = makePageChoiceBox(control, *comboLookAndFeel);
            juce::ComboBox* raw = box.get();
            raw->setSelectedId(roundedPlainValue(bound) + 1, juce::dontSendNotification);
            // Every choice column starts at 0, so the item's index is the value.
            raw->onChange = [raw, &bound]
            {
                if (raw->getSelectedItemIndex() >= 0)
                    writePageValue(bound, static_cast<float>(raw->getSelectedItemIndex()));
            };
            choiceCallbacks[bound.getParameterID()] = [raw, &bound]
            { raw->setSelectedId(roundedPlainValue(bound) + 1, juce::dontSendNotification); };
            content->addAndMakeVisible(*raw);
            pageChoiceBoxes.push_back(std::move(box));
        }
        else
        {
            auto display = std::make_unique<PageValueDisplay>(bound, font, background);
            display->setBounds(boundsOf(control.bounds));
            display->setRange(control.range.min, control.range.max, 1.0);
            display->setValueFromParameter(bound.getPlainValue());
            content->addAndMakeVisible(*display);
            pageValueDisplays.push_back(std::move(display));
        }
    }
}

void EffectEditor::parameterChanged(const juce::String& parameterId)
{
    if (parameterId.matchesWildcard("*_effect_type", false))
    {
        typeSelector->setSelectedId(roundedPlainValue(parameter(kEffectTypeParameter)) + 1,
                                    juce::dontSendNotification);
        buildPage();
        return;
    }
    if (const auto found = choiceCallbacks.find(parameterId); found != choiceCallbacks.end())
    {
        found->second();
        return;
    }
    for (const auto& display : pageValueDisplays)
        if (display->getParameter().getParameterID() == parameterId)
        {
            display->setValueFromParameter(display->getParameter().getPlainValue());
            return;
        }
    if (const auto found = switchCallbacks.find(parameterId); found != switchCallbacks.end()) found->second();
}

void EffectEditor::timerTick()
{
    if (!isVisible()) return;
    const int type = roundedPlainValue(parameter(kEffectTypeParameter));
    if (type == kGraphicEqType)
    {
        const int variation = roundedPlainValue(parameter(kFirstEffectColumnParameter));
        if (variation == shownEqVariation) return;
        shownEqVariation = variation;
        for (size_t band = 0; band < bandLabels.size(); ++band)
            bandLabels[band]->setText("(" + juce::String(getEqBandLabel(variation, static_cast<int>(band))) + ")",
                                      juce::dontSendNotification);
    }
    else if (type == kAutoReverseType)
    {
        const int limit = getAutoReverseTimeLimit(roundedPlainValue(parameter(kFirstEffectColumnParameter)) != 0);
        if (pageValueDisplays.size() <= static_cast<size_t>(kAutoReverseDisplay)) return;
        PageValueDisplay& reverseTime = *pageValueDisplays[static_cast<size_t>(kAutoReverseDisplay)];
        if (static_cast<int>(reverseTime.getMaximum()) == limit) return;
        if (roundedPlainValue(reverseTime.getParameter()) > limit)
            writePageValue(reverseTime.getParameter(), static_cast<float>(limit));
        reverseTime.setRange(kAutoReverseMinimum, limit, 1.0);
    }
}

} // namespace zorv::vortan
