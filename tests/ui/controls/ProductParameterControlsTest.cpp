// The product controls bound to the product processor's parameters: the effect type menu of
// six categories, the LFO graph against the engine's points, the HPF knob's enabled look, the
// assign menus with their ids kept apart from MIDI learn, and momentary switches.

#include "ProductControlSupport.h"

#include "ui/editors/ProductProcessor.h"
#include "ui/runtime/EffectCategory.h"
#include "ui/runtime/NameFolding.h"
#include "ui/runtime/ProductParameterControls.h"

namespace zorv::vortan::test
{
namespace
{

// Fixture for the tests that run on the real product processor. That processor is created once for
// the suite and shared, so a parameter value written in one test is still there in the next one.
// Tests that depend on a start value therefore set it themselves or rely on an earlier test having
// put it back.
class ProductParameterControls : public UiTest
{
protected:
    // Runs before the first fixture object is built, which the editor member needs: its
    // initializer already calls ProductProcessor::get().
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }

    // setValue takes the normalized 0 to 1 value, so the plain one is converted first. The tests
    // do not count on the control hearing of this write: they call its setValueFromParameter or
    // parameterChanged themselves afterwards.
    static void setPlain(DSPParameter& p, float plain) { p.setValue(p.convertTo0to1(plain)); }

    // Builds a control that is bound to several parameters through the registry, as the editor's
    // scripts would name it. The parameters are handed over in the order of the ids. A null result
    // means that no control of type T came out, so callers assert on it before use.
    template <typename T>
    std::unique_ptr<T> multi(const char* type, const juce::String& members, const juce::StringArray& ids)
    {
        std::unique_ptr<juce::Component> made =
            ControlTypeRegistry::createMultiParameterControl(type, &editor, descriptorOf(members).get(), productParameters(ids));
        return std::unique_ptr<T>(dynamic_cast<T*>(made.release()));
    }

    // Built anew for each test, unlike the processor behind it, so registered images and the
    // context menu do not carry over.
    TestEditor editor{ProductProcessor::get()};
};

/** Every item of a menu and its submenus: id to text, and the submenu names in order. */
struct MenuContents
{
    std::map<int, juce::String> items;
    juce::StringArray submenus;
    std::map<int, bool> ticked;
};

// Walks the menu depth first. An item that opens a submenu adds only its name, before the names
// nested in it; its own id is not recorded. Id 0 is skipped because JUCE uses it for separators
// and headers, which cannot be chosen.
void collect(const juce::PopupMenu& menu, MenuContents& contents)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            contents.submenus.add(item.text);
            collect(*item.subMenu, contents);
        }
        else if (item.itemID != 0)
        {
            // A repeated id would overwrite the earlier entry, so the size of this map also shows
            // whether the ids are distinct.
            contents.items[item.itemID] = item.text;
            contents.ticked[item.itemID] = item.isTicked;
        }
    }
}

