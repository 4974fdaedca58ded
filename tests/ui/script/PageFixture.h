#pragma once

// The fixture of the suites that drive pages of the editor script: the product processor for
// the suite, a fresh editor running the page script for each test (program mode, no kept UI
// states), and the few moves those tests make: set a parameter, let the editor tick, show
// states, find the control bound to a parameter.

#include "ui/script/PageScriptSupport.h"

#include "ui/runtime/JSControlBase.h"
#include "ui/support/UiTestSupport.h"

#include <memory>
#include <utility>
#include <vector>

namespace zorv::vortan::test
{

class PageScriptFixture : public UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
    void SetUp() override
    {
        UiTest::SetUp();
        productProcessor().uiStateMemory.clear();
        setPlain("mode", 1);
        editor = std::make_unique<PageScriptEditor>(productProcessor());
    }
    void TearDown() override
    {
        editor.reset();
        deliverMessages();
        UiTest::TearDown();
    }

    static void setPlain(const juce::String& id, float plain)
    {
        DSPParameter* p = productProcessor().findParameter(id);
        ASSERT_NE(p, nullptr) << id;
        p->setValue(p->convertTo0to1(plain));
    }
    static float plainOf(const juce::String& id) { return productProcessor().findParameter(id)->getPlainValue(); }
    /** One editor tick: the controls take what changed. */
    void tick()
    {
        editor->update();
        deliverMessages();
    }
    void show(const std::vector<std::pair<juce::String, juce::String>>& states)
    {
        for (const auto& [group, state] : states) editor->setUIState(group, state);
        deliverMessages();
    }
    bool shown(juce::Component* c) const { return c != nullptr && isShownWithin(*c, *editor->getContentComponent()); }
    bool shown(const juce::String& path) { return shown(editor->findComponentByPath(path)); }
    /** A control bound to id that is a T, a shown one first (pages of other editors may bind
        the same id, the drum-kit editor for one), or null. */
    template <typename T = juce::Component>
    T* boundTo(const juce::String& id)
    {
        const int index = productProcessor().getParameterIndex(id);
        T* first = nullptr;
        for (const auto& [bound, binding] : editor->getParameterBindings())
            if (bound == index)
                if (auto* control = dynamic_cast<T*>(binding.control))
                {
                    if (shown(control)) return control;
                    if (first == nullptr) first = control;
                }
        return first;
    }

    std::unique_ptr<PageScriptEditor> editor;
};

} // namespace zorv::vortan::test
