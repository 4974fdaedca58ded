// The sample and drum-sample chooser: its list models, filters, search timing, selection and
// callbacks, on the engine root's real name tables.

#include "ui/browsers/VortanBrowserLookAndFeel.h"

#include <gtest/gtest.h>

namespace zorv::vortan
{
namespace
{

TEST(SearchBoxInput, KeepsPrintableAsciiInOrderAndDropsTheRest)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::TextEditor box;
    restrictToPrintableAscii(box, 0);
    box.insertTextAtCaret(juce::String(juce::CharPointer_UTF8("Bass \xc3\xa9" "D\trum ~1")));
    EXPECT_EQ(box.getText(), "Bass Drum ~1");
}

} // namespace
} // namespace zorv::vortan
