/*
 * Puts a close button, a title and one chooser into a popup frame and ties them to the parameters
 * of one target. The descriptor's type string decides which chooser is built, which handler takes
 * its picks and how the title reads. Showing the frame carries values from the parameters to the
 * chooser; a pick carries them back through one of the apply methods, which write at once, so
 * closing has nothing left to commit or cancel. The constructor makes the parts common to all
 * types, and the properties must be validated before they are applied, because applying takes the
 * type as known.
 */
#include "ui/browsers/ItemBrowser.h"

#include "engine/core/SampleTables.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/ValueText.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/editors/EffectPageParts.h"
#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

namespace
{
constexpr float kFontHeight = 22.0f;
const juce::Colour kFrameColour{0xFF232323};

/** The close button: a 22-point sprite of three frames, sized by its image. */
juce::DynamicObject::Ptr closeButtonDescriptor()
{
    juce::DynamicObject::Ptr images = new juce::DynamicObject();
    images->setProperty("file_name_sprite", "Vortan_Close_Button@2x.png");
    images->setProperty("sprite_frames", 3);
    images->setProperty("frame_index_off", 2);
    images->setProperty("frame_index_on", 2);
    images->setProperty("frame_index_pressed", 1);
    juce::DynamicObject::Ptr d = new juce::DynamicObject();
    d->setProperty("x", 0);
    d->setProperty("y", 0);
    d->setProperty("width", 22);
    d->setProperty("height", 22);
    // The var takes a reference of its own, so the nested object lives on after the local pointer
    // goes.
    d->setProperty("images", juce::var(images.get()));
    d->setProperty("image_defines_control_size", true);
    return d;
}

// A null or foreign parameter fails the cast and yields a default slot, so callers need no check
// of their own.
SampleSlot sampleSlotOf(DSPParameter* parameter)
{
    const auto* p = dynamic_cast<DSPParameterVortan*>(parameter);
    return p != nullptr ? p->getSampleSlot() : SampleSlot{};
}

int timbreOf(DSPParameter* parameter)
{
    const auto* p = dynamic_cast<DSPParameterVortan*>(parameter);
    // The -1 makes the title leave out its timbre part.
    return p != nullptr ? p->getTimbreIndex() : -1;
}

int arpeggiatorOf(DSPParameter* parameter)
{
    const auto* p = dynamic_cast<DSPParameterVortan*>(parameter);
    return p != nullptr ? p->getArpeggiatorIndex() : -1;
}

/** The popups write without a change gesture and without telling the host, as the effect
    pages do. */
void write(DSPParameter* parameter, int plainValue)
{
    if (parameter != nullptr) writePageValue(*parameter, static_cast<float>(plainValue));
}
} // namespace

std::unique_ptr<juce::Component> ItemBrowser::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                    const std::vector<DSPParameter*>& parameters)
{
    // Checked here because the constructor uses the editor straight away, for the processor and
    // the font.
    if (editor == nullptr) return nullptr;
    auto frame = std::make_unique<ItemBrowser>(editor, descriptor, parameters);
    // Run on the finished object, so that the checks and the set-up reach the overrides of this
    // class.
    frame->initialise();
    return frame;
}

ItemBrowser::ItemBrowser(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                         const std::vector<DSPParameter*>& parametersIn)
    : JSControlBase(editorIn, descriptorIn, parametersIn)
{
    jassert(editor != nullptr);
    // Both pointers stay null under another kind of processor; the frame is still built, but
    // pattern and kit choosers then list nothing and user multisamples are not assigned.
    processor = dynamic_cast<VortanPluginAudioProcessor*>(&editor->getProcessor());
    engine = processor != nullptr ? &processor->getEngine() : nullptr;
    // Null parameters add an empty id, which keeps both lists in step: resolveDrumKey finds a
    // position among the ids and uses it as an index into the parameters.
    for (DSPParameter* p : parameters) parameterIds.add(p != nullptr ? p->getParameterID() : juce::String());

    lookAndFeel = std::make_unique<VortanBrowserLookAndFeel>(*editor);
    const juce::Font font = editor->getFont("Jost-400-Book.ttf").withHeight(kFontHeight);
    lookAndFeel->baseFont = font;
    // Children without a look-and-feel of their own inherit this one, including the chooser that
    // is added later.
    juce::Component::setLookAndFeel(lookAndFeel.get());

    closeButton = std::make_unique<JSToggle>(editor, closeButtonDescriptor().get());
    closeButton->initialise();
    addAndMakeVisible(*closeButton);
    closeButton->onClick = [this] { applyCloseState(); };

    // The text only fills the label until applyProperties replaces it.
    titleLabel = std::make_unique<juce::Label>("title label", "ARP. PATTERN BROWSER - ARP A");
    addAndMakeVisible(*titleLabel);
    titleLabel->setFont(font);
    titleLabel->setJustificationType(juce::Justification::centredLeft);
    titleLabel->setEditable(false, false, false);
}

