// The item popups and their displays on the product processor: descriptor checks, titles by
// target, the close state, the writes of each kind, the drum key a drum-sample popup edits,
// user multisamples, the displays' refresh and timer, and the popups placed by a script.

#include "ui/browsers/ItemBrowser.h"
#include "ui/browsers/ItemSelectorDisplay.h"

#include "ItemPopupScript.h"
#include "engine/core/UserMultisampleRegistry.h"
#include "engine/core/VortanLibrary.h"
#include "ui/controls/ControlTestSupport.h"
#include "ui/editors/EditorTestResources.h"
#include "ui/editors/EffectPageParts.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/runtime/ControlTypeRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace zorv::vortan
{
namespace
{

using test::ProductProcessor;
using test::productParameter;
using test::productParameters;

/** The 259 ids of a drum-sample popup: each key's bank and sample of one zone, then the
    transpose, octave and edit key. */
juce::StringArray drumSampleIds(int timbre, bool high)
{
    juce::StringArray ids;
    for (int key = 0; key < 128; ++key)
    {
        // Bank before sample for each key, so key 60 takes the places 120 and 121. The tests
        // rebuild the same ids with drumKeyParameterId when they set and read a key's pair.
        ids.add(item_browser::drumKeyParameterId(timbre, key, high, true));
        ids.add(item_browser::drumKeyParameterId(timbre, key, high, false));
    }
    // The timbre is zero based and -1 means the program: 2 gives "combi_timbre_3". The three ids
    // added below follow the 256 key ids and belong to the same target.
    const juce::String prefix = timbre < 0 ? juce::String("prog") : "combi_timbre_" + juce::String(timbre + 1);
    ids.add(prefix + "_osc_1_transpose");
    ids.add(prefix + "_osc_1_octave");
    ids.add(prefix + "_drumkit_edit_key");
    return ids;
}

// The value is in the parameter's own units, for example 60 for an edit key. The processor is
// shared by the whole suite, so a value set here outlives the test; a test therefore sets what it
// depends on before it looks.
void setPlain(const juce::String& id, float plain)
{
    writePageValue(productParameter(id), plain);
}

float plainOf(const juce::String& id)
{
    return productParameter(id).getPlainValue();
}

// One product processor serves the suite, while each test gets its own editor and its own list of
// controls. The helpers build controls through the type registry from descriptor text, the way a
// script would, and keep them in the list. Tests then read plain parameter values and the engine's
// names to see what a choice has written.
class ItemBrowserTest : public test::UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite()
    {
        // The scripted editor was built on the processor, so it has to go before the processor is
        // released.
        script.reset();
        ProductProcessor::release();
    }

    void SetUp() override
    {
        test::UiTest::SetUp();
        editor = std::make_unique<test::TestEditor>(ProductProcessor::get(), juce::String());
        editor->suppressFallback = true;
        editor->fontSource["Jost-400-Book.ttf"] = fonts.getFont("Jost-400-Book.ttf");
        editor->initialise();
    }
    void TearDown() override
    {
        // The controls were created with a pointer to the editor, so they are destroyed while it
        // still exists.
        frames.clear();
        editor.reset();
        test::UiTest::TearDown();
    }

    static VortanLibrary& engine() { return ProductProcessor::get().getEngine(); }

    /** A frame made through the registry from descriptor members and ids; "param_identifier"
        holds the ids unless the members give their own. */
    ItemBrowser* frame(const juce::String& members, const juce::StringArray& ids)
    {
        juce::String list;
        for (const juce::String& id : ids) list << (list.isEmpty() ? "" : ", ") << "\"" << id << "\"";
        // Members that bring their own "param_identifier" keep it, which lets a test describe a
        // malformed list. The parameters handed to the control still come from the ids argument in
        // that case.
        const juce::String all = members + (members.contains("param_identifier")
                                                ? juce::String()
                                                : ", \"param_identifier\": [" + list + "]");
        auto made = ControlTypeRegistry::createMultiParameterControl("item_browser", editor.get(),
                                                                     test::descriptorOf(all).get(),
                                                                     productParameters(ids));
        // The cast comes before the move because the list takes over ownership. The returned
        // pointer is borrowed and stays valid until the list is cleared; a control of another type
        // gives null and is destroyed on return.
        auto* typed = dynamic_cast<ItemBrowser*>(made.get());
        if (typed == nullptr) return nullptr;
        frames.emplace_back(std::move(made));
        return typed;
    }

    /** A frame of a type at 600 by 600, closing into the popups' "off". */
    ItemBrowser* popup(const char* type, const juce::StringArray& ids, const juce::String& more = {})
    {
        // The extra members are appended as they are, so they have to begin with a comma, as in ",
        // \"title\": \"HIGH\"".
        return frame("\"browse_item_type\": \"" + juce::String(type) +
                         "\", \"x\": 10, \"y\": 20, \"width\": 600, \"height\": 600, "
                         "\"ui_state_on_close\": {\"group\": \"ui_states_popups\", \"state\": \"off\"}" +
                         more,
                     ids);
    }

    ItemSelectorDisplay* display(const char* type, const juce::StringArray& ids)
    {
        juce::String list;
        for (const juce::String& id : ids) list << (list.isEmpty() ? "" : ", ") << "\"" << id << "\"";
        // The descriptor's id list and the bound parameters come from the same ids in the same
        // order, so the first id of the text is also the control's first parameter.
        auto made = ControlTypeRegistry::createMultiParameterControl(
            "item_display", editor.get(),
            test::descriptorOf("\"browse_item_type\": \"" + juce::String(type) +
                               "\", \"x\": 0, \"y\": 0, \"width\": 280, \"height\": 28, \"text\": \"test\", "
                               "\"param_identifier\": [" +
                               list + "]")
                .get(),
            productParameters(ids));
        auto* typed = dynamic_cast<ItemSelectorDisplay*>(made.get());
        if (typed != nullptr) frames.emplace_back(std::move(made));
        return typed;
    }

    /** Shows a frame as the popup state would. */
    static void show(ItemBrowser& f)
    {
        // JUCE reports a visibility change only when the flag really changes. Hiding first makes
        // the second call a change even for a frame that is already visible, so a test can reopen
        // a popup and have it read its parameters again.
        f.setVisible(false);
        f.setVisible(true);
    }

    /** The engine's user multisample names, with five registered once for the suite. */
    static std::vector<std::string> userNames()
    {
        // The static's initialiser runs once, so calling this from several tests does not register
        // the same five names again.
        static const bool registered = []
        {
            for (const char* name : {"Tape Choir", "Glass Pad", "Rusty Bell", "Low Hum", "Chime Loop"})
            {
                UserMultisample record;
                // The name is a fixed-width field padded with spaces. It is filled first and the
                // letters are then copied without their terminating zero, so each name has to fit
                // within the field.
                std::memset(record.name, ' ', sizeof(record.name));
                std::memcpy(record.name, name, std::strlen(name));
                engine().registerUserMultisample(record);
            }
            return true;
        }();
        (void)registered;
        // The list is read from the engine on each call, and its order is what the tests index
        // with names[1], names[2] and names[4].
        return engine().getUserMultisampleNames();
    }

    test::EmbeddedFontResources fonts;
    std::unique_ptr<test::TestEditor> editor;
    // Owns the controls that the helpers made; the pointers the tests hold point into it.
    std::vector<std::unique_ptr<juce::Component>> frames;
    // Static, so that the tests which need the whole scripted set of popups share one editor. It
    // stays null until the first of them sets it up.
    static std::unique_ptr<test::TestEditor> script;
};

std::unique_ptr<test::TestEditor> ItemBrowserTest::script;

// The sample number comes first and the bank second. A sample popup goes by this order when it
// writes, not by the names in the ids.
const juce::StringArray kProgOsc1Hi{"prog_osc_1_hi_sample_no.", "prog_osc_1_hi_bank"};

// A descriptor is taken whole or not at all. One that fails must leave the frame as it was
// constructed, with no chooser and no bounds, even when its type and size were readable. The
// number of ids depends on the type, and a close value is refused when it is an object without a
// state but tolerated when it is no object.
TEST_F(ItemBrowserTest, DescriptorsThatFailTheirChecksAreNotApplied)
{
    const juce::String bounds = ", \"x\": 0, \"y\": 0, \"width\": 600, \"height\": 600";
    const juce::StringArray kit{"prog_osc_1_hi_sample_no."};
    const juce::StringArray three{"prog_osc_1_hi_sample_no.", "prog_osc_1_hi_bank", "prog_osc_1_low_bank"};
    const struct
    {
        const char* what;
        juce::String members;
        juce::StringArray ids;
        bool passes;
    } cases[] = {
        {"samples with two ids", "\"browse_item_type\": \"samples\"" + bounds, kProgOsc1Hi, true},
        {"samples with one id", "\"browse_item_type\": \"samples\"" + bounds, kit, false},
        {"samples with three ids", "\"browse_item_type\": \"samples\"" + bounds, three, false},
        {"drum samples with 259 ids", "\"browse_item_type\": \"drum_samples\"" + bounds, drumSampleIds(-1, true), true},
        {"drum samples with one id", "\"browse_item_type\": \"drum_samples\"" + bounds, kit, true},
        {"patterns with one id", "\"browse_item_type\": \"arp_patterns\"" + bounds, {"prog_arpeggiator_pattern_no."}, true},
        {"kits with two ids", "\"browse_item_type\": \"drum_kits\"" + bounds, kProgOsc1Hi, false},
        {"an unknown type", "\"browse_item_type\": \"programs\"" + bounds, kit, false},
        {"no type", juce::String("\"x\": 0, \"y\": 0, \"width\": 600, \"height\": 600"), kit, false},
        {"ids that are not a list", "\"browse_item_type\": \"drum_kits\", \"param_identifier\": \"prog_osc_1_hi_sample_no.\"" + bounds, kit, false},
        {"a close object without its state",
         "\"browse_item_type\": \"drum_kits\", \"ui_state_on_close\": {\"group\": \"ui_states_popups\"}" + bounds, kit, false},
        {"a close value that is no object", "\"browse_item_type\": \"drum_kits\", \"ui_state_on_close\": \"off\"" + bounds,
         kit, true},
        {"no height", juce::String("\"browse_item_type\": \"drum_kits\", \"x\": 0, \"y\": 0, \"width\": 600"), kit, false},
    };
    for (const auto& c : cases)
    {
        ItemBrowser* f = frame(c.members, c.ids);
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_EQ(f->validateProperties(), c.passes) << c.what;
        if (c.passes)
        {
            // A passing descriptor has already been applied when the frame comes out of the
            // registry, so the chooser and the bounds are there without a further call.
            EXPECT_TRUE(f->getSampleBrowser() != nullptr || f->getArpDrumBrowser() != nullptr) << c.what;
            EXPECT_EQ(f->getBounds(), juce::Rectangle<int>(0, 0, 600, 600)) << c.what;
            continue;
        }
        // Both choosers are checked because the refused descriptors span the types: a sample popup
        // would have filled the first, a kit or pattern popup the second.
        EXPECT_EQ(f->getSampleBrowser(), nullptr) << c.what;
        EXPECT_EQ(f->getArpDrumBrowser(), nullptr) << c.what;
        EXPECT_TRUE(f->getBounds().isEmpty()) << c.what;
        // The label still holds the text a new frame starts with. It names an arpeggiator even in
        // the sample and kit rows, which shows that no title was worked out.
        EXPECT_EQ(f->getTitleLabel().getText(), "ARP. PATTERN BROWSER - ARP A") << c.what;
    }
}

// The type chooses the chooser and the first id chooses the title's target. Samples and drum
// samples share one chooser class, and patterns and kits share the other. The drum-sample title is
// still empty here because it names the edited key, which is read when the popup is shown.
TEST_F(ItemBrowserTest, EachTargetGetsItsChooserAndTitle)
{
    const struct
    {
        const char* type;
        juce::StringArray ids;
        ItemBrowserKind kind;
        const char* title;
    } cases[] = {
        {"samples", kProgOsc1Hi, ItemBrowserKind::samples, "SAMPLE BROWSER - OSC 1 HIGH"},
        {"samples", {"combi_timbre_3_osc_2_low_sample_no.", "combi_timbre_3_osc_2_low_bank"}, ItemBrowserKind::samples,
         "SAMPLE BROWSER - TIMBRE 3 - OSC 2 LOW"},
        {"arp_patterns", {"prog_arpeggiator_pattern_no."}, ItemBrowserKind::arpPatterns, "ARP. PATTERN BROWSER"},
        {"arp_patterns", {"combi_arpeggiator_a_pattern_no."}, ItemBrowserKind::arpPatterns, "ARP. PATTERN BROWSER - ARP A"},
        {"arp_patterns", {"combi_arpeggiator_b_pattern_no."}, ItemBrowserKind::arpPatterns, "ARP. PATTERN BROWSER - ARP B"},
        {"drum_kits", {"prog_osc_1_hi_sample_no."}, ItemBrowserKind::drumKits, "DRUM KIT BROWSER"},
        {"drum_kits", {"combi_timbre_2_osc_1_hi_sample_no."}, ItemBrowserKind::drumKits, "DRUM KIT BROWSER - TIMBRE 2"},
        {"drum_samples", drumSampleIds(-1, true), ItemBrowserKind::drumSamples, ""},
    };
    for (const auto& c : cases)
    {
        ItemBrowser* f = popup(c.type, c.ids);
        ASSERT_NE(f, nullptr) << c.title;
        EXPECT_EQ(f->getKind(), c.kind) << c.title;
        EXPECT_EQ(f->getTitleLabel().getText(), c.title);
        const bool samples = c.kind == ItemBrowserKind::samples || c.kind == ItemBrowserKind::drumSamples;
        ASSERT_EQ(f->getSampleBrowser() != nullptr, samples) << c.title;
        ASSERT_EQ(f->getArpDrumBrowser() != nullptr, !samples) << c.title;
        if (samples)
        {
            // The chooser class is the same for both sample kinds, so this flag is what tells
            // which list it was built for.
            EXPECT_EQ(f->getSampleBrowser()->isDrumSampleKind(), c.kind == ItemBrowserKind::drumSamples);
        }
        juce::Component* chooser = samples ? static_cast<juce::Component*>(f->getSampleBrowser()) : f->getArpDrumBrowser();
        // The frame keeps a 6 pixel margin and a 32 pixel header. The chooser therefore starts at
        // y = 6 + 32 = 38, is 600 - 2 * 6 = 588 wide and 600 - 38 - 6 = 556 high.
        EXPECT_EQ(chooser->getBounds(), juce::Rectangle<int>(6, 38, 588, 556)) << c.title;
        EXPECT_TRUE(chooser->isVisible());
        EXPECT_EQ(f->getCloseButton().getBounds(), juce::Rectangle<int>(6, 6, 32, 32));
        // The title takes what the close button leaves of the header: it starts at x = 6 + 32 = 38
        // and ends 6 pixels before the right edge, 600 - 38 - 6 = 556.
        EXPECT_EQ(f->getTitleLabel().getBounds(), juce::Rectangle<int>(38, 6, 556, 32));
        EXPECT_EQ(f->getTitleLabel().getFont().getHeight(), 22.0f);
        EXPECT_EQ(f->getBounds(), juce::Rectangle<int>(10, 20, 600, 600));
    }
    // The pattern and kit choosers list their own manager's entries.
    ItemBrowser* kits = popup("drum_kits", {"prog_osc_1_hi_sample_no."});
    const BuiltInGroupManager& kitManager = *ProductProcessor::get().getDrumKitManager();
    // The addresses are compared, not the names: the list hands out the manager's own entries,
    // beginning with the first entry of the first group.
    EXPECT_EQ(kits->getArpDrumBrowser()->getListModel().getItem(0),
              &kitManager.getGroup(kitManager.getGroupIds()[0])->front());
}

// The close button, the chooser's confirmation and a direct call have to end in the same stored
// state. The state is stored upper-cased, although the descriptor and the group spell it in lower
// case, and the first element of a list is the one that counts.
TEST_F(ItemBrowserTest, ClosingSwitchesTheGroupIntoTheUpperCasedStateAndPersistsIt)
{
    // The editor needs the group for the switch to be stored.
    editor = std::make_unique<test::TestEditor>(
        ProductProcessor::get(),
        "JSObject.addUIStateGroup({\"name\": \"ui_states_popups\", \"states\": [\"off\", \"on\", \"popup_a\"]});");
    editor->suppressFallback = true;
    editor->initialise();
    // A reference, so that erasing an entry below acts on the processor's own memory.
    auto& memory = ProductProcessor::get().uiStateMemory;
    const struct
    {
        const char* what;
        const char* onClose;
        const char* state; // "" : closing does nothing
    } cases[] = {
        {"a text", "{\"group\": \"ui_states_popups\", \"state\": \"off\"}", "OFF"},
        {"a list of two", "{\"group\": \"ui_states_popups\", \"state\": [\"on\", \"off\"]}", "ON"},
        {"a list of one", "{\"group\": \"ui_states_popups\", \"state\": [\"popup_a\"]}", "POPUP_A"},
        {"an empty list", "{\"group\": \"ui_states_popups\", \"state\": []}", ""},
        {"no object", "\"off\"", ""},
    };
    for (const auto& c : cases)
    {
        ItemBrowser* f = frame("\"browse_item_type\": \"drum_kits\", \"x\": 0, \"y\": 0, \"width\": 600, \"height\": "
                               "600, \"ui_state_on_close\": " +
                                   juce::String(c.onClose),
                               {"prog_osc_1_hi_sample_no."});
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_EQ(f->getCloseState(), c.state) << c.what;
        for (int way = 0; way < 3; ++way)
        {
            // The entry is erased before each way of closing. Otherwise the state stored by the
            // previous way would make this one pass without having done anything.
            memory.erase("ui_states_popups");
            if (way == 0) test::click(f->getCloseButton(), {5, 5});
            if (way == 1) f->getArpDrumBrowser()->onItemConfirmed(); // Return or a double click in the table
            if (way == 2) f->applyCloseState();
            const auto stored = memory.find("ui_states_popups");
            if (*c.state == 0)
            {
                // Without a state to close into, closing must not even create an entry for the
                // group.
                EXPECT_EQ(stored, memory.end()) << c.what;
                continue;
            }
            ASSERT_NE(stored, memory.end()) << c.what << " " << way;
            EXPECT_EQ(stored->second, c.state) << c.what << " " << way;
        }
    }
    // The memory belongs to the shared processor, so the entry is removed for the tests that
    // follow.
    memory.erase("ui_states_popups");
}

// A selected row is written at once, as a bank and a number in plain values. The engine has to
// hold the new sample straight away, while the host sees neither a value change nor a gesture.
// Showing the popup again must start from what the parameters hold by then.
TEST_F(ItemBrowserTest, ASamplePopupOpensOnTheZonesSampleAndWritesBankThenNumberWithoutTheHost)
{
    setPlain("prog_osc_1_hi_bank", 0);
    setPlain("prog_osc_1_hi_sample_no.", 30);
    ItemBrowser* f = popup("samples", kProgOsc1Hi);
    show(*f);
    SampleBrowser& chooser = *f->getSampleBrowser();
    const int row = chooser.getTable().getSelectedRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(chooser.getSampleListModel()->getIdentifier(row).number, 30);

    test::GestureCounter bank(productParameter("prog_osc_1_hi_bank"));
    test::GestureCounter number(productParameter("prog_osc_1_hi_sample_no."));
    // The row is looked up by bank 3 and number 7, because a row index in the list is not a sample
    // number.
    const int expansion = chooser.getSampleListModel()->indexOf({3, 7});
    chooser.getTable().selectRow(expansion);
    EXPECT_EQ(plainOf("prog_osc_1_hi_bank"), 3.0f);
    EXPECT_EQ(plainOf("prog_osc_1_hi_sample_no."), 7.0f);
    // The last argument is false for the high zone in this call, whereas getUserMultisampleName,
    // used by other tests here, takes true for it.
    EXPECT_EQ(engine().getOscillatorSampleName(1, 0, 0, false), engine().getMultisampleName(3, 7));
    EXPECT_EQ(bank.values + number.values, 0) << "the host is not told";
    EXPECT_EQ(bank.begins + number.begins, 0) << "no gesture";

    chooser.getTable().selectRow(expansion + 1);
    show(*f); // reopens on the value now held
    // The row after bank 3, number 7 holds number 8, and that selection was written, so reopening
    // lands on 8 and not on the 30 the test began with.
    EXPECT_EQ(chooser.getSampleListModel()->getIdentifier(chooser.getTable().getSelectedRow()).number, 8);
}

// In bank 1 a selection's number is a position in the list of user names, not the value to write.
// The popup turns the position into a name, writes the slot the engine finds for that name, and
// also assigns the multisample to the zone in the engine. These three results have to agree, or
// the display and the sound would part.
TEST_F(ItemBrowserTest, AUserMultisampleChoiceWritesBankSlotAndTheEngineAssignment)
{
    const std::vector<std::string> names = userNames();
    setPlain("prog_osc_2_low_bank", 0);
    setPlain("prog_osc_2_low_sample_no.", 3);
    ItemBrowser* f = popup("samples", {"prog_osc_2_low_sample_no.", "prog_osc_2_low_bank"});

    f->applySelection({1, 2});
    EXPECT_EQ(plainOf("prog_osc_2_low_bank"), 1.0f);
    // Position 2 is resolved through its name, so the expected value is the slot found for
    // names[2] and not the 2 itself.
    EXPECT_EQ(plainOf("prog_osc_2_low_sample_no."), static_cast<float>(engine().findUserMultisample(names[2])));
    EXPECT_EQ(engine().getUserMultisampleName(1, 0, 1, false), names[2]);

    // A known number is set first, so that a selection past the list can be seen to leave it
    // alone.
    setPlain("prog_osc_2_low_sample_no.", 1);
    // Position 7 is past the list only while fewer than eight names are registered, so the test
    // stops here if more have been added.
    ASSERT_LT(names.size(), 8u);
    f->applySelection({1, 7}); // past the list: the bank only
    EXPECT_EQ(plainOf("prog_osc_2_low_bank"), 1.0f);
    EXPECT_EQ(plainOf("prog_osc_2_low_sample_no."), 1.0f);

    // A combination zone is assigned in the combination.
    ItemBrowser* timbre = popup("samples", {"combi_timbre_4_osc_1_hi_sample_no.", "combi_timbre_4_osc_1_hi_bank"});
    timbre->applySelection({1, 4});
    // The first argument is 0 for a combination and 1 for the program. Timbre 4 of the id is index
    // 3 here.
    EXPECT_EQ(engine().getUserMultisampleName(0, 3, 0, true), names[4]);

    // Shown on a user multisample: its own row is selected again and the choice stays.
    f->applySelection({1, 2});
    const float slot = plainOf("prog_osc_2_low_sample_no.");
    // Showing the popup selects a row in code, and a selected row is normally written. The checks
    // below make sure that this round trip from slot to row and back changes neither the
    // parameters nor the engine's assignment.
    show(*f);
    SampleBrowser& chooser = *f->getSampleBrowser();
    const int row = chooser.getTable().getSelectedRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(chooser.getSampleListModel()->getIdentifier(row).bank, 1);
    // Column 2 carries the name, which ties the row to the multisample whatever its position in
    // the list.
    EXPECT_EQ(chooser.getSampleListModel()->cellText(row, 2), juce::String(names[2]));
    EXPECT_EQ(plainOf("prog_osc_2_low_sample_no."), slot);
    EXPECT_EQ(plainOf("prog_osc_2_low_bank"), 1.0f);
    EXPECT_EQ(engine().getUserMultisampleName(1, 0, 1, false), names[2]);
}

// Writing and assigning are separate steps. The values go to the two bound parameters by their
// order, whatever they are called, but the engine assignment needs a zone parsed from the first
// id. When that id does not parse, the write still happens and the assignment is left out.
TEST_F(ItemBrowserTest, AFrameWhoseNumberIdNamesNoZoneWritesButAssignsNothing)
{
    const std::vector<std::string> names = userNames();
    setPlain("prog_osc_1_low_bank", 0);
    setPlain("prog_osc_1_low_sample_no.", 0);
    // The "number" is a bank parameter here: its id is of neither sample-number form.
    ItemBrowser* f = popup("samples", {"prog_osc_1_low_bank", "prog_osc_1_hi_bank"});
    ASSERT_GE(names.size(), 2u);
    // Pins the slot of names[1] to 1, so that the 1 expected in the first parameter below is known
    // to be the slot.
    ASSERT_EQ(engine().findUserMultisample(names[1]), 1);
    f->applySelection({1, 1});
    EXPECT_EQ(plainOf("prog_osc_1_hi_bank"), 1.0f);
    EXPECT_EQ(plainOf("prog_osc_1_low_bank"), 1.0f) << "the slot, written where the number would be";
    // The zone's real sample number is not bound to this frame, so it keeps its 0.
    EXPECT_EQ(plainOf("prog_osc_1_low_sample_no."), 0.0f);
    // Both zones of the oscillator are checked, since one bound id names the low zone and the
    // other the high zone.
    EXPECT_NE(engine().getUserMultisampleName(1, 0, 0, false), names[1]) << "no zone was assigned";
    EXPECT_NE(engine().getUserMultisampleName(1, 0, 0, true), names[1]) << "no zone was assigned";
    // Both banks were moved to the user bank on the shared processor; they are put back so that
    // later tests do not start there.
    setPlain("prog_osc_1_low_bank", 0);
    setPlain("prog_osc_1_hi_bank", 0);
}

// The popup holds the parameters of all 128 keys and picks one pair each time it is shown, from
// the edit key, the transpose and the octave. For example 64 + 3 - 12 = 55, which is G3, and 3 -
// 12 - 12 = -21 is held at key 0, which is C-1.
TEST_F(ItemBrowserTest, ADrumSamplePopupEditsTheCurrentKey)
{
    const struct
    {
        const char* what;
        float editKey;
        int transpose, octave;
        int key;
        const char* keyName;
    } cases[] = {
        {"the edit key", 60, 0, 0, 60, "C4"},
        {"an edit key between keys", 60.9f, 0, 0, 60, "C4"},
        {"a sharp", 61, 0, 0, 61, "C#4"},
        {"transposed and an octave down", 64, 3, -1, 55, "G3"},
        {"above the keys", 120, 12, 1, 127, "G9"},
        {"below the keys", 3, -12, -1, 0, "C-1"},
    };
    // One frame is used for every row. That each row gets its own title and pair shows that the
    // key is worked out again on each showing and not kept from the first.
    ItemBrowser* f = popup("drum_samples", drumSampleIds(-1, true), ", \"title\": \"HIGH\"");
    SampleBrowser& chooser = *f->getSampleBrowser();
    for (const auto& c : cases)
    {
        setPlain("prog_drumkit_edit_key", c.editKey);
        setPlain("prog_osc_1_transpose", static_cast<float>(c.transpose));
        setPlain("prog_osc_1_octave", static_cast<float>(c.octave));
        // Confirms that the parameters took the values unchanged. A value limited on the way in
        // would move the key, and the failure would then point at the wrong place.
        ASSERT_EQ(plainOf("prog_osc_1_transpose"), static_cast<float>(c.transpose)) << c.what;
        ASSERT_EQ(plainOf("prog_osc_1_octave"), static_cast<float>(c.octave)) << c.what;
        const juce::String bankId = item_browser::drumKeyParameterId(-1, c.key, true, true);
        const juce::String sampleId = item_browser::drumKeyParameterId(-1, c.key, true, false);
        // Bank 4 and sample 17 are given to the expected key just before the popup is shown, so
        // the selected row can match them only if this key's pair was read.
        setPlain(bankId, 4);
        setPlain(sampleId, 17);
        show(*f);
        EXPECT_EQ(f->getTitleLabel().getText(), "DRUM SAMPLE BROWSER - HIGH - KEY " + juce::String(c.keyName)) << c.what;
        const int row = chooser.getTable().getSelectedRow();
        ASSERT_GE(row, 0) << c.what;
        EXPECT_EQ(chooser.getDrumSampleListModel()->getIdentifier(row).bank, 4) << c.what;
        EXPECT_EQ(chooser.getDrumSampleListModel()->getIdentifier(row).number, 17) << c.what;

        chooser.getTable().selectRow(chooser.getDrumSampleListModel()->indexOf({10, 5}));
        // The choice goes to the pair of the key that was current when the popup was shown.
        EXPECT_EQ(plainOf(bankId), 10.0f) << c.what;
        EXPECT_EQ(plainOf(sampleId), 5.0f) << c.what;
        // The other zone's pair of the key is not touched.
        EXPECT_NE(plainOf(item_browser::drumKeyParameterId(-1, c.key, false, false)), 5.0f) << c.what;
    }
    // The transpose and the octave are reset because they would shift the edited key of any later
    // test on this processor.
    setPlain("prog_osc_1_transpose", 0);
    setPlain("prog_osc_1_octave", 0);
}

// A descriptor may pass its checks and still lack what a drum-sample popup needs when it is used.
// Two gaps are covered: a list without the transpose, octave and edit key, from which no key can
// be worked out, and a list with a key but without that key's complete pair. In both cases a
// selection has to be dropped, not written in part.
TEST_F(ItemBrowserTest, ADrumSamplePopupWithoutItsKeyParametersDoesNothing)
{
    setPlain("prog_drumkit_edit_key", 60);
    // Too short to hold transpose, octave and edit key.
    ItemBrowser* shortList = popup("drum_samples", {"prog_user_drumkit_parameter_c4_higher_bank",
                                                    "prog_user_drumkit_parameter_c4_higher_sample_no"});
    show(*shortList);
    // Without a current key there is nothing to name, so the title keeps the empty text it has
    // before the first showing.
    EXPECT_EQ(shortList->getTitleLabel().getText(), "");
    shortList->applyDrumSampleSelection({4, 3});
    EXPECT_NE(plainOf("prog_user_drumkit_parameter_c4_higher_bank"), 4.0f);

    // The key's pair is missing: titled, nothing selected, nothing written.
    juce::StringArray ids = drumSampleIds(-1, true);
    // Takes away one half of C4's pair and leaves its bank in the list. The transpose, octave and
    // edit key are still there, one place earlier than in the full list, so the key can still be
    // worked out.
    ids.removeString("prog_user_drumkit_parameter_c4_higher_sample_no");
    ItemBrowser* f = popup("drum_samples", ids, ", \"title\": \"HIGH\"");
    setPlain("prog_user_drumkit_parameter_c4_higher_bank", 0);
    show(*f);
    EXPECT_EQ(f->getTitleLabel().getText(), "DRUM SAMPLE BROWSER - HIGH - KEY C4");
    EXPECT_EQ(f->getSampleBrowser()->getTable().getSelectedRow(), -1);
    f->applyDrumSampleSelection({4, 3});
    // The bank was available, yet it stays at 0: a bank written without its sample would name a
    // sample nobody chose.
    EXPECT_EQ(plainOf("prog_user_drumkit_parameter_c4_higher_bank"), 0.0f);
}

// Patterns and kits are held by a single parameter, which counts through all groups. The popup has
// to turn that number into a row when it opens and turn a row back into the number when one is
// selected.
TEST_F(ItemBrowserTest, PatternAndKitPopupsOpenOnTheValueAndWriteTheRunningIndex)
{
    const struct
    {
        const char* type;
        const char* id;
        BuiltInGroupManager* manager;
    } cases[] = {
        {"arp_patterns", "combi_arpeggiator_b_pattern_no.", ProductProcessor::get().getArpeggioPatternManager()},
        {"drum_kits", "combi_timbre_2_osc_1_hi_sample_no.", ProductProcessor::get().getDrumKitManager()},
    };
    for (const auto& c : cases)
    {
        setPlain(c.id, 5);
        ItemBrowser* f = popup(c.type, {c.id});
        show(*f);
        ArpDrumBrowser& chooser = *f->getArpDrumBrowser();
        // The selected row is read back as an entry, and the entry's own number is compared, so
        // the test does not depend on how the list is sorted.
        const Program* shown = chooser.getListModel().getItem(chooser.getTable().getSelectedRow());
        ASSERT_NE(shown, nullptr) << c.type;
        EXPECT_EQ(shown->programNumber, 5) << c.type;

        chooser.getTable().selectRow(3);
        // The value written is the number of the entry in row 3, which need not be 3.
        EXPECT_EQ(plainOf(c.id), static_cast<float>(chooser.getListModel().getItem(3)->programNumber)) << c.type;
    }
}

// A sample display with a number and a bank asks for the sample's name, while one with a single
// parameter falls back to that parameter's own text. The timer is for displays of a high zone with
// both parameters; low zones, kits and patterns are left out of it.
TEST_F(ItemBrowserTest, DisplaysShowTheirTargetsChoiceAndOnlyHighZoneSampleDisplaysTick)
{
    setPlain("prog_osc_2_low_bank", 0);
    setPlain("prog_osc_2_low_sample_no.", 12);
    setPlain("combi_timbre_8_osc_2_hi_bank", 4);
    setPlain("combi_timbre_8_osc_2_hi_sample_no.", 3);
    // This number is also the program's drum kit number, so 0 is what makes the kit display read
    // "Standard Kit".
    setPlain("prog_osc_1_hi_sample_no.", 0);
    const struct
    {
        const char* what;
        const char* type;
        juce::StringArray ids;
        bool ticked;
        // For kits and patterns this is the display's initial target. The kit row shows it: its id
        // would parse as a program zone, yet the target still says combination, so ids are parsed
        // for sample displays alone.
        SampleParameterTarget target;
        juce::String text;
    } cases[] = {
        {"a low zone", "samples", {"prog_osc_2_low_sample_no.", "prog_osc_2_low_bank"}, false, {false, 0, 1, false},
         juce::String(engine().getMultisampleName(0, 12))},
        {"a timbre's high zone", "samples", {"combi_timbre_8_osc_2_hi_sample_no.", "combi_timbre_8_osc_2_hi_bank"}, true,
         {true, 7, 1, true}, juce::String(engine().getMultisampleName(4, 3))},
        {"a drum kit", "drum_kits", {"prog_osc_1_hi_sample_no."}, false, {true, 0, 0, true}, "Standard Kit"},
        {"a pattern", "arp_patterns", {"prog_arpeggiator_pattern_no."}, false, {true, 0, 0, true},
         productParameter("prog_arpeggiator_pattern_no.").getCurrentValueText()},
        {"samples with one parameter", "samples", {"prog_osc_2_low_sample_no."}, false, {false, 0, 1, false},
         productParameter("prog_osc_2_low_sample_no.").getCurrentValueText()},
    };
    for (const auto& c : cases)
    {
        ItemSelectorDisplay* d = display(c.type, c.ids);
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_EQ(d->getText(), c.text) << c.what;
        EXPECT_EQ(d->isTicked(), c.ticked) << c.what;
        EXPECT_EQ(d->getTarget().isCombination, c.target.isCombination) << c.what;
        EXPECT_EQ(d->getTarget().timbre, c.target.timbre) << c.what;
        EXPECT_EQ(d->getTarget().oscillator, c.target.oscillator) << c.what;
        EXPECT_EQ(d->getTarget().isHighZone, c.target.isHighZone) << c.what;
        (void)test::snapshot(*d); // the label's own text does not come back on the first paint
        EXPECT_EQ(d->getText(), c.text) << c.what;
    }
}

// There are two ways for a display to learn of a change. A bound parameter's change arrives
// through parameterChanged, while the high zone's display also asks the engine on each editor
// update, so it catches changes that no parameter announced.
TEST_F(ItemBrowserTest, DisplaysFollowTheirParametersAndTheHighZoneFollowsTheEngineOnEveryTick)
{
    setPlain("prog_osc_1_hi_bank", 0);
    setPlain("prog_osc_1_hi_sample_no.", 1);
    setPlain("prog_osc_1_low_bank", 0);
    setPlain("prog_osc_1_low_sample_no.", 1);
    ItemSelectorDisplay* high = display("samples", kProgOsc1Hi);
    ItemSelectorDisplay* low = display("samples", {"prog_osc_1_low_sample_no.", "prog_osc_1_low_bank"});
    ItemSelectorDisplay* kit = display("drum_kits", {"prog_osc_1_hi_sample_no."});
    ASSERT_TRUE(high != nullptr && low != nullptr && kit != nullptr);

    // A bound parameter's change, delivered by the editor's update.
    setPlain("prog_osc_1_low_sample_no.", 2);
    low->parameterChanged("prog_osc_1_low_sample_no.");
    EXPECT_EQ(low->getText(), juce::String(engine().getMultisampleName(0, 2)));
    // The kit display reads the same parameter as the high zone, which was set to 1 above. An
    // empty id is enough to make it read its text again.
    kit->parameterChanged({});
    EXPECT_EQ(kit->getText(), juce::String(engine().getDrumKitName(1)));

    // Engine changes that no bound parameter saw: only the high zone's display follows.
    const int highNumber = 137, lowNumber = 142; // the program's oscillator 1 sample numbers
    // Both numbers are changed in the engine directly, past the parameters, so no display is
    // notified and a new text can only come from the tick.
    engine().setProgramParameter(highNumber, 40);
    engine().setProgramParameter(lowNumber, 41);
    editor->update();
    EXPECT_EQ(high->getText(), juce::String(engine().getMultisampleName(0, 40)));
    // The low zone keeps number 2 although the engine now holds 41, which proves that it is not on
    // the timer list.
    EXPECT_EQ(low->getText(), juce::String(engine().getMultisampleName(0, 2)));
    // The two sample numbers are returned to 0, which also brings the parameters and the engine
    // back together for the tests that follow.
    setPlain("prog_osc_1_hi_sample_no.", 0);
    setPlain("prog_osc_1_low_sample_no.", 0);

    // A display that goes before its editor leaves the timer list.
    frames.clear();
    editor->update();
}

// ---------------------------------------------------------------------------------------------
// The popups placed by a script

class ItemPopupsTest : public ItemBrowserTest
{
protected:
    void SetUp() override
    {
        ItemBrowserTest::SetUp();
        // The script builds every popup, so it is run once and its editor is kept for the suite.
        // The base set-up comes first because it provides the fonts used here.
        if (script == nullptr)
        {
            script = std::make_unique<test::TestEditor>(ProductProcessor::get(), test::itemPopupScript());
            script->suppressFallback = true;
            script->fontSource["Jost-400-Book.ttf"] = fonts.getFont("Jost-400-Book.ttf");
            script->initialise();
        }
        // The editor is shared, so a popup left open by one test would still be open in the next.
        // Each test starts from the closed state.
        script->setUIState("ui_states_popups", "off");
    }

    // Reads what the processor has stored, which is where a state switch ends up, and not what the
    // editor shows.
    static juce::String stateOf() { return ProductProcessor::get().uiStateMemory["ui_states_popups"]; }
};

// Checks the wiring of the whole script: each popup state must bring up one browser, and each
// display must lead to one. The faults are collected as texts by a helper, so an empty list means
// that everything is connected. A small broken script at the end makes sure the helper does find
// faults.
TEST_F(ItemPopupsTest, EveryPopupStateHasOneBrowserAndEveryDisplayOpensOne)
{
    EXPECT_EQ(script->getErrorLabel() != nullptr ? script->getErrorLabel()->getText() : juce::String(), "") << script->getErrorLabel()->getText();
    EXPECT_EQ(test::itemPopupFaults(*script), juce::StringArray());
    const auto& states = script->getStateGroups().at("ui_states_popups");
    // 4 zones, a kit and 2 drum-sample zones for the program and each of 8 timbres, 3 arpeggiators.
    EXPECT_EQ(states.size(), 1u + 9u * 7u + 3u);
    for (const char* state : {"UI_STATE_DRUMSAMPLE_PROG_HIGH", "UI_STATE_DRUMSAMPLE_COMBI_TIMBRE_3_LOW"})
        EXPECT_NE(states.find(state), states.end()) << state;
    auto* browser = script->find<ItemBrowser>("drumsamples_3_low");
    ASSERT_NE(browser, nullptr);
    // The popup carries the full list, 2 * 128 key parameters and the three that give the current
    // key.
    EXPECT_EQ(browser->getParameters().size(), 259u);
    EXPECT_EQ(browser->getParentComponent()->getComponentID(), "popup");
    // The state is "off" after the set-up, so the browser exists and has its bounds but stays
    // hidden.
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(browser->getBounds(), juce::Rectangle<int>(400, 150, 600, 600));

    // A popup that is not placed, or placed twice, is a fault.
    test::TestEditor broken(ProductProcessor::get(),
                            "JSObject.addUIStateGroup({\"name\": \"ui_states_popups\", \"states\": [\"off\", \"a\", \"b\"]});\n"
                            "JSObject.addControl({\"type\": \"item_display\", \"browse_item_type\": \"drum_kits\", "
                            "\"param_identifier\": [\"prog_osc_1_hi_sample_no.\"], \"x\": 0, \"y\": 0, \"width\": 10, "
                            "\"height\": 10, \"ui_state_trigger\": {\"group_name\": \"ui_states_popups\", \"states\": [\"c\"]}});\n"
                            "JSObject.addControl({\"type\": \"item_browser\", \"browse_item_type\": \"drum_kits\", "
                            "\"param_identifier\": [\"prog_osc_1_hi_sample_no.\"], \"x\": 0, \"y\": 0, \"width\": 10, "
                            "\"height\": 10, \"ui_state_group\": {\"name\": \"ui_states_popups\", \"visible_in_states\": [\"a\", \"b\"]}});\n"
                            "JSObject.addControl({\"type\": \"item_browser\", \"browse_item_type\": \"drum_kits\", "
                            "\"param_identifier\": [\"prog_osc_1_hi_sample_no.\"], \"x\": 0, \"y\": 0, \"width\": 10, "
                            "\"height\": 10, \"ui_state_group\": {\"name\": \"ui_states_popups\", \"visible_in_states\": [\"b\"]}});\n");
    broken.suppressFallback = true;
    broken.initialise();
    // In this script the display asks for state "c", which the group does not declare, and state
    // "b" brings up two browsers because the first one is visible in both "a" and "b".
    EXPECT_EQ(test::itemPopupFaults(broken).size(), 3) << test::itemPopupFaults(broken).joinIntoString("; ");
}

// Follows one popup through its whole life in the scripted editor: the click switches the state,
// the state makes the popup and its container visible, and becoming visible makes the browser read
// its parameters. The arrow key then writes, and Return closes through the same close state as the
// button.
TEST_F(ItemPopupsTest, AClickOnADisplayOpensItsPopupOnTheCurrentValueAndReturnClosesIt)
{
    setPlain("combi_timbre_2_osc_2_hi_bank", 5);
    setPlain("combi_timbre_2_osc_2_hi_sample_no.", 9);
    // Targets run per timbre: 4 zones, then the kit; timbre 2 starts at 10, its oscillator 2
    // high zone is the third.
    auto* d = script->find<ItemSelectorDisplay>("display_12");
    ASSERT_NE(d, nullptr);
    // Guards the arithmetic above: if the script's numbering shifted, display 12 would be another
    // target and the checks below would fail for a misleading reason.
    ASSERT_EQ(d->getParameters()[0]->getParameterID(), "combi_timbre_2_osc_2_hi_sample_no.");
    // The parameters were set without telling the display, so the editor's update is needed before
    // its text is compared.
    script->update();
    EXPECT_EQ(d->getText(), juce::String(engine().getMultisampleName(5, 9)));
    auto* f = script->find<ItemBrowser>("browser_12");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isVisible());

    d->mouseEnter(test::mouseEvent(*d, {5, 5}));
    test::click(*d, {5, 5});
    EXPECT_EQ(stateOf(), "UI_STATE_12");
    EXPECT_TRUE(f->isVisible());
    // The browser is a child of this container, so both have to be visible for it to appear on
    // screen.
    EXPECT_TRUE(script->findControl("popup")->isVisible());
    EXPECT_EQ(f->getTitleLabel().getText(), "SAMPLE BROWSER - TIMBRE 2 - OSC 2 HIGH");
    SampleBrowser& chooser = *f->getSampleBrowser();
    const int row = chooser.getTable().getSelectedRow();
    ASSERT_GE(row, 0) << "opened on the current value";
    EXPECT_EQ(chooser.getSampleListModel()->getIdentifier(row).bank, 5);
    EXPECT_EQ(chooser.getSampleListModel()->getIdentifier(row).number, 9);

    // Moving through the list writes at once; the editor's update brings the display along.
    EXPECT_TRUE(chooser.getTable().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    // One row down from number 9 is number 10 in the same bank, written without waiting for
    // Return.
    EXPECT_EQ(plainOf("combi_timbre_2_osc_2_hi_sample_no."), 10.0f);
    EXPECT_EQ(plainOf("combi_timbre_2_osc_2_hi_bank"), 5.0f);
    script->update();
    EXPECT_EQ(d->getText(), juce::String(engine().getMultisampleName(5, 10)));

    EXPECT_TRUE(chooser.getTable().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // The descriptor's "off" arrives upper-cased, and both the browser and its container are
    // hidden by it. The sample chosen with the arrow key was already written, so closing has
    // nothing left to save.
    EXPECT_EQ(stateOf(), "OFF");
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(script->findControl("popup")->isVisible());
}

} // namespace
} // namespace zorv::vortan
