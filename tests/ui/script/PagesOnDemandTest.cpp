// The editor makes a page's controls when the page is first shown. Opened, it has made the
// shown page and not a hidden one; a parameter of the hidden page changed while the editor's
// timer and message loop run shows its value once the page appears (the change was delivered
// while no control of it existed); a control asked for by its id is made with its containers.

#include "ui/script/PageFixture.h"
#include "ui/support/TestEditor.h"

namespace zorv::vortan::test
{
namespace
{

class PagesOnDemand : public PageScriptFixture
{
protected:
    /** A made control that is a T bound to id, found by walking the content alone (asking the
        editor for its lists of bindings would make every page). */
    template <typename T> T* madeFor(const juce::String& id)
    {
        const DSPParameter* parameter = productProcessor().findParameter(id);
        T* found = nullptr;
        forEachDescendant(*editor->getContentComponent(),
                          [&](juce::Component& c)
                          {
                              auto* base = dynamic_cast<JSControlBase*>(&c);
                              if (found == nullptr && base != nullptr && base->getParameter() == parameter)
                                  found = dynamic_cast<T*>(&c);
                          });
        return found;
    }
};

TEST_F(PagesOnDemand, AParameterChangedWhileItsPageIsNotMadeShowsItsValueWhenThePageAppears)
{
    struct Case
    {
        const char* what;
        float mode; // the "mode" parameter: 1 program, 0 combination
        std::vector<std::pair<juce::String, juce::String>> states;
        const char* id;
    };
    const Case cases[] = {
        {"the program's filter page", 1.0f, {{"Page", "filter"}}, "prog_osc_1_filter_a_eg_intensity"},
        {"timbre 3's filter page",
         0.0f,
         {{"Mode", "Combi"}, {"CombiViewMode", "Pages"}, {"Page", "filter"}, {"Timbre", "Timbre3"}},
         "combi_timbre_3_osc_1_filter_a_eg_intensity"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor.reset();
        deliverMessages();
        setPlain("mode", c.mode);
        editor = std::make_unique<PageScriptEditor>(productProcessor());
        pumpMessagesFor(150);

        const size_t waiting = editor->getPendingControlCount();
        EXPECT_GT(waiting, 0u) << "opening made every page";
        ASSERT_EQ(madeFor<juce::Component>(c.id), nullptr) << "the hidden page was made at opening";

        DSPParameter* parameter = productProcessor().findParameter(c.id);
        ASSERT_NE(parameter, nullptr);
        const float before = parameter->getPlainValue();
        const float normalised = parameter->getValue() < 0.5f ? 0.8f : 0.2f;
        parameter->setValueNotifyingHost(normalised);
        const float wanted = parameter->getPlainValue();
        ASSERT_NE(wanted, before);
        pumpMessagesFor(150); // the change reaches the editor while nothing shows it
        EXPECT_EQ(madeFor<juce::Component>(c.id), nullptr);

        show(c.states);
        pumpMessagesFor(150);
        auto* knob = madeFor<juce::Slider>(c.id);
        ASSERT_NE(knob, nullptr) << "the shown page has no slider of " << c.id;
        EXPECT_TRUE(shown(knob));
        EXPECT_FLOAT_EQ(static_cast<float>(knob->getValue()), wanted);
        EXPECT_LT(editor->getPendingControlCount(), waiting);

        // A change while the page is shown still arrives.
        parameter->setValueNotifyingHost(0.5f);
        pumpMessagesFor(150);
        EXPECT_FLOAT_EQ(static_cast<float>(knob->getValue()), parameter->getPlainValue());
    }
}

TEST_F(PagesOnDemand, AControlAskedForByIdIsMadeWithItsContainersAndTakesTheShownStates)
{
    pumpMessagesFor(150);
    // The timbre program browser lies in the browser container, hidden in program mode.
    ASSERT_EQ(findDescendant(*editor->getContentComponent(), "vortanCombiTimbreBrowser"), nullptr);
    juce::Component* browser = editor->findOrBuildControl("vortanCombiTimbreBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser, findDescendant(*editor->getContentComponent(), "vortanCombiTimbreBrowser"));
    EXPECT_EQ(browser->getParentComponent(), editor->findComponentByPath("container_browser"));
    EXPECT_FALSE(browser->isVisible()) << "its state group shows another mode";
    EXPECT_FALSE(shown(browser));
    EXPECT_EQ(editor->findOrBuildControl("vortanCombiTimbreBrowser"), browser);
}

} // namespace
} // namespace zorv::vortan::test