ItemBrowser::~ItemBrowser()
{
    // JUCE expects a look-and-feel to be let go before it is destroyed, so the frame drops it
    // first and the children go while the object still exists.
    juce::Component::setLookAndFeel(nullptr);
    arpDrumBrowser.reset();
    sampleBrowser.reset();
    titleLabel.reset();
    closeButton.reset();
}

bool ItemBrowser::validateProperties()
{
    if (descriptor == nullptr) return false;
    const juce::String type = getDescriptorProperty("browse_item_type").toString();
    // The empty value stands for no parameter list, so this call tests the type alone.
    if (!hasDescriptorProperty("browse_item_type") || !item_browser::validItemBrowserParameters(type, {})) return false;
    // A close value that is no object is treated as none (closing does nothing); an object
    // must name both its group and its state.
    if (const auto* onClose = getDescriptorProperty("ui_state_on_close").getDynamicObject();
        onClose != nullptr && (!onClose->hasProperty("group") || !onClose->hasProperty("state")))
        return false;
    // With a list given, its length must fit the type: "samples" with one id is refused, with two
    // it passes.
    if (hasDescriptorProperty("param_identifier") &&
        !item_browser::validItemBrowserParameters(type, getDescriptorProperty("param_identifier")))
        return false;
    return hasPosition() && hasSize();
}

void ItemBrowser::applyProperties()
{
    const juce::String type = getDescriptorProperty("browse_item_type").toString();
    // May be null; the helpers that read a timbre, slot or arpeggiator from it accept that.
    DSPParameter* first = parameters.empty() ? nullptr : parameters.front();
    const juce::Font& font = lookAndFeel->baseFont;
    juce::String title;
    if (type == "samples" || type == "drum_samples")
    {
        const bool drums = type == "drum_samples";
        kind = drums ? ItemBrowserKind::drumSamples : ItemBrowserKind::samples;
        sampleBrowser = std::make_unique<SampleBrowser>(engine, drums ? SampleBrowser::kDrumSamples
                                                                      : SampleBrowser::kMultisamples);
        addAndMakeVisible(*sampleBrowser);
        sampleBrowser->setFont(font);
        // Just the handler that fits the kind is set, since the sample browser serves both kinds
        // with different identifiers.
        if (drums)
            sampleBrowser->onDrumSampleSelected = [this](const DrumSampleListModel::DrumSampleIdentifier& id)
            { applyDrumSampleSelection(id); };
        else
            sampleBrowser->onMultisampleSelected = [this](const multisample::Identifier& id) { applySelection(id); };
        sampleBrowser->onItemConfirmed = [this] { applyCloseState(); };
        if (!drums)
        {
            const SampleSlot slot = sampleSlotOf(first);
            title = item_browser::sampleTitle(slot.timbre, slot.oscillator, slot.zone);
        }
    }
    else
    {
        // Validation has let only four types through, so what is not a kit here is a pattern.
        const bool kits = type == "drum_kits";
        kind = kits ? ItemBrowserKind::drumKits : ItemBrowserKind::arpPatterns;
        // The two managers have different types, and the conditional below needs both cast to
        // their common base.
        BuiltInGroupManager* manager = nullptr;
        if (processor != nullptr)
            manager = kits ? static_cast<BuiltInGroupManager*>(processor->getDrumKitManager())
                           : static_cast<BuiltInGroupManager*>(processor->getArpeggioPatternManager());
        // Without a manager the id and title lists are empty, which leaves the chooser with "All"
        // as its one filter and no rows.
        arpDrumBrowser = std::make_unique<ArpDrumBrowser>(manager, manager != nullptr ? manager->getGroupIds() : juce::StringArray(),
                                                          manager != nullptr ? manager->getGroupTitles() : juce::StringArray());
        arpDrumBrowser->setFont(font);
        arpDrumBrowser->onProgramSelected = [this](const Program* entry) { applyProgramSelection(entry); };
        arpDrumBrowser->onItemConfirmed = [this] { applyCloseState(); };
        addAndMakeVisible(*arpDrumBrowser);
        title = kits ? item_browser::drumKitTitle(timbreOf(first)) : item_browser::arpPatternTitle(arpeggiatorOf(first));
    }
    // Still empty for drum samples, whose title names the current key and is set each time the
    // frame is shown.
    titleLabel->setText(title, juce::dontSendNotification);

    const item_browser::CloseState close = item_browser::readCloseState(getDescriptorProperty("ui_state_on_close"));
    closeState = close.state;
    closeGroup = close.group;
    // Comes last because a change of size calls resized, which can place the chooser only once it
    // exists.
    setBounds(getDescriptorProperty("x"), getDescriptorProperty("y"), getDescriptorProperty("width"),
              getDescriptorProperty("height"));
}