TEST_F(ProductParameterControls, TheEffectMenuGroupsTheTypesByCategory)
{
    DSPParameter& type = productParameter("prog_ifx1_effect_type");
    setPlain(type, 0.0f);
    auto box = makeControl<VortanEffectCombobox>("effect_combobox", editor,
                                                 "\"x\": 0, \"y\": 0, \"width\": 240, \"height\": 28", &type);
    ASSERT_NE(box, nullptr);
    // Item ids are the parameter's plain value plus one, because JUCE reserves id 0 for "nothing
    // selected". Value 0 is thus item 1.
    EXPECT_EQ(box->getSelectedId(), 1);
    EXPECT_EQ(box->getText(), juce::String(type.getValueTexts()[0].text));

    MenuContents contents;
    collect(*box->getRootMenu(), contents);
    juce::StringArray names;
    for (const EffectCategory& c : getEffectCategories()) names.add(c.name);
    EXPECT_EQ(contents.submenus, names);
    EXPECT_EQ(contents.submenus[0], "Filter/Dynamic");
    // Values 0 to 102 make 103 items. Two types sharing an id would make the map smaller and fail
    // here, before the texts are compared one by one.
    ASSERT_EQ(contents.items.size(), 103u) << "No Effect and the 102 types";
    for (int n = 0; n <= 102; ++n)
        EXPECT_EQ(contents.items[n + 1], juce::String(type.getValueTexts()[static_cast<size_t>(n)].text)) << n;

    // Id 53 stands for value 53 - 1 = 52. The notification is synchronous so that the parameter
    // has been written by the time the next line reads it.
    box->setSelectedId(53, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(type.getPlainValue(), 52.0f) << "a reverb chosen from its submenu";
    // The normalized value is kept to three decimals and compared after the box has been told of
    // value 30. If the box wrote that back, the parameter would leave the position it got from 52.
    const int writesBefore = static_cast<int>(type.getValue() * 1000.0f);
    box->setValueFromParameter(30.0f);
    EXPECT_EQ(box->getSelectedId(), 31);
    EXPECT_EQ(static_cast<int>(type.getValue() * 1000.0f), writesBefore) << "an outside change is not sent back";
    // The processor outlives this test, so the effect type goes back to 0.
    setPlain(type, 0.0f);
}

TEST_F(ProductParameterControls, TheLfoViewDrawsTheEnginesShape)
{
    VortanLibrary& engine = ProductProcessor::get().getEngine();
    DSPParameter* waveform = ProductProcessor::get().getProgramParameter(149);
    ASSERT_NE(waveform, nullptr);
    ASSERT_EQ(engine.getMode(), 1);
    auto view = makeControl<LFOWaveFormView>("wave_form_view", editor,
                                             "\"x\": 0, \"y\": 0, \"width\": 200, \"height\": 180, \"font_size\": 14",
                                             waveform);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTimbreIndex() + view->getOscIndex() + view->getLfoIndex(), 0);

    // The engine gives its points in unit coordinates, and the view is expected to stretch them to
    // its own size. The three zero indexes match the ones the view has when its descriptor names
    // none.
    const auto expected = engine.getLfoWaveform(0, 0, 0, true);
    const std::vector<juce::Point<float>> points = view->currentPoints();
    ASSERT_EQ(points.size(), expected.size());
    ASSERT_FALSE(points.empty());
    // Samples the curve at even distances instead of comparing each point. With 200 points the
    // step is 25, so i runs 0, 25, 50 and on to 175.
    for (size_t i = 0; i < points.size(); i += points.size() / 8)
    {
        EXPECT_FLOAT_EQ(points[i].x, 200.0f * expected[i].x);
        EXPECT_FLOAT_EQ(points[i].y, 180.0f * expected[i].y);
    }
    const juce::Image image = snapshot(*view);
    // A point taken from the view's own list tells where the curve must show in the picture,
    // whatever shape the engine returned.
    const juce::Point<float> middle = points[points.size() / 2];
    EXPECT_TRUE(pixelIs(image, static_cast<int>(middle.x), static_cast<int>(middle.y), juce::Colour(LFOWaveFormView::kCurve),
                        1.0f, 60));
    // The two probes lie close together near the corner: one falls on a dot of the background
    // pattern, the other beside it on the plain ground.
    EXPECT_TRUE(pixelIs(image, 5, 5, juce::Colour(LFOWaveFormView::kDots)));
    EXPECT_TRUE(pixelIs(image, 6, 7, juce::Colour(LFOWaveFormView::kGround)));

    const float before = waveform->getValue();
    // Picks a value that is sure to differ from the current one: 3 when the waveform is at 0,
    // otherwise 0.
    setPlain(*waveform, waveform->getPlainValue() == 0.0f ? 3.0f : 0.0f);
    view->setValueFromParameter(waveform->getPlainValue());
    const std::vector<juce::Point<float>> changed = view->currentPoints();
    // A different number of points already counts as a change. The loop below runs only when the
    // sizes are equal, so the same index is valid in both lists.
    bool differs = changed.size() != points.size();
    for (size_t i = 0; !differs && i < changed.size(); ++i) differs = changed[i] != points[i];
    EXPECT_TRUE(differs) << "another shape draws other points";
    // Restores the normalized value as it was read, with no conversion that could round it.
    waveform->setValue(before);

    auto second = makeControl<LFOWaveFormView>(
        "wave_form_view", editor,
        "\"x\": 0, \"y\": 0, \"width\": 200, \"height\": 180, \"timbre_index\": 3, \"osc_index\": 1, \"lfo_index\": 1",
        waveform);
    EXPECT_EQ(second->getTimbreIndex(), 3);
    EXPECT_EQ(second->getOscIndex(), 1);
    EXPECT_EQ(second->getLfoIndex(), 1);
}

