/*
 * Builds the master equaliser page from a list of page controls and keeps it in step with its
 * parameters. applyProperties drops the old components, makes a fresh look, then turns each entry
 * from buildMasterEqPage into a label, a choice box or a value display. User edits leave through
 * writePageValue, while parameterChanged brings outside changes back in. Positions in the bound
 * parameter list select the parameter behind each control, so the order of that list must not
 * change.
 */
#include "ui/editors/MasterEqEditor.h"

#include "ui/runtime/ControlBuilders.h"

namespace zorv::vortan
{

std::unique_ptr<juce::Component> MasterEqEditor::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                       const std::vector<DSPParameter*>& parameters)
{
    auto control = std::make_unique<MasterEqEditor>(editor, descriptor, parameters);
    control->initialise();
    return control;
}

MasterEqEditor::MasterEqEditor(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                               std::vector<DSPParameter*> boundParameters)
    : JSControlBase(editorIn, descriptorIn, boundParameters)
{
    // The rows are used as plain indices later on, and this check exists in debug builds only, so
    // the caller must supply the full list.
    jassert(parameters.size() == kMasterEqRowCount);
    setWantsKeyboardFocus(true);
}

MasterEqEditor::~MasterEqEditor()
{
    // The body runs before any member is destroyed, so the components go while browserLookAndFeel
    // still holds their look.
    clearPage();
}

juce::Font MasterEqEditor::getPageFont() const
{
    return editor->getFont("Jost-400-Book.ttf").withHeight(22.0f);
}

void MasterEqEditor::clearPage()
{
    pageValueDisplays.clear();
    pageChoiceBoxes.clear();
    pageLabels.clear();
    // This list runs parallel to pageChoiceBoxes: entry n is the parameter of box n. The two must
    // be emptied and filled together, or parameterChanged would pair a box with the wrong
    // parameter.
    choiceParameters.clear();
}

void MasterEqEditor::applyProperties()
{
    setBounds(static_cast<int>(getDescriptorProperty("x")), static_cast<int>(getDescriptorProperty("y")),
              static_cast<int>(getDescriptorProperty("width")), static_cast<int>(getDescriptorProperty("height")));
    const int timbreIndex =
        hasDescriptorProperty("timbreIndex") ? static_cast<int>(getDescriptorProperty("timbreIndex")) : 0;

    // The old components go before the look they are drawn with is released.
    clearPage();
    const juce::Font font = getPageFont();
    browserLookAndFeel = makePageBrowserLook(*editor, font);
    browserLookAndFeel->setColour(juce::ComboBox::textColourId, kPageChoiceText);

    // The program page ends with the high modulation source: it has no control channel.
    const EffectPageMode mode = parameters[kMasterEqControlChannelRow - 1]->getParameterID() == "prog_master_eq_high_dmod"
                                    ? EffectPageMode::Program
                                    : EffectPageMode::Combination;
    const std::vector<PageControl> page = buildMasterEqPage(
        mode, timbreIndex == 0,
        [this](int position) { return valueTextsOf(*parameters[static_cast<size_t>(position)]); });

    for (const PageControl& control : page)
    {
        // Labels are finished here, before control.parameter is used as an index, so only the
        // other kinds need a valid row.
        if (isLabelKind(control.kind))
        {
            auto label = makePageLabel(control, font, *browserLookAndFeel);
            addAndMakeVisible(*label);
            pageLabels.push_back(std::move(label));
            continue;
        }
        DSPParameter& bound = *parameters[static_cast<size_t>(control.parameter)];
        if (control.kind == PageControlKind::ChoiceBox)
        {
            auto box = makePageChoiceBox(control, *browserLookAndFeel);
            juce::ComboBox* raw = box.get();
            // Item ids start at 1 because a combo box uses 0 for no selection. With a minimum of
            // 0, a value of 3 selects id 4.
            raw->setSelectedId(roundedPlainValue(bound) - static_cast<int>(bound.getMinValue()) + 1,
                               juce::dontSendNotification);
            raw->onChange = [raw, &bound]
            {
                // The index is -1 while nothing is selected, and that must not be written as a
                // value.
                if (raw->getSelectedItemIndex() >= 0)
                    writePageValue(bound, static_cast<float>(raw->getSelectedItemIndex()));
            };
            addAndMakeVisible(*raw);
            pageChoiceBoxes.push_back(std::move(box));
            choiceParameters.push_back(&bound);
        }
        else
        {
            const juce::Rectangle<int> at = toRectangle(control.bounds);
            auto display = makeValueDisplay(editor, at.getX(), at.getY(), at.getWidth(), &bound, this);
            display->setBounds(at);
            display->writeThrough(writePageValue);
            pageValueDisplays.push_back(std::move(display));
        }
    }
}

void MasterEqEditor::parameterChanged(const juce::String& parameterId)
{
    for (const auto& display : pageValueDisplays)
        if (display->getParameter()->getParameterIDRef() == parameterId)
        {
            display->setValueFromParameter(display->getParameter()->getPlainValue());
            return;
        }
    size_t box = 0;
    // The wildcard accepts any prefix, so "prog_master_eq_high_dmod" lands on box 1. The numbers
    // rely on the page listing the low source before the high one.
    if (parameterId.matchesWildcard("*_master_eq_low_dmod", false))
        box = 0;
    else if (parameterId.matchesWildcard("*_master_eq_high_dmod", false))
        box = 1;
    else
        return;
    if (box >= pageChoiceBoxes.size()) return;
    const DSPParameter& p = *choiceParameters[box];
    // Of the 1.5, 1 is the id offset and 0.5 rounds before the cast truncates: 2.9999 with minimum
    // 0 gives 4.4999, hence id 4.
    pageChoiceBoxes[box]->setSelectedId(static_cast<int>(p.getPlainValue() - p.getMinValue() + 1.5f),
                                        juce::dontSendNotification);
}

} // namespace zorv::vortan
