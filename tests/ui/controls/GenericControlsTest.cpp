// Every generic control type through the registry: made from a minimal descriptor and a
// fixture parameter (or a list of them, for the multi-parameter types), it validates, is bound
// by the script run, shows a pushed plain value or text, and a user change writes the plain
// value. Then the value display's own cases.

#include "ProductControlSupport.h"

#include "ui/runtime/JSAnimatedButton.h"
#include "ui/runtime/JSButtonStateTrigger.h"
#include "ui/runtime/JSComboBox.h"
#include "ui/runtime/JSDraggableValueDisplay.h"
#include "ui/runtime/JSImageButton.h"
#include "ui/runtime/JSImageJukebox.h"
#include "ui/runtime/JSKeyboard.h"
#include "ui/runtime/JSKnob.h"
#include "ui/runtime/JSLabel.h"
#include "ui/runtime/JSNextPrevButton.h"
#include "ui/runtime/JSPSButton.h"
#include "ui/runtime/JSSlider.h"
#include "ui/runtime/JSTextBox.h"
#include "ui/runtime/JSMeter.h"
#include "ui/runtime/JSTextButtons.h"
#include "ui/runtime/JSToggle.h"
#include "ui/runtime/JSValueDisplay.h"
#include "ui/runtime/JSValueInput.h"
#include "ui/runtime/PerformanceControls.h"
#include "ui/runtime/ProductParameterControls.h"
#include "ui/runtime/VortanTrackControls.h"
#include "ui/runtime/VortanValueDisplay.h"

#include <functional>

namespace zorv::vortan::test
{
namespace
{

// Gives each test a processor with the fixture's parameters and two small pictures in the image
// cache. The tests are driven by tables: a row becomes a JSON descriptor, the registry or an
// editor script turns that into a control, and the control is then read through its concrete type.
// Values travel both ways, from the processor through the editor's update into the control, and
// from a simulated user action back into the parameter. Googletest builds the fixture anew for
// each test, but the rows of one table share its processor.
class GenericControls : public UiTest
{
protected:
    GenericControls()
    {
        // A descriptor names the file gn_a.png while the cache key is gn_a_png, with the dot
        // turned into an underscore. The last argument is the colour number that frameAt reads
        // back, so gn_a shows as 1 and gn_b as 2.
        cacheImage("gn_a_png", flatImage(10, 10, 1));
        cacheImage("gn_b_png", flatImage(10, 10, 2));
    }