void ItemBrowser::onEditorReady()
{
    // False brings the frame forward without taking the keyboard focus.
    toFront(false);
}

ItemChooser* ItemBrowser::chooser() const
{
    // At most one of the two choosers exists, and before applyProperties neither does, so the
    // result can be null.
    if (sampleBrowser != nullptr) return sampleBrowser.get();
    return arpDrumBrowser.get();
}

void ItemBrowser::resized()
{
    const int w = getWidth(), h = getHeight();
    closeButton->setBounds(6, 6, 32, 32);
    titleLabel->setBounds(38, 6, w - 44, 32);
    // The margins are 6 on three sides below the title row: a frame of 400 by 300 gives the
    // chooser x 6 to 394 and y 38 to 294.
    if (ItemChooser* c = chooser()) c->setBounds(6, 38, w - 12, h - 44);
}

void ItemBrowser::paint(juce::Graphics& g)
{
    g.setColour(kFrameColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 12.0f);
}

void ItemBrowser::visibilityChanged()
{
    // Hiding needs no work, as picks are written when they are made.
    if (isVisible()) showCurrentValue();
}

void ItemBrowser::showCurrentValue()
{
    switch (kind)
    {
    case ItemBrowserKind::samples:
        // The parameters come as number, then bank, while setSelection takes the bank first, hence
        // the crossed indexes.
        if (sampleBrowser != nullptr && parameters.size() >= 2 && parameters[0] != nullptr && parameters[1] != nullptr)
            sampleBrowser->setSelection(roundedPlainValue(*parameters[1]), roundedPlainValue(*parameters[0]), true);
        break;
    case ItemBrowserKind::drumSamples:
    {
        DrumKey key;
        // The key is worked out anew at each showing, because the edit key, octave or transpose
        // may have changed while the frame was hidden.
        if (sampleBrowser == nullptr || !resolveDrumKey(key)) break;
        if (key.bank != nullptr && key.sample != nullptr)
            sampleBrowser->setSelection(roundedPlainValue(*key.bank), roundedPlainValue(*key.sample), true);
        // Set even when the key has no bank or sample parameter in this frame, so the title still
        // names the key.
        titleLabel->setText(item_browser::drumSampleTitle(getDescriptorProperty("title").toString(), key.name),
                            juce::dontSendNotification);
        break;
    }
    case ItemBrowserKind::arpPatterns:
    case ItemBrowserKind::drumKits:
        // Patterns and kits are sought under bank index 0 by programNumber, the same field a pick
        // writes. If the row was not highlighted yet, the selection is reported and writes back
        // the value just read.
        if (arpDrumBrowser != nullptr && !parameters.empty() && parameters[0] != nullptr)
            arpDrumBrowser->setSelection(0, roundedPlainValue(*parameters[0]), true);
        break;
    }
}