TEST_F(ProductParameterControls, TheHpfKnobIsEnabledByTheFilterType)
{
    // A frame of 70 by 60 pixels, 128 times. It is registered before the knob is built, and its
    // height explains the caption position checked below, which starts at 61, just under the
    // frame.
    editor.imageSource[foldImageKey("Vortan_Knob_BiPolar.png")] = makeSprite(70, 60, 128);
    DSPParameter& intensity = productParameter("prog_osc_1_filter_b_eg_intensity");
    DSPParameter& filterType = productParameter("prog_osc_1_filter_type");
    auto hpf = multi<HpfKnob>("hpf_knob",
                              "\"x\": 10, \"y\": 20, \"width\": 70, \"height\": 85, \"param_identifier\": "
                              "[\"prog_osc_1_filter_b_eg_intensity\", \"prog_osc_1_filter_type\"]",
                              {"prog_osc_1_filter_b_eg_intensity", "prog_osc_1_filter_type"});
    ASSERT_NE(hpf, nullptr);
    EXPECT_EQ(hpf->getBounds(), juce::Rectangle<int>(10, 20, 70, 85));
    ASSERT_NE(hpf->getKnob(), nullptr);
    EXPECT_EQ(hpf->getKnob()->getParentComponent(), hpf.get());
    EXPECT_EQ(hpf->getCaption().getText(), "HPF INT");
    EXPECT_EQ(hpf->getCaption().getBounds(), juce::Rectangle<int>(0, 61, 70, 30));
    EXPECT_TRUE(hpf->getWantsKeyboardFocus());

    struct Case
    {
        float filterType;
        bool enabled;
    };
    // The values alternate so that the look is checked when it switches on, off and on again. The
    // first row expects the filter type to be 0 already when the knob is built.
    const Case cases[] = {{0.0f, false}, {1.0f, true}, {0.0f, false}, {1.0f, true}};
    for (const Case& c : cases)
    {
        // The first case is the look before any change of the switch parameter.
        if (&c != &cases[0])
        {
            setPlain(filterType, c.filterType);
            // The control is told which parameter changed by its id. The filter type's id updates
            // the enabled look, while the intensity's id, used further down, moves the knob.
            hpf->parameterChanged(filterType.getParameterID());
        }
        EXPECT_EQ(hpf->isHpfEnabled(), c.enabled) << c.filterType;
        EXPECT_EQ(hpf->getKnob()->isEnabled(), c.enabled) << c.filterType;
        const float alpha = c.enabled ? 1.0f : 0.4f;
        EXPECT_FLOAT_EQ(hpf->getKnob()->getAlpha(), alpha);
        EXPECT_FLOAT_EQ(hpf->getCaption().getAlpha(), alpha);
        const juce::Image image = snapshot(*hpf);
        // The probe is the middle of the 70 by 60 frame. Disabled, the alpha is 0.4 * 255 = 102,
        // and the tolerance of 2 leaves room for rounding while drawing.
        EXPECT_NEAR(image.getPixelAt(35, 30).getAlpha(), static_cast<int>(alpha * 255.0f), 2) << c.filterType;
    }
    auto* knob = dynamic_cast<juce::Slider*>(hpf->getKnob());
    ASSERT_NE(knob, nullptr);
    // Moves the inner slider as a user would, with the listeners called at once. Its maximum must
    // arrive in the intensity parameter as the normalized value 1.
    knob->setValue(knob->getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(intensity.getValue(), 1.0f) << "the knob writes its parameter itself";
    setPlain(intensity, 0.0f);
    hpf->parameterChanged(intensity.getParameterID());
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.0);
    // Leaves the filter type at 0, the state the first row of the table starts from.
    setPlain(filterType, 0.0f);
}

