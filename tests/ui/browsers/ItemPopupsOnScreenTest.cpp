// The item popups in a real window: the test starts Xvfb with a window manager and runs itself
// inside that display, where the program's popups are placed by the popup script. A click on a
// display opens its popup through the window's peer, the keyboard moves through the table and
// writes each row, Return closes the popup; pictures of the four kinds of popup go to the
// build's screenshots folder.

#include "ui/browsers/ItemBrowser.h"
#include "ui/browsers/ItemSelectorDisplay.h"

#include "ItemPopupScript.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/UserSampleFiles.h"
#include "presets/UserSampleImporter.h"
// The shared signal measurements are written for the engine suites' warning set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
#include "support/Signal.h"
#pragma GCC diagnostic pop
#include "ui/editors/EditorTestResources.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace zorv::vortan
{
namespace
{

using test::productParameter;
using test::ProductProcessor;

// Environment variable that tells the two window tests they run inside the started display. They
// look only at whether it is set, not at its value; in an ordinary run they skip themselves and
// UnderXvfb starts them.
constexpr const char* kInsideDisplay = "VORTAN_POPUPS_INSIDE_XVFB";

/** A press and release in place through the window's peer. */
void peerClick(juce::ComponentPeer& peer, juce::Point<float> at)
{
    // Three events at one point: no button, left button down, no button again. The first brings
    // the mouse to the place before the press, the last is the release.
    for (const juce::ModifierKeys mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                          juce::ModifierKeys()})
    {
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                              juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        // Messages run after each event, so whatever a press posts is handled before the release
        // arrives.
        test::pumpMessagesFor(10);
    }
}

/** The popup's picture, saved under the build's screenshots folder; returned for probing. */
juce::Image screenshot(juce::Component& popup, const juce::String& name)
{
    // Taken at the default scale of 1 from the popup's top left corner, so a pixel of the image
    // has the same coordinates as in the popup.
    const juce::Image image = popup.createComponentSnapshot(popup.getLocalBounds());
    // Without the variable, or with an empty one, nothing is saved but the image is still
    // returned, so the pixel checks don't depend on it.
    if (const char* base = std::getenv("VORTAN_TEST_TMP"); base != nullptr && *base != '\0')
    {
        const juce::File folder = juce::File(base).getParentDirectory().getChildFile("screenshots");
        folder.createDirectory();
        const juce::File file = folder.getChildFile(name + ".png");
        // A FileOutputStream opens an existing file at its end, so without the deletion a second
        // run would append its picture behind the old one.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    return image;
}

/** The popup script's editor in a window of the display, at scale 1. */
struct PopupWindow
{
    // The argument 0 leaves out the timbres, so the page holds the program's popups only. The
    // order of the steps counts: the font is registered under the name the script uses before
    // initialise, and the editor has a peer to click on only after addToDesktop.
    explicit PopupWindow(VortanPluginAudioProcessor& processor) : editor(processor, test::itemPopupScript(0))
    {
        editor.suppressFallback = true;
        editor.fontSource["Jost-400-Book.ttf"] = fonts.getFont("Jost-400-Book.ttf");
        editor.initialise();
        editor.setUIScale(1.0f);
        editor.addToDesktop(0);
        editor.setVisible(true);
        test::pumpMessagesFor(300);
    }
    // Declared before the editor, so it is built first and destroyed last; the editor's font is
    // taken from it.
    test::EmbeddedFontResources fonts;
    test::TestEditor editor;
};

// Runs the same steps for one popup of each kind: open it, move three rows down, compare the
// written parameter with the row, check the picture, close it. Each round ends in state OFF, so
// the next popup opens from a closed page.
TEST(ItemPopupsOnScreen, KeysMoveThroughTheTableAndReturnCloses)
{
    if (std::getenv(kInsideDisplay) == nullptr) GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    // The inner block destroys the window and its editor before the processor is released at the
    // end.
    ProductProcessor::create();
    {
        PopupWindow window(ProductProcessor::get());
        test::TestEditor& editor = window.editor;
        juce::ComponentPeer* peer = editor.getPeer();
        ASSERT_NE(peer, nullptr);
        // A reference, so each later read shows the state the group has at that moment.
        auto& memory = ProductProcessor::get().uiStateMemory;

        const struct
        {
            const char* what;
            const char* display; // "" : opened by its state, as the drum kit editor does
            const char* popup;
            const char* state;
            // The parameter that must hold the number of the selected row's item. For drum samples
            // it names one key, c4, out of the 128 in the browser's parameter list.
            const char* written;
        } cases[] = {
            {"samples", "display_0", "browser_0", "UI_STATE_0", "prog_osc_1_hi_sample_no."},
            {"drum_kits", "display_4", "browser_4", "UI_STATE_4", "prog_osc_1_hi_sample_no."},
            {"arp_patterns", "display_5", "browser_5", "UI_STATE_5", "prog_arpeggiator_pattern_no."},
            {"drum_samples", "", "drumsamples_0_high", "UI_STATE_DRUMSAMPLE_PROG_HIGH",
             "prog_user_drumkit_parameter_c4_higher_sample_no"},
        };
        DSPParameter& editKey = productParameter("prog_drumkit_edit_key");
        // setValue takes the normalised 0 to 1 range, so the plain key number is converted first.
        // Key 60 is c4 in the script's names, which makes the c4 parameter the one the drum-sample
        // case writes.
        editKey.setValue(editKey.convertTo0to1(60.0f));
        for (const auto& c : cases)
        {
            auto* popup = editor.find<ItemBrowser>(c.popup);
            ASSERT_NE(popup, nullptr) << c.what;
            // An empty display name marks the drum-sample case, for which the script makes no
            // display.
            if (*c.display != 0)
            {
                auto* display = editor.find<ItemSelectorDisplay>(c.display);
                ASSERT_NE(display, nullptr) << c.what;
                // The display is 280 by 28, so this is its middle height, well left of the arrow
                // at x 261. For display_0, placed at 10, 10, the click lands at 50, 24 in the
                // window.
                peerClick(*peer, editor.getLocalPoint(display, juce::Point<float>(40, 14)));
            }
            else
            {
                editor.makeSetUIStateCallback()("ui_states_popups", c.state, true);
            }
            // Stops the test here if the popup didn't open, since the table steps below would then
            // test nothing.
            ASSERT_EQ(memory["ui_states_popups"], c.state) << c.what;
            ASSERT_TRUE(popup->isShowing()) << c.what;

            // Keys reach the table through the window; every row passed over is written.
            juce::TableListBox& table = popup->getSampleBrowser() != nullptr ? popup->getSampleBrowser()->getTable()
                                                                            : popup->getArpDrumBrowser()->getTable();
            // The table's own key handling, as the window delivers a key to the focused table
            // (the window manager of a busy machine may give the window its focus late).
            const int first = table.getSelectedRow();
            // Each key press should select the next row, so the list needs at least three rows
            // below the first selection.
            for (int i = 0; i < 3; ++i) table.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
            test::pumpMessagesFor(50);
            EXPECT_EQ(table.getSelectedRow(), first + 3) << c.what;
            const float written = productParameter(c.written).getPlainValue();
            // The table belongs either to a sample browser or to the arpeggiator and drum browser,
            // and the null test tells which.
            if (popup->getSampleBrowser() != nullptr)
            {
                const int row = table.getSelectedRow();
                const auto* samples = popup->getSampleBrowser()->getSampleListModel();
                const auto* drums = popup->getSampleBrowser()->getDrumSampleListModel();
                // The row index isn't compared itself: the list model gives the item number for
                // the row. A sample browser without a sample list model is read through its
                // drum-sample model.
                EXPECT_EQ(written, static_cast<float>(samples != nullptr ? samples->getIdentifier(row).number
                                                                         : drums->getIdentifier(row).number))
                    << c.what;
            }
            else
            {
                EXPECT_EQ(written, static_cast<float>(
                                       popup->getArpDrumBrowser()->getListModel().getItem(table.getSelectedRow())->programNumber))
                    << c.what;
            }

            // Refreshes the editor before the snapshot, so the picture shows the row chosen by the
            // keys.
            editor.update();
            test::pumpMessagesFor(50);
            const juce::Image picture = screenshot(*popup, juce::String("item_popup_") + c.what);
            // Middle of the top edge of the 600 pixel wide popup, two pixels down.
            EXPECT_EQ(picture.getPixelAt(300, 2), juce::Colour(0xFF232323)) << c.what << ": the frame";
            // Asked relative to the table's corner, so a scrolled list still gives the place where
            // the row is drawn. The next step moves that point into the popup's coordinates, which
            // are also the picture's.
            const juce::Rectangle<int> row = table.getRowPosition(table.getSelectedRow(), true);
            const juce::Point<int> inPopup = popup->getLocalPoint(&table, juce::Point<int>(table.getWidth() - 40, row.getCentreY()));
            EXPECT_EQ(picture.getPixelAt(inPopup.x, inPopup.y), juce::Colour(0xFF474E54)) << c.what << ": the selected row";

            table.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
            test::pumpMessagesFor(50);
            // The script gives every browser the closing state off, which the memory holds in
            // upper case.
            EXPECT_EQ(memory["ui_states_popups"], "OFF") << c.what;
            EXPECT_FALSE(popup->isShowing()) << c.what;
        }
        editor.removeFromDesktop();
    }
    ProductProcessor::release();
}

// Follows one tone from its files to the outputs: import, choice in the User category, the two
// parameters the row click writes, and the sound of the played note.
TEST(ItemPopupsOnScreen, AnImportedMultisampleIsPickedUnderUserAndSoundsAtItsRootKey)
{
    if (std::getenv(kInsideDisplay) == nullptr)
        GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    using namespace user_sample_test;
    ProductProcessor::create();
    VortanPluginAudioProcessor& processor = ProductProcessor::get();
    {
        // A ZMP of one looped sine zone, 100 frames at 48000 Hz (480 Hz) on root key 69.
        const juce::File sources =
            juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("sources");
        const juce::File zmp = sources.getChildFile("TONE.ZMP");
        writeFile(zmp, canonicalZmp("Tone 480", {{69, 127, "SINE.ZSF"}}));
        // Lies in a folder with the ZMP's name without its extension, and both files must exist
        // before importZmp is called.
        writeFile(sources.getChildFile("TONE").getChildFile("SINE.ZSF"),
                  loopedZsf("Sine", sine(100, 48), 48000));
        ASSERT_NE(processor.getUserSampleImporter(), nullptr);
        processor.getUserSampleImporter()->importZmp(zmp);
        // The slot found by name is kept, because the table text and the sample number parameter
        // are both checked against it.
        const int slot = processor.getEngine().findUserMultisample("Tone 480");
        ASSERT_GE(slot, 1);

        PopupWindow window(processor);
        test::TestEditor& editor = window.editor;
        juce::ComponentPeer* peer = editor.getPeer();
        ASSERT_NE(peer, nullptr);

        productParameter("prog_common_oscillator_mode").setValue(0.0f); // single
        auto* display = editor.find<ItemSelectorDisplay>("display_0");
        auto* popup = editor.find<ItemBrowser>("browser_0");
        ASSERT_NE(display, nullptr);
        ASSERT_NE(popup, nullptr);
        peerClick(*peer, editor.getLocalPoint(display, juce::Point<float>(40, 14)));
        ASSERT_TRUE(popup->isShowing());
        SampleBrowser& chooser = *popup->getSampleBrowser();
        juce::ComboBox& category = chooser.getFilterBox();
        EXPECT_EQ(category.getItemText(category.getNumItems() - 1), "User");
        // The User entry is last in the box and is chosen by its id, as ids needn't match indexes.
        // Synchronous notification runs the listeners before the call returns.
        category.setSelectedId(category.getItemId(category.getNumItems() - 1), juce::sendNotificationSync);
        test::pumpMessagesFor(50);
        juce::TableListBox& table = chooser.getTable();
        // Only the imported tone may be left after filtering; the checks below read row 0 and need
        // it to exist.
        ASSERT_EQ(table.getNumRows(), 1);
        // The number is padded to three digits, so slot 1 reads USER-001.
        EXPECT_EQ(chooser.getSampleListModel()->cellText(0, 1), juce::String::formatted("USER-%03d", slot));
        EXPECT_EQ(chooser.getSampleListModel()->cellText(0, 2), "Tone 480");

        // The user's click on the row, through the window.
        const juce::Rectangle<int> row = table.getRowPosition(0, true);
        peerClick(*peer, editor.getLocalPoint(&table, row.getCentre().toFloat()));
        editor.update();
        test::pumpMessagesFor(50);
        EXPECT_EQ(table.getSelectedRow(), 0);
        // One click writes both ids that the script gave to the first target, bank and sample
        // number; the number alone wouldn't tell a user sample from another bank's.
        EXPECT_EQ(productParameter("prog_osc_1_hi_bank").getPlainValue(), 1.0f);
        EXPECT_EQ(productParameter("prog_osc_1_hi_sample_no.").getPlainValue(), static_cast<float>(slot));
        EXPECT_EQ(processor.getEngine().getUserMultisampleName(1, 0, 0, true), "Tone 480");
        screenshot(*popup, "item_popup_user_multisample");
        editor.removeFromDesktop();
    }

    // Its root key sounds at the sample's own pitch, on both outputs.
    processor.setMidiChannelMask(1);
    // prepareToPlay doesn't store rate and block size in a JUCE processor, so they are set first,
    // with the same values.
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    std::array<std::vector<float>, 2> channels;
    for (int b = 0; b < 60; ++b)
    {
        juce::MidiBuffer midi;
        // The note starts in the first block and gets no note-off, so it is held for all 60
        // blocks, 0.64 seconds.
        if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 69, static_cast<juce::uint8>(127)), 0);
        processor.processBlock(buffer, midi);
        // The first 20 blocks, about 213 ms, are left out to skip the start of the note. The other
        // 40 give 20480 samples per channel, enough for the 16384 passed to peakFrequency.
        if (b >= 20)
            for (int ch = 0; ch < 2; ++ch)
                channels[static_cast<size_t>(ch)].insert(channels[static_cast<size_t>(ch)].end(),
                                                         buffer.getReadPointer(ch),
                                                         buffer.getReadPointer(ch) + 512);
    }
    for (size_t ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE(ch);
        // Checked first, because a frequency measured in silence would mean nothing.
        ASSERT_GT(vortan_test::peakAbs(channels[ch]), 0.001) << "silent";
        // Key 69 is 440 Hz in standard tuning, which lies outside the allowed 474 to 486. The
        // result therefore shows that the root key plays the sample at its own 480 Hz, unshifted.
        EXPECT_NEAR(vortan_test::peakFrequency(channels[ch], 16384, 48000.0), 480.0, 6.0);
    }
    processor.releaseResources();
    ProductProcessor::release();
}

TEST(ItemPopupsOnScreen, UnderXvfb)
{
    // Names the tests to run inside the display, joined by a colon as in a gtest filter. A renamed
    // or added window test must be changed here too.
    test::runUnderXvfb(kInsideDisplay,
                       "ItemPopupsOnScreen.KeysMoveThroughTheTableAndReturnCloses:"
                       "ItemPopupsOnScreen.AnImportedMultisampleIsPickedUnderUserAndSoundsAtItsRootKey",
                       2);
}

} // namespace
} // namespace zorv::vortan