bool ItemBrowser::resolveDrumKey(DrumKey& key) const
{
    const size_t n = parameters.size();
    // The last three parameters are the controls that decide the key, with the edit key at the
    // very end; the sample parameters are found by id instead.
    if (n < 3 || parameters[n - 1] == nullptr || parameters[n - 2] == nullptr || parameters[n - 3] == nullptr)
        return false;
    DSPParameter* editKey = parameters[n - 1];
    const int k = currentDrumKey(editKey->getPlainValue(), parameters[n - 3]->getPlainValue(),
                                 parameters[n - 2]->getPlainValue());
    const std::vector<ParameterValueText>& texts = editKey->getValueTexts();
    // The edit key's own text for the value is preferred, and noteName fills in beyond its list. A
    // negative key becomes a huge size_t in the cast, so it fails the comparison and takes the
    // noteName branch as well.
    key.name = static_cast<size_t>(k) < texts.size() ? juce::String(texts[static_cast<size_t>(k)].text)
                                                     : juce::String(noteName(k));
    const item_browser::DrumKeyParameters found = item_browser::findDrumKeyParameters(parameterIds, key.name);
    key.bank = found.bank >= 0 ? parameters[static_cast<size_t>(found.bank)] : nullptr;
    key.sample = found.sample >= 0 ? parameters[static_cast<size_t>(found.sample)] : nullptr;
    // True means that the key is known, not that its parameters were found; callers test bank and
    // sample themselves.
    return true;
}

void ItemBrowser::applySelection(const multisample::Identifier& identifier)
{
    if (parameters.size() < 2 || parameters[0] == nullptr) return;
    DSPParameter* number = parameters[0];
    // The bank goes first, as the number written afterwards counts within it.
    write(parameters[1], identifier.bank);
    if (identifier.bank != kUserSampleBank)
    {
        write(number, identifier.number);
        return;
    }
    if (engine == nullptr) return;
    // A local list, so the reference to one of its names below stays valid through the engine
    // calls.
    const std::vector<std::string> names = engine->getUserMultisampleNames();
    if (identifier.number < 0 || static_cast<size_t>(identifier.number) >= names.size()) return;
    const std::string& name = names[static_cast<size_t>(identifier.number)];
    // The pick is a position in the list of names, while the parameter takes the slot the engine
    // finds for that name; the two need not be equal.
    write(number, engine->findUserMultisample(name));
    // An id of neither form names no zone to assign in the engine.
    SampleParameterTarget target;
    if (!parseSampleParameterId(number->getParameterID().toStdString(), target)) return;
    // The first argument is 0 for a combination and 1 for a program. The id
    // "combi_timbre_2_osc_1_hi_sample_no." gives 0, timbre 1, oscillator 0 and the high zone.
    engine->assignUserMultisample(target.isCombination ? 0 : 1, static_cast<int>(target.timbre),
                                  static_cast<int>(target.oscillator), target.isHighZone, name);
}

void ItemBrowser::applyDrumSampleSelection(const DrumSampleListModel::DrumSampleIdentifier& identifier)
{
    DrumKey key;
    // Resolved again for each pick, so it lands on the key being edited now. Both parameters must
    // exist, which rules out a bank written without its sample.
    if (!resolveDrumKey(key) || key.bank == nullptr || key.sample == nullptr) return;
    write(key.bank, identifier.bank);
    write(key.sample, identifier.number);
}

void ItemBrowser::applyProgramSelection(const Program* entry)
{
    if (entry == nullptr || parameters.empty()) return;
    // This is programNumber, the running index, and not the number within the group that the id
    // column shows.
    write(parameters[0], static_cast<int>(entry->programNumber));
}

void ItemBrowser::applyCloseState()
{
    // Reached from the close button as well as from a double click or Return in the list; with no
    // state named, the popup stays as it is.
    if (closeState.isEmpty() || editor == nullptr) return;
    editor->makeSetUIStateCallback()(closeGroup, closeState, true);
}

} // namespace zorv::vortan