TEST_F(ProductParameterControls, AKnobsAssignMenu)
{
    auto knob = multi<AssignableKnob>("assignable_knob", "\"x\": 119, \"y\": 170, \"width\": 60, \"height\": 60",
                                      {"prog_knob1", "prog_common_knob1_assign_type"});
    ASSERT_NE(knob, nullptr);
    DSPParameter& assign = productParameter("prog_common_knob1_assign_type");
    const int types = static_cast<int>(assign.getValueTexts().size());
    // The menu shows 29 types directly and the remaining ones in a submenu, so there must be more
    // than 29 for that submenu to have items.
    ASSERT_GT(types, 29);
    int parameterIndex = -1;
    // Returns how many top-level items the control itself added and sets parameterIndex by
    // reference. Both are handed back to handleContextMenuResult with the chosen id.
    const int own = editor.buildControlContextMenu(knob.get(), parameterIndex);
    EXPECT_EQ(own, 1) << "only Assign: the knob values offer no MIDI learn";
    EXPECT_EQ(editor.getContextMenu().getNumItems(), 1);

    juce::PopupMenu::MenuItemIterator top(editor.getContextMenu());
    ASSERT_TRUE(top.next());
    EXPECT_EQ(top.getItem().text, "Assign");
    // This reference and the controllers pointer below look into the menu the editor holds. They
    // are used only up to the point where the menu is built again.
    const juce::PopupMenu& assignMenu = *top.getItem().subMenu;
    int direct = 0;
    const juce::PopupMenu* controllers = nullptr;
    for (juce::PopupMenu::MenuItemIterator it(assignMenu); it.next();)
    {
        if (it.getItem().subMenu != nullptr)
        {
            EXPECT_EQ(it.getItem().text, "MIDI CC#");
            controllers = it.getItem().subMenu.get();
        }
        else
        {
            // The pointer stays null until the submenu has been met, so a direct item that follows
            // it fails here.
            EXPECT_EQ(controllers, nullptr) << "the controller numbers come last";
            ++direct;
        }
    }
    EXPECT_EQ(direct, 29);
    ASSERT_NE(controllers, nullptr);
    EXPECT_EQ(controllers->getNumItems(), types - 29);

    // Assign ids are kAssignMenuIdBase plus the type's value plus one, so 41 selects type 40.
    editor.handleContextMenuResult(kAssignMenuIdBase + 41, knob.get(), parameterIndex, own);
    EXPECT_FLOAT_EQ(assign.getPlainValue(), 40.0f);
    MenuContents contents;
    // Ticks are set while a menu is built, so it has to be built again to show the new type.
    editor.buildControlContextMenu(knob.get(), parameterIndex);
    collect(editor.getContextMenu(), contents);
    EXPECT_TRUE(contents.ticked[kAssignMenuIdBase + 41]) << "the current type is ticked";
    // Valid assign ids end at the base plus the number of types. The next id belongs to no item of
    // the knob, and false reports that it was not handled.
    EXPECT_FALSE(knob->handleContextMenuResult(kAssignMenuIdBase + types + 1));
}

