// The value input and the text box: what typing lets through, what Return writes, what a
// parameter update shows, and the descriptor keys of the free text field.

#include "ControlTestSupport.h"

#include "ui/runtime/JSTextBox.h"
#include "ui/runtime/JSValueInput.h"

namespace zorv::vortan::test
{
namespace
{

class TextFields : public UiTest
{
protected:
    TextFields()
    {
        editor.fontSource["gc_face.ttf"] = juce::Font(11.0f);
        editor.initialise(); // takes in the fonts
    }

    std::unique_ptr<JSValueInput> input(const char* parameter, const juce::String& members = {})
    {
        return makeControl<JSValueInput>("value_input", editor,
                                         "\"x\": 1, \"y\": 2, \"width\": 40, \"height\": 18, \"param_identifier\": \"" +
                                             juce::String(parameter) + "\"" + members,
                                         &processor.parameter(parameter));
    }

    std::unique_ptr<JSTextBox> textBox(const juce::String& members)
    {
        return makeControl<JSTextBox>("textbox", editor, "\"x\": 1, \"y\": 2, \"width\": 80, \"height\": 40" + members);
    }

    /** The framework hands Return on to the listeners as a message. */
    static void pressReturn(juce::TextEditor& field)
    {
        field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        deliverMessages();
    }

    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(TextFields, AValueInputLetsThroughWhatANumberOfItsRangeHolds)
{
    struct Case
    {
        const char* parameter;
        const char* members;
        int maxLength;
        const char* allowed;
        std::vector<const char*> typed; // one insertion each, at the caret
        const char* text;
    };
    const Case cases[] = {
        {"prog_pan", "", 3, "-0123456789", {"-", "1", "2", "7"}, "-12"},
        {"prog_pan", "", 3, "-0123456789", {"5", "-"}, "5"}, // a sign after a digit is refused
        {"prog_cutoff", ", \"value_type\": \"float\"", 3, ".0123456789", {"1", ".", "5", "7"}, "1.5"},
        {"prog_cutoff", ", \"value_type\": \"integer\"", 3, "0123456789", {"1", ".", "-", "x"}, "1"},
        // Any other type counts as integer.
        {"prog_cutoff", ", \"value_type\": \"double\"", 3, "0123456789", {"1", ".", "2"}, "12"},
        {"prog_osc_mode", "", 1, "0123456789", {"2", "3"}, "2"},
        {"global_tempo", "", 3, "0123456789", {"12", "34"}, "12"}, // the whole input must fit
        {"prog_cutoff", "", 3, "0123456789", {"12", "7"}, "127"},
    };
    for (const Case& c : cases)
    {
        auto field = input(c.parameter, c.members);
        ASSERT_NE(field, nullptr);
        const JSValueInputFilter* filter = field->getFilter();
        ASSERT_NE(filter, nullptr) << c.parameter;
        EXPECT_EQ(filter->maxLength, c.maxLength) << c.parameter << c.members;
        EXPECT_EQ(filter->allowedCharacters, juce::String(c.allowed)) << c.parameter << c.members;
        EXPECT_FALSE(field->isMultiLine());
        field->clear();
        for (const char* t : c.typed) field->insertTextAtCaret(t);
        EXPECT_EQ(field->getText(), juce::String(c.text)) << c.parameter << c.members;
    }

    // A full field whose text is selected takes a new number in its place.
    auto field = input("prog_cutoff");
    EXPECT_EQ(field->getText(), "64.00") << "the default's value text";
    field->selectAll();
    field->insertTextAtCaret("5");
    EXPECT_EQ(field->getText(), "5");
    EXPECT_EQ(field->getBounds(), juce::Rectangle<int>(1, 2, 40, 18));
}

TEST_F(TextFields, ReturnWritesTheNumberHeldInTheRange)
{
    struct Case
    {
        const char* parameter;
        const char* text;
        float written; // from 10
    };
    const Case cases[] = {
        {"prog_cutoff", "200", 127}, {"prog_cutoff", "42", 42}, {"prog_pan", "-70", -64},
        {"prog_pan", "-5", -5},
        // Texts without a number leave the parameter as it is.
        {"prog_cutoff", "", 10},     {"prog_pan", "-", 10},     {"prog_cutoff", ".", 10},
    };
    for (const Case& c : cases)
    {
        DSPParameter& p = processor.parameter(c.parameter);
        p.setValueNotifyingHost(p.convertTo0to1(10));
        auto field = input(c.parameter, ", \"value_type\": \"float\"");
        ASSERT_NE(field, nullptr);
        field->setText(c.text, false);
        pressReturn(*field);
        EXPECT_FLOAT_EQ(p.getPlainValue(), c.written) << c.parameter << " '" << c.text << "'";
    }

    // The update after the write shows the limited number; values show truncated. A processor's
    // changes go to whichever of its editors asks first: the fixture's own must not take them.
    editor.stopTimer();
    TestEditor bound(processor, testControlLine("in", "\"param_identifier\": \"prog_cutoff\"", "value_input"));
    bound.initialise();
    auto* field = bound.find<JSValueInput>("in");
    ASSERT_NE(field, nullptr);
    field->setText("200", false);
    pressReturn(*field);
    bound.update();
    EXPECT_EQ(field->getText(), "127");
    for (const auto& [value, shown] : {std::pair{12.7f, "12"}, std::pair{-5.5f, "-5"}, std::pair{0.0f, "0"}})
    {
        field->setValueFromParameter(value);
        EXPECT_EQ(field->getText(), juce::String(shown)) << value;
    }
}

TEST_F(TextFields, ATextBoxTakesItsLookFromTheDescriptor)
{
    struct Case
    {
        const char* members;
        std::function<bool(JSTextBox&)> holds;
    };
    const auto colour = [](int id, juce::uint32 argb) {
        return [id, argb](JSTextBox& b) { return b.findColour(id) == juce::Colour(argb); };
    };
    const Case cases[] = {
        {", \"text\": \"hello\"", [](JSTextBox& b) { return b.getText() == "hello"; }},
        {", \"textColor\": \"FF0000\"", colour(juce::TextEditor::textColourId, 0xFFFF0000u)},
        {", \"textColor\": \"80FF0000\"", colour(juce::CaretComponent::caretColourId, 0x80FF0000u)},
        {", \"outlineColor\": \"00FF00\"", colour(juce::TextEditor::outlineColourId, 0xFF00FF00u)},
        {", \"focusedOutlineColor\": \"0000FF\"", colour(juce::TextEditor::focusedOutlineColourId, 0xFF0000FFu)},
        {", \"highlightColor\": \"112233\"", colour(juce::TextEditor::highlightColourId, 0xFF112233u)},
        {", \"highlightedTextColor\": \"445566\"", colour(juce::TextEditor::highlightedTextColourId, 0xFF445566u)},
        {", \"backgroundColor\": \"778899\"", colour(juce::TextEditor::backgroundColourId, 0xFF778899u)},
        {", \"font\": \"gc_face.ttf\"", [](JSTextBox& b) { return b.getFont().getHeight() == 11.0f; }},
        {", \"font\": \"gc_face.ttf\", \"font_size\": 20", [](JSTextBox& b) { return b.getFont().getHeight() == 20.0f; }},
        {", \"font_size\": 18", [](JSTextBox& b) { return b.getFont().getHeight() == 18.0f; }},
        {", \"border\": [1, 2, 3, 4]",
         [](JSTextBox& b) { return b.getBorder() == juce::BorderSize<int>(1, 2, 3, 4); }},
        {", \"border\": 6", [](JSTextBox& b) { return b.getBorder() == juce::BorderSize<int>(6); }},
        {"", [](JSTextBox& b) { return !b.isMultiLine(); }},
        // Present is enough, whatever the value.
        {", \"shouldBeMultiLine\": false", [](JSTextBox& b) { return b.isMultiLine(); }},
        // Return and Escape go on to the components around it.
        {", \"text\": \"a\"",
         [](JSTextBox& b) {
             return !b.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)) &&
                    !b.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
         }},
        {"", [](JSTextBox& b) { return b.getBounds() == juce::Rectangle<int>(1, 2, 80, 40); }},
    };
    for (const Case& c : cases)
    {
        auto box = textBox(c.members);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->validateProperties());
        EXPECT_TRUE(c.holds(*box)) << c.members;
    }
    auto sized = makeControl<JSTextBox>("textbox", editor, "\"x\": 1, \"y\": 2, \"width\": 80");
    EXPECT_FALSE(sized->validateProperties());

    // The text there before the colour takes it too.
    auto red = textBox(", \"text\": \"AAAA\", \"textColor\": \"FF0000\", \"backgroundColor\": \"000000\"");
    const juce::Image image = snapshot(*red);
    int reddish = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const juce::Colour p = image.getPixelAt(x, y); p.getRed() > 150 && p.getGreen() < 60) ++reddish;
    EXPECT_GT(reddish, 10);
}

} // namespace
} // namespace zorv::vortan::test