    // The editors in the tests take this by reference; they are locals of the test body and so are
    // gone before it is destroyed.
    FixtureProcessor processor;
};

// Builds each row's control twice: directly through the registry to check its descriptor, then
// through an editor's script to check binding, display and writing. Parameters that a row does not
// push, such as the second id of a list, keep what earlier rows left in the shared processor, so
// moving rows can change their starting state.
TEST_F(GenericControls, EveryTypeBindsShowsAndWrites)
{
    // A row with a change needs a parameter too, because the written value is read back from the
    // first id.
    struct Case
    {
        const char* type;
        // "": an unbound type. A multi-parameter type takes a comma-separated list; its first
        // parameter is the one pushed, shown and written.
        const char* parameter;
        // Plain value sent from the engine side before shows runs; ignored for an unbound type.
        float pushed;
        // Tells whether the control shows the expected state. It may first paint, resize or click
        // the control, and change then works on the control as this left it.
        std::function<bool(juce::Component&)> shows;
        std::function<void(juce::Component&)> change; // empty: read-only
        // Plain value expected in the first parameter after change; unused where change is empty.
        float written;
        // The loop joins this to the binding with a comma, so it starts without one.
        const char* members = "";  // further descriptor members of the type
        // Goes directly in front of the control's own line, so it has to bring its own newline at
        // the end.
        const char* script = "";   // script lines run before the control is added
    };
    // The rows on prog_osc_mode fit together: value 2 is the text Drums, and list ids are one
    // higher than the value, so value 2 is id 3 and picking id 2 writes 1. Next goes from 2 to 3,
    // and previous at 0 wraps round to 3. The segmented button is 10 wide, so with four segments
    // of 2.5 a click at x = 3 lands in the second and writes 1.
    const Case cases[] = {
        {"knob", "prog_level", 100.0f,
         [](juce::Component& c) { return dynamic_cast<JSKnob&>(c).getValue() == 100.0; },
         [](juce::Component& c) { dynamic_cast<JSKnob&>(c).setValue(37.0, juce::sendNotificationSync); }, 37.0f},
        {"toggle", "mode", 0.0f, [](juce::Component& c) { return !dynamic_cast<JSToggle&>(c).getToggleState(); },
         [](juce::Component& c) { click(c, {5, 5}); }, 1.0f},
        {"value_display", "prog_osc_mode", 2.0f,
         [](juce::Component& c) { return dynamic_cast<JSValueDisplay&>(c).getText() == "Drums"; }, {}, 0.0f},
        {"label", "", 0.0f,
         [](juce::Component& c) {
             // The picture is thrown away; taking it makes the label run its paint code before the
             // text is read.
             snapshot(c);
             return dynamic_cast<JSLabel&>(c).getText() == "caption";
         },
         {}, 0.0f},
        {"image_jukebox", "prog_cutoff", 127.0f,
         [](juce::Component& c) { return dynamic_cast<JSImageJukebox&>(c).getCurrentImageIndex() == 1; }, {}, 0.0f,
         "\"file_names\": [\"gn_a.png\", \"gn_b.png\"]"},
        {"animation", "prog_cutoff", 0.0f,
         [](juce::Component& c) { return frameAt(snapshot(c), 5, 5) == 1; }, {}, 0.0f,
         "\"file_names\": [\"gn_a.png\", \"gn_b.png\"]"},
        {"image", "", 0.0f, [](juce::Component& c) { return frameAt(snapshot(c), 5, 5) == 2; }, {}, 0.0f,
         "\"file_name\": \"gn_b.png\""},
        {"image_button", "", 0.0f,
         [](juce::Component& c) { return frameAt(paintState(dynamic_cast<JSImageButton&>(c), true, false), 5, 5) == 1; },
         {}, 0.0f, "\"file_name_image\": \"gn_a.png\""},
        {"segmented_button", "prog_osc_mode", 2.0f,
         [](juce::Component& c) { return dynamic_cast<JSSegmentedButton&>(c).getSelectedSegment() == 2; },
         [](juce::Component& c) { click(c, {3, 5}); }, 1.0f},
        {"rc_text_button", "", 0.0f,
         [](juce::Component& c) { return dynamic_cast<JSRCTextButton&>(c).getButtonText() == "caption"; }, {}, 0.0f,
         "\"no_default_listener\": true"},
        {"next_button", "prog_osc_mode", 2.0f,
         [](juce::Component& c) { return dynamic_cast<JSNextPrevButton&>(c).getCurrentValue() == 2.0f; },
         [](juce::Component& c) { click(c, {5, 5}); }, 3.0f},
        {"previous_button", "prog_osc_mode", 0.0f,
         [](juce::Component& c) { return dynamic_cast<JSNextPrevButton&>(c).getCurrentValue() == 0.0f; },
         [](juce::Component& c) { click(c, {5, 5}); }, 3.0f},
        {"psbutton", "prog_cutoff", 64.0f, [](juce::Component& c) { return dynamic_cast<JSPSButton&>(c).getValue() == 64.0; },
         [](juce::Component& c) { click(c, {5, 5}); }, 0.0f},
        {"state_trigger_button", "", 0.0f,
         [](juce::Component& c) {
             // An unbound button has no parameter to read back, so the click is made here and not
             // in change. The descriptor asks for two, the row's script has added a group with ONE
             // and TWO, and the state is expected as TWO.
             click(c, {5, 5});
             PluginEditorBase* editor = dynamic_cast<JSControlBase&>(c).getEditor();
             return editor->getProcessor().uiStateMemory["GenPage"] == "TWO";
         },
         {}, 0.0f, "\"ui_state_trigger\": {\"group_name\": \"GenPage\", \"states\": [\"two\"]}",
         "JSObject.addUIStateGroup({\"name\": \"GenPage\", \"states\": [\"ONE\", \"TWO\"]});\n"},
        {"animated_button", "mode", 0.0f,
         [](juce::Component& c) { return !dynamic_cast<JSAnimatedButton&>(c).getToggleState(); },
         [](juce::Component& c) { click(c, {5, 5}); }, 1.0f, "\"file_names\": [\"gn_a.png\"]"},
        // Generic lists, faders, draggable displays and text fields.
        {"combobox", "prog_osc_mode", 2.0f,
         [](juce::Component& c) { return dynamic_cast<JSComboBox&>(c).getSelectedId() == 3; },
         [](juce::Component& c) { dynamic_cast<JSComboBox&>(c).setSelectedId(2, juce::sendNotificationSync); }, 1.0f},
        {"slider", "prog_level", 100.0f,
         [](juce::Component& c) { return dynamic_cast<JSSlider&>(c).getValue() == 100.0; },
         [](juce::Component& c) { dynamic_cast<JSSlider&>(c).setValue(37.0, juce::sendNotificationSync); }, 37.0f},
        {"draggable_value_display", "prog_level", 100.0f,
         [](juce::Component& c) { return dynamic_cast<JSDraggableValueDisplay&>(c).displayedText() == "100"; },
         [](juce::Component& c) {
             // The synchronous notification calls the listeners before setValue returns, so the
             // loop can read the parameter straight after. An asynchronous one would arrive too
             // late.
             dynamic_cast<JSDraggableValueDisplay&>(c).setValue(37.0, juce::sendNotificationSync);
         },
         37.0f},
        {"value_input", "prog_level", 100.0f,
         [](juce::Component& c) { return dynamic_cast<JSValueInput&>(c).getText() == "100"; },
         [](juce::Component& c) {
             auto& field = dynamic_cast<JSValueInput&>(c);
             // The false keeps the new text from being announced as a change, so it is Return that
             // has to commit the 37.
             field.setText("37", false);
             field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
             deliverMessages(); // the framework hands Return on as a message
         },
         37.0f},
        {"textbox", "", 0.0f, [](juce::Component& c) { return dynamic_cast<JSTextBox&>(c).getText() == "caption"; }, {},
         0.0f},
        // Product controls.
        {"vortan_value_display", "prog_osc_mode", 2.0f,
         [](juce::Component& c) { return dynamic_cast<VortanValueDisplay&>(c).getDisplayedText() == "Drums"; },
         [](juce::Component& c) { dynamic_cast<VortanValueDisplay&>(c).setValue(3.0, juce::sendNotificationSync); },
         3.0f},
        {"vortan_track_selector_label", "prog_osc_mode", 2.0f,
         [](juce::Component& c) { return dynamic_cast<VortanTrackSelectorLabel&>(c).getText() == "Drums"; }, {}, 0.0f},
        {"effect_combobox", "prog_osc_mode", 2.0f,
         [](juce::Component& c) { return dynamic_cast<VortanEffectCombobox&>(c).getSelectedId() == 3; },
         [](juce::Component& c) { dynamic_cast<VortanEffectCombobox&>(c).setSelectedId(2, juce::sendNotificationSync); },
         1.0f},
        {"wave_form_view", "prog_osc_mode", 2.0f,
         [](juce::Component& c) {
             // Painting comes first, so the view is also drawn once while it has no points.
             snapshot(c);
             return dynamic_cast<LFOWaveFormView&>(c).currentPoints().empty(); // no engine behind the fixture
         },
         {}, 0.0f},
        {"vortan_meter", "prog_level", 127.0f,
         [](juce::Component& c) {
             auto& meter = dynamic_cast<VortanLevelMeter&>(c);
             // Called by hand, so the row does not wait for a real timer tick. The parameter was
             // pushed to 127, and the level must still be -1.
             meter.timerCallback();
             return meter.getShownLevel() == -1.0f; // a parameter that is no meter has no level
         },
         {}, 0.0f},
        {"keyboard", "", 0.0f, [](juce::Component& c) { return dynamic_cast<JSKeyboard&>(c).getWidth() == 10; }, {}, 0.0f},
        {"vortan_keyboard", "", 0.0f,
         [](juce::Component& c) { return dynamic_cast<VortanKeyboard&>(c).getKeys().size() == 61u; }, {}, 0.0f},
        {"pitchbendWheel", "", 0.0f,
         [](juce::Component& c) { return dynamic_cast<JSPitchAndModWheel&>(c).getValue() == 0.5; }, {}, 0.0f},
        {"pitchbendupbutton", "", 0.0f,
         [](juce::Component& c) { return dynamic_cast<JSPitchAndModWheel&>(c).getValue() == 0.0; }, {}, 0.0f},
        {"pitchbenddownbutton", "", 0.0f,
         [](juce::Component& c) { return dynamic_cast<JSPitchAndModWheel&>(c).getValue() == 0.0; }, {}, 0.0f},
        {"modWheel", "", 0.0f,
         [](juce::Component& c) { return dynamic_cast<JSPitchAndModWheel&>(c).getMaximum() == 1.0; }, {}, 0.0f},
        {"ribbon", "", 0.0f,
         [](juce::Component& c) { return dynamic_cast<JSPitchAndModWheel&>(c).getMaximum() == 127.0; }, {}, 0.0f,
         "\"targetCc\": 16"},
        {"meter", "prog_level", 127.0f,
         [](juce::Component& c) { return dynamic_cast<JSMeter&>(c).getMeterChannel() == 1; }, {}, 0.0f,
         "\"channel\": \"RIGHT\", \"images\": {\"file_name_sprite\": \"gn_a.png\", \"sprite_frames\": 1}"},
        {"vortan_ribbon", "", 0.0f,
         [](juce::Component& c) {
             auto& ribbon = dynamic_cast<VortanRibbon&>(c);
             return ribbon.getMaximum() == 127.0 && !ribbon.showsPointer(); // at rest: no pointer
         },
         {}, 0.0f, "\"targetCc\": 16"},
        {"joystick", "", 0.0f,
         [](juce::Component& c) {
             // The sprite has a single frame, so the untouched stick shows picture 1 and the
             // default point, cell (0, 0).
             return frameAt(snapshot(c), 5, 5) == 1 && dynamic_cast<Joystick&>(c).getShownCell() == juce::Point<int>();
         },
         {}, 0.0f, "\"images\": {\"file_name_sprite\": \"gn_a.png\", \"sprite_frames\": 1}"},
        // Multi-parameter product controls.
        {"validating_value_display", "prog_knob1,global_tempo", 30.0f,
         [](juce::Component& c) { return dynamic_cast<VortanValidatingValueDisplay&>(c).getDisplayedText() == "30"; },
         [](juce::Component& c) {
             auto& display = dynamic_cast<VortanValidatingValueDisplay&>(c);
             // Places the value at 40/127 of the display's own range, about 0.315 of the way up,
             // so the parameter should land on 40 whatever limits the display has taken.
             display.setValue(display.getMinimum() + (display.getMaximum() - display.getMinimum()) * 40.0 / 127.0,
                              juce::sendNotificationSync);
         },
         40.0f, "\"value_type\": \"Bottom\""},
        {"vortan_slider", "prog_level", 127.0f,
         [](juce::Component& c) {
             // At 10 by 10 the thumb and the rule could not be probed at separate points. The new
             // size stays for the change step, whose mouse positions count on it.
             c.setSize(200, 16);
             const juce::Image image = snapshot(c);
             return pixelIs(image, 193, 8, juce::Colour(VortanSlider::kThumb)) &&
                    pixelIs(image, 100, 8, juce::Colour(VortanSlider::kRule)); // the thumb at the right end
         },
         [](juce::Component& c) {
             // Presses on the thumb where shows found it and drags to the left edge, which must
             // write the lowest value, 0. The last argument repeats the press position, so drag
             // and release belong to the same gesture.
             c.mouseDown(mouseEvent(c, {193, 8}));
             c.mouseDrag(mouseEvent(c, {0, 8}, Press::Left, {193, 8}));
             c.mouseUp(mouseEvent(c, {0, 8}, Press::Left, {193, 8}));
         },
         0.0f},
        {"hpf_knob", "combi_knob3,mode", 90.0f,
         [](juce::Component& c) {
             // The value sits in an inner knob that is a slider, while the binding checked below
             // is registered for the outer control.
             return dynamic_cast<juce::Slider&>(*dynamic_cast<HpfKnob&>(c).getKnob()).getValue() == 90.0;
         },
         [](juce::Component& c) {
             // Moving the inner slider must reach combi_knob3, the first id of the list.
             dynamic_cast<juce::Slider&>(*dynamic_cast<HpfKnob&>(c).getKnob()).setValue(20.0, juce::sendNotificationSync);
         },
         20.0f},
        {"assignable_knob", "prog_knob12,prog_osc_mode", 64.0f,
         [](juce::Component& c) { return dynamic_cast<AssignableKnob&>(c).getValue() == 64.0; },
         [](juce::Component& c) { dynamic_cast<AssignableKnob&>(c).setValue(37.0, juce::sendNotificationSync); }, 37.0f},
        {"assignable_toggle", "mode,prog_resonance,prog_osc_mode", 0.0f,
         [](juce::Component& c) { return !dynamic_cast<AssignableMomentaryToggle&>(c).getToggleState(); },
         [](juce::Component& c) { click(c, {5, 5}); }, 1.0f}, // a toggle while its mode parameter is 0
    };
    // Asking the registry keeps the table free of a second list of these types. The answer decides
    // the factory used, the form of param_identifier and the multiParameter flag expected of the
    // bindings.
    const juce::StringArray multiTypes = ControlTypeRegistry::getMultiParameterControlTypeNames();
    for (const Case& c : cases)
    {
        // Looks at the first character, which is the terminator in an empty string.
        const bool bound = *c.parameter != 0;
        const bool multi = multiTypes.contains(c.type);
        const juce::StringArray ids = bound ? juce::StringArray::fromTokens(c.parameter, ",", "") : juce::StringArray();
        // On an empty list juce::StringArray gives an empty string here, so unbound rows need no
        // special case.
        const juce::String shown = ids[0];
        juce::String binding;
        // Two ids become a JSON array such as ["prog_knob1", "global_tempo"], and a single one a
        // plain string. Unbound types get a caption instead, which the label, text button and
        // textbox rows look for.
        if (multi)
            binding = "\"param_identifier\": [\"" + ids.joinIntoString("\", \"") + "\"]";
        else if (bound)
            binding = "\"param_identifier\": \"" + shown + "\"";
        else
            binding = "\"text\": \"caption\"";
        // The comma is added only when something follows, since a trailing one would spoil the
        // JSON.
        const juce::String members = binding + (*c.members != 0 ? ", " + juce::String(c.members) : juce::String());
        // Validates when made through the registry alone.
        TestEditor plain(processor);
        // Declared before the control, so the descriptor is released after the control that was
        // made from its raw pointer.
        const juce::DynamicObject::Ptr descriptor =
            descriptorOf("\"x\": 0, \"y\": 0, \"width\": 10, \"height\": 10, " + members);
        std::vector<DSPParameter*> list;
        // Keeps the order of the ids; the multi-parameter types depend on it, as their first
        // parameter is the one shown and written.
        for (const juce::String& id : ids) list.push_back(&processor.parameter(id));
        const std::unique_ptr<juce::Component> alone =
            multi ? ControlTypeRegistry::createMultiParameterControl(c.type, &plain, descriptor.get(), list)
                  : ControlTypeRegistry::createControl(c.type, &plain, descriptor.get(), bound ? list[0] : nullptr);
        // Also catches a factory that returned null. It has to stop the test, because the next
        // line casts to a reference and would throw.
        ASSERT_NE(dynamic_cast<JSControlBase*>(alone.get()), nullptr) << c.type;
        EXPECT_TRUE(dynamic_cast<JSControlBase&>(*alone).validateProperties()) << c.type;

        // The second build goes through the script, as in a running editor. An unbound row adds a
        // control b on prog_cutoff, so each script holds a control with a parameter.
        TestEditor editor(processor, c.script + testControlLine("c", members, c.type) +
                                         (bound ? "" : testControlLine("b", "\"param_identifier\": \"prog_cutoff\"")));
        editor.initialise();
        juce::Component* control = editor.findControl("c");
        ASSERT_NE(control, nullptr) << c.type;
        for (const juce::String& id : ids)
        {
            const auto found = editor.getParameterBindings().equal_range(processor.indexOf(id));
            // Exactly one entry per id: none would leave the control unbound, and two would mean
            // it was registered twice. Unbound rows have no ids and skip the loop.
            ASSERT_EQ(std::distance(found.first, found.second), 1) << c.type << " " << id;
            EXPECT_EQ(found.first->second.control, control) << c.type << " " << id;
            EXPECT_EQ(found.first->second.multiParameter, multi) << c.type << " " << id;
        }
        if (bound)
        {
            // The change is made on the processor and update is then called by hand to carry it to
            // the control, so the whole path is tested and not just the control's setter.
            processor.changeFromEngine(shown, c.pushed);
            editor.update();
        }
        EXPECT_TRUE(c.shows(*control)) << c.type;
        // An empty std::function is false, so read-only types end here.
        if (c.change)
        {
            c.change(*control);
            EXPECT_FLOAT_EQ(processor.parameter(shown).getPlainValue(), c.written) << c.type;
        }
    }
}

// Covers how the display builds its text and how it aligns it. The first part feeds the text by
// hand, without an editor update.
TEST_F(GenericControls, AValueDisplayShowsValueAndUnitOrTheName)
{
    struct Case
    {
        const char* unit;
        // Follows param_identifier directly in the descriptor, so unlike the members of the first
        // test it starts with its own comma.
        const char* members;
        const char* shown;
    };
    // An empty unit must leave no space after the 12. With show_param_name the name replaces both
    // value and unit, and false gives the same as leaving the member out.
    const Case cases[] = {
        {"dB", "", "12 dB"},
        {"", "", "12"},
        {"dB", ", \"show_param_name\": true", "Level"},
        {"dB", ", \"show_param_name\": false", "12 dB"},
    };
    TestEditor editor(processor);
    for (const Case& c : cases)
    {
        // Declared before the display that holds on to its address, so it is destroyed after it.
        TextParameter p(processor, c.unit);
        auto display = makeControl<JSValueDisplay>(
            "value_display", editor,
            juce::String("\"x\": 0, \"y\": 0, \"width\": 60, \"height\": 20, \"param_identifier\": \"p\"") +
                c.members,
            &p);
        ASSERT_NE(display, nullptr);
        // Set after the display exists, so the text checked comes from the call below and not from
        // creation.
        p.text = "12";
        display->setTextFromParameter(p.getCurrentValueText());
        EXPECT_EQ(display->getText(), juce::String(c.shown)) << c.unit << c.members;
    }
    struct Align
    {
        const char* members;
        int flags;
    };
    // Without textAlign the text sits on the left, the same as asking for left.
    for (const Align& a : {Align{"", juce::Justification::centredLeft},
                           Align{", \"textAlign\": \"left\"", juce::Justification::centredLeft},
                           Align{", \"textAlign\": \"center\"", juce::Justification::centred}})
    {
        auto display = makeControl<JSValueDisplay>(
            "value_display", editor,
            juce::String("\"x\": 0, \"y\": 0, \"width\": 60, \"height\": 20, \"param_identifier\": \"prog_level\"") +
                a.members,
            &processor.parameter("prog_level"));
        // Compares the complete flags, so the vertical centring that both values contain is
        // checked as well.
        EXPECT_EQ(display->getJustificationType().getFlags(), a.flags) << a.members;
    }
}

} // namespace
} // namespace zorv::vortan::test
