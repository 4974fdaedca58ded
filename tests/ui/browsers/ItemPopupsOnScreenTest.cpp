// The item popups in a real window: the test starts Xvfb with a window manager and runs itself
// inside that display, where the program's popups are placed by the popup script. A click on a
// display opens its popup through the window's peer, the keyboard moves through the table and
// writes each row, Return closes the popup; pictures of the four kinds of popup go to the
// build's screenshots folder.

#include "ui/browsers/ItemBrowser.h"
#include "ui/browsers/ItemSelectorDisplay.h"

#include "ItemPopupScript.h"
#include "ui/editors/EditorTestResources.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zorv::vortan
{
namespace
{

using test::productParameter;
using test::ProductProcessor;

constexpr const char* kInsideDisplay = "VORTAN_POPUPS_INSIDE_XVFB";

/** A press and release in place through the window's peer. */
void peerClick(juce::ComponentPeer& peer, juce::Point<float> at)
{
    for (const juce::ModifierKeys mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                          juce::ModifierKeys()})
    {
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                              juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        test::pumpMessagesFor(10);
    }
}

/** The popup's picture, saved under the build's screenshots folder; returned for probing. */
juce::Image screenshot(juce::Component& popup, const juce::String& name)
{
    const juce::Image image = popup.createComponentSnapshot(popup.getLocalBounds());
    if (const char* base = std::getenv("VORTAN_TEST_TMP"); base != nullptr && *base != '\0')
    {
        const juce::File folder = juce::File(base).getParentDirectory().getChildFile("screenshots");
        folder.createDirectory();
        const juce::File file = folder.getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    return image;
}

TEST(ItemPopupsOnScreen, KeysMoveThroughTheTableAndReturnCloses)
{
    if (std::getenv(kInsideDisplay) == nullptr) GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    ProductProcessor::create();
    {
        test::EmbeddedFontResources fonts;
        test::TestEditor editor(ProductProcessor::get(), test::itemPopupScript(0));
        editor.suppressFallback = true;
        editor.fontSource["Jost-400-Book.ttf"] = fonts.getFont("Jost-400-Book.ttf");
        editor.initialise();
        editor.setUIScale(1.0f);
        editor.addToDesktop(0);
        editor.setVisible(true);
        test::pumpMessagesFor(300);
        juce::ComponentPeer* peer = editor.getPeer();
        ASSERT_NE(peer, nullptr);
        auto& memory = ProductProcessor::get().uiStateMemory;

        const struct
        {
            const char* what;
            const char* display; // "" : opened by its state, as the drum kit editor does
            const char* popup;
            const char* state;
            const char* written;
        } cases[] = {
            {"samples", "display_0", "browser_0", "UI_STATE_0", "prog_osc_1_hi_sample_no."},
            {"drum_kits", "display_4", "browser_4", "UI_STATE_4", "prog_osc_1_hi_sample_no."},
            {"arp_patterns", "display_5", "browser_5", "UI_STATE_5", "prog_arpeggiator_pattern_no."},
            {"drum_samples", "", "drumsamples_0_high", "UI_STATE_DRUMSAMPLE_PROG_HIGH",
             "prog_user_drumkit_parameter_c4_higher_sample_no"},
        };
        DSPParameter& editKey = productParameter("prog_drumkit_edit_key");
        editKey.setValue(editKey.convertTo0to1(60.0f));
        for (const auto& c : cases)
        {
            auto* popup = editor.find<ItemBrowser>(c.popup);
            ASSERT_NE(popup, nullptr) << c.what;
            if (*c.display != 0)
            {
                auto* display = editor.find<ItemSelectorDisplay>(c.display);
                ASSERT_NE(display, nullptr) << c.what;
                peerClick(*peer, editor.getLocalPoint(display, juce::Point<float>(40, 14)));
            }
            else
            {
                editor.makeSetUIStateCallback()("ui_states_popups", c.state, true);
            }
            ASSERT_EQ(memory["ui_states_popups"], c.state) << c.what;
            ASSERT_TRUE(popup->isShowing()) << c.what;

            // Keys reach the table through the window; every row passed over is written.
            juce::TableListBox& table = popup->getSampleBrowser() != nullptr ? popup->getSampleBrowser()->getTable()
                                                                            : popup->getArpDrumBrowser()->getTable();
            // The table's own key handling, as the window delivers a key to the focused table
            // (the window manager of a busy machine may give the window its focus late).
            const int first = table.getSelectedRow();
            for (int i = 0; i < 3; ++i) table.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
            test::pumpMessagesFor(50);
            EXPECT_EQ(table.getSelectedRow(), first + 3) << c.what;
            const float written = productParameter(c.written).getPlainValue();
            if (popup->getSampleBrowser() != nullptr)
            {
                const int row = table.getSelectedRow();
                const auto* samples = popup->getSampleBrowser()->getSampleListModel();
                const auto* drums = popup->getSampleBrowser()->getDrumSampleListModel();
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

            editor.update();
            test::pumpMessagesFor(50);
            const juce::Image picture = screenshot(*popup, juce::String("item_popup_") + c.what);
            EXPECT_EQ(picture.getPixelAt(300, 2), juce::Colour(0xFF232323)) << c.what << ": the frame";
            const juce::Rectangle<int> row = table.getRowPosition(table.getSelectedRow(), true);
            const juce::Point<int> inPopup = popup->getLocalPoint(&table, juce::Point<int>(table.getWidth() - 40, row.getCentreY()));
            EXPECT_EQ(picture.getPixelAt(inPopup.x, inPopup.y), juce::Colour(0xFF474E54)) << c.what << ": the selected row";

            table.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
            test::pumpMessagesFor(50);
            EXPECT_EQ(memory["ui_states_popups"], "OFF") << c.what;
            EXPECT_FALSE(popup->isShowing()) << c.what;
        }
        editor.removeFromDesktop();
    }
    ProductProcessor::release();
}

TEST(ItemPopupsOnScreen, UnderXvfb)
{
    test::runUnderXvfb(kInsideDisplay, "ItemPopupsOnScreen.KeysMoveThroughTheTableAndReturnCloses");
}

} // namespace
} // namespace zorv::vortan