TEST_F(ProductParameterControls, ASwitchsMenuAndMidiLearnBothWork)
{
    editor.imageSource[foldImageKey("Vortan_SW1.png")] = makeSprite(40, 30, 4);
    auto sw = multi<AssignableMomentaryToggle>(
        "assignable_toggle",
        "\"x\": 121, \"y\": 1008, \"image_defines_control_size\": true, \"images\": {\"file_name_sprite\": "
        "\"Vortan_SW1.png\", \"sprite_frames\": 4, \"frame_index_off\": 0, \"frame_index_on\": 3, \"frame_index_pressed\": 2}",
        {"prog_common_sw1_onoff", "prog_common_sw1_togglemomentary", "prog_common_sw1_assign_type"});
    ASSERT_NE(sw, nullptr);
    // The descriptor gives no width or height; the size of 40 by 30 comes from one sprite frame.
    EXPECT_EQ(sw->getBounds(), juce::Rectangle<int>(121, 1008, 40, 30));
    sw->setVisible(true); // a button takes clicks only while visible
    DSPParameter& onOff = productParameter("prog_common_sw1_onoff");
    DSPParameter& mode = productParameter("prog_common_sw1_togglemomentary");
    DSPParameter& assign = productParameter("prog_common_sw1_assign_type");
    // The mode items are numbered straight after the assign types, so the type count is needed to
    // find them: Toggle is the base plus types + 1, Momentary the base plus types + 2.
    const int types = static_cast<int>(assign.getValueTexts().size());
    setPlain(mode, 0.0f);

    int parameterIndex = -1;
    const int own = editor.buildControlContextMenu(sw.get(), parameterIndex);
    EXPECT_EQ(own, 2) << "Assign and Mode";
    MenuContents contents;
    collect(editor.getContextMenu(), contents);
    EXPECT_EQ(contents.submenus, juce::StringArray({"Assign", "Mode"}));
    EXPECT_EQ(contents.items[kAssignMenuIdBase + types + 1], "Toggle");
    EXPECT_TRUE(contents.ticked[kAssignMenuIdBase + types + 1]);
    EXPECT_EQ(contents.items[kAssignMenuIdBase + types + 2], "Momentary");

    editor.handleContextMenuResult(kAssignMenuIdBase + 3, sw.get(), parameterIndex, own);
    EXPECT_FLOAT_EQ(assign.getPlainValue(), 2.0f);

    // Momentary chosen while on: mode 1 and the switch goes off, writing 0.
    click(*sw, {5, 5});
    ASSERT_TRUE(sw->getToggleState());
    EXPECT_FLOAT_EQ(onOff.getPlainValue(), 1.0f);
    // A momentary switch is on only while held, so one that was latched on must not stay on when
    // the mode changes.
    editor.handleContextMenuResult(kAssignMenuIdBase + types + 2, sw.get(), parameterIndex, own);
    EXPECT_FLOAT_EQ(mode.getPlainValue(), 1.0f);
    EXPECT_FALSE(sw->getToggleState());
    EXPECT_FLOAT_EQ(onOff.getPlainValue(), 0.0f);

    struct Case
    {
        float mode;
        std::vector<float> written; // after press, after release, after a second press, after its release
    };
    // In mode 1 the value follows the button: on at each press, off at each release. In mode 0 a
    // press flips it and the release changes nothing, so two presses are needed to return to off.
    // Both rows start from off, because the momentary row ends there.
    for (const Case& c : {Case{1.0f, {1, 0, 1, 0}}, Case{0.0f, {1, 1, 0, 0}}})
    {
        setPlain(mode, c.mode);
        std::vector<float> seen;
        for (int press = 0; press < 2; ++press)
        {
            // Press and release are sent separately so that the value can be read while the button
            // is still down.
            sw->mouseDown(mouseEvent(*sw, {5, 5}));
            seen.push_back(onOff.getPlainValue());
            sw->mouseUp(mouseEvent(*sw, {5, 5}));
            seen.push_back(onOff.getPlainValue());
        }
        EXPECT_EQ(seen, c.written) << "mode " << c.mode;
    }
    // A right-button release never switches a momentary switch off.
    setPlain(mode, 1.0f);
    // An opener that does nothing keeps a right-button event from showing a real menu in the test.
    editor.contextMenuOpener = [](juce::PopupMenu&, std::function<void(int)>) {};
    sw->mouseDown(mouseEvent(*sw, {5, 5}));
    sw->mouseUp(mouseEvent(*sw, {5, 5}, test::Press::Right));
    EXPECT_TRUE(sw->getToggleState());
    // The left-button release ends the press that the right-button one left standing.
    sw->mouseUp(mouseEvent(*sw, {5, 5}));
    setPlain(mode, 0.0f);
    setPlain(onOff, 0.0f);
}

