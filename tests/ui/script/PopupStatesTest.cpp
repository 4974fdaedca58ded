// The item popups of the product's own script, on the product editor: every popup state the
// script declares holds exactly one item browser, no browser lies outside those states, and
// every item display opens a declared popup state.

#include "ui/script/PageFixture.h"

#include "ui/browsers/ItemBrowser.h"
#include "ui/browsers/ItemPopupScript.h"
#include "ui/browsers/ItemSelectorDisplay.h"

#include <set>

namespace zorv::vortan::test
{
namespace
{

class PopupStates : public PageScriptFixture
{
};

TEST_F(PopupStates, EachDeclaredStateHoldsOneItemBrowserAndEachDisplayOpensOne)
{
    ASSERT_TRUE(embeddedScriptIsAssembled()) << "the build embeds the whole script";
    const juce::StringArray faults = itemPopupFaults(*editor);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults: " << faults.joinIntoString("; ");

    // Not an empty pass: the states, browsers and displays are there, and the displays open
    // every popup but the drum-sample ones, which the drum kit editor opens.
    const auto groups = editor->getStateGroups();
    const auto popups = groups.find("ui_states_popups");
    ASSERT_NE(popups, groups.end());
    size_t open = 0, drumSamplePopups = 0;
    for (const auto& [state, members] : popups->second)
    {
        if (state == "OFF") continue;
        ++open;
        for (juce::Component* member : members)
            if (auto* browser = dynamic_cast<ItemBrowser*>(member);
                browser != nullptr && browser->getKind() == ItemBrowserKind::drumSamples)
                ++drumSamplePopups;
    }
    std::set<juce::String> opened;
    size_t browsers = 0, displays = 0;
    forEachDescendant(*editor->getContentComponent(),
                      [&](juce::Component& c)
                      {
                          if (dynamic_cast<ItemBrowser*>(&c) != nullptr) ++browsers;
                          if (auto* display = dynamic_cast<ItemSelectorDisplay*>(&c))
                          {
                              ++displays;
                              if (!display->getStateTriggerStates().isEmpty())
                                  opened.insert(display->getStateTriggerStates()[0].toUpperCase());
                          }
                      });
    EXPECT_GT(open, 0u);
    EXPECT_EQ(browsers, open);
    EXPECT_GE(displays, opened.size());
    EXPECT_GT(drumSamplePopups, 0u);
    EXPECT_EQ(opened.size() + drumSamplePopups, open) << "each popup but the drum samples' has its display";
}

} // namespace
} // namespace zorv::vortan::test