// Uses the small fixture processor, new for each test, so that the parameters and their automation
// are under the test's control. The processor is declared first because the editor is built from
// it and has to be destroyed before it.
class AssignMenuIds : public UiTest
{
protected:
    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(AssignMenuIds, TheSwitchsItemsAndMidiLearnBothReachTheirHandlers)
{
    // An automatable on/off parameter, so the editor adds its MIDI-learn items after the
    // switch's two menus; the switch's own ids lie far above them.
    std::vector<ParameterValueText> texts;
    // Eight types keep the ids easy to follow: the assign items end at the base plus 8, Toggle is
    // the base plus 9 and Momentary the base plus 10.
    for (int i = 0; i < 8; ++i) texts.push_back({"Type " + std::to_string(i), true});
    OwnParameter mode(processor, "prog_common_sw1_togglemomentary", 0.0f, 1.0f);
    OwnParameter assign(processor, "prog_common_sw1_assign_type", 0.0f, 7.0f, texts);
    DSPParameter& onOff = processor.parameter("prog_cutoff");
    std::unique_ptr<juce::Component> made = ControlTypeRegistry::createMultiParameterControl(
        "assignable_toggle", &editor,
        descriptorOf("\"x\": 0, \"y\": 0, \"width\": 20, \"height\": 20, \"param_identifier\": \"prog_cutoff\"").get(),
        {&onOff, &mode, &assign});
    auto* sw = dynamic_cast<AssignableMomentaryToggle*>(made.get());
    ASSERT_NE(sw, nullptr);
    int parameterIndex = -1;
    const int own = editor.buildControlContextMenu(sw, parameterIndex);
    ASSERT_EQ(own, 2);
    // A valid index shows that the editor found a parameter to learn for, the first of the three
    // given to the switch.
    ASSERT_EQ(parameterIndex, processor.indexOf("prog_cutoff"));
    MenuContents contents;
    collect(editor.getContextMenu(), contents);
    EXPECT_EQ(contents.items[own + 2], "Learn MIDI CC...");
    // The editor's own items follow the count of the switch's menus: with own = 2 they are ids 3
    // and 4. Ids 5 to 12 must be absent, which shows that the switch's ten choices take no ids in
    // the low range.
    for (int i = 1; i <= 8 + 2; ++i) EXPECT_EQ(contents.items.count(own + i) != 0, i <= 2) << i;

    struct Choice
    {
        int id;
        float assign, mode;
        int armed;
    };
    // The rows run in order on the same parameters, so each expects what the earlier ones left
    // behind: the type chosen in the second row is still 2 in the last. An armed value of -1 means
    // that the learn state is not compared.
    const Choice choices[] = {
        {own + 2, 0.0f, 0.0f, parameterIndex},       // learn: the editor's, the assign type untouched
        {kAssignMenuIdBase + 3, 2.0f, 0.0f, -1},     // an assign type, the learn armed before stays
        {kAssignMenuIdBase + 8 + 2, 2.0f, 1.0f, -1}, // Momentary
        {kAssignMenuIdBase + 8 + 1, 2.0f, 0.0f, -1}, // Toggle
    };
    for (const Choice& c : choices)
    {
        editor.handleContextMenuResult(c.id, sw, parameterIndex, own);
        EXPECT_FLOAT_EQ(assign.getPlainValue(), c.assign) << c.id;
        EXPECT_FLOAT_EQ(mode.getPlainValue(), c.mode) << c.id;
        if (c.armed >= 0)
        {
            EXPECT_EQ(processor.getMidiCCAssignments().getArmedParameter(), c.armed) << c.id;
        }
    }
    editor.setMidiLearn(parameterIndex, false);
}

} // namespace
} // namespace zorv::vortan::test
