/*
 * Turns a descriptor's nested "actions" array into a popup menu and routes the chosen entry to the
 * product editor. A press rebuilds the menu, and buildMenu records a key for every item id it
 * hands out. The result arrives later in menuItemChosen, which looks up that id and performs the
 * key. Because the menu is asynchronous and an action may delete the button, both steps watch the
 * object through a SafePointer.
 */
#include "ui/runtime/ActionTriggerMenuButton.h"

#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

namespace zorv::vortan
{

namespace
{
// A value that is not an object yields a null pointer and so counts as lacking the member.
bool hasMember(const juce::var& entry, const char* name)
{
    const juce::DynamicObject* object = entry.getDynamicObject();
    return object != nullptr && object->hasProperty(name);
}
} // namespace

ActionTriggerMenuButton::ActionTriggerMenuButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : JSImageButton(editorIn, descriptorIn)
{
}

VortanPluginAudioProcessorEditor* ActionTriggerMenuButton::productEditor() const
{
    // Null when the editor is of another class or absent, so callers must test the result.
    return dynamic_cast<VortanPluginAudioProcessorEditor*>(getEditor());
}

bool ActionTriggerMenuButton::validateProperties()
{
    if (!hasDescriptorProperty("actions")) return false;
    const juce::var actions = getDescriptorProperty("actions");
    if (!actions.isArray() || actions.size() < 1) return false;
    for (const juce::var& entry : *actions.getArray())
    {
        // An entry needs a key, a sub-menu or a separator mark, and a display name unless it is a
        // separator. The property is spelled "seperator" and descriptors must match that spelling.
        if (!hasMember(entry, "key") && !hasMember(entry, "sub_menu") && !hasMember(entry, "seperator")) return false;
        if (!hasMember(entry, "display_name") && !hasMember(entry, "seperator")) return false;
    }
    return JSImageButton::validateProperties();
}

void ActionTriggerMenuButton::applyProperties()
{
    // Numbering restarts at 1 here, not in buildMenu, so menus opened between two calls get fresh
    // ids and a late result still finds its own key. Id 0 is left out because a popup menu reports
    // it when nothing was chosen.
    nextItemId = 1;
    JSImageButton::applyProperties();
}

void ActionTriggerMenuButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    if (spriteImage == nullptr || !spriteImage->image.isValid() || frameCount < 1)
    {
        JSImageButton::paintButton(g, highlighted, down);
        return;
    }
    const int frame = spriteFrameFor(highlighted, down);
    // Frames are stacked vertically and measured in image pixels here, while w and h below are
    // logical sizes. An image 80 pixels high with 4 frames gives 20 per frame, so frame 2 starts
    // at row 40.
    const int frameHeight = spriteImage->image.getHeight() / frameCount;
    const int w = logicalWidth(*spriteImage), h = logicalHeight(*spriteImage) / frameCount;
    // At its own size, centred: the small menus show a 7-point arrow in a larger click area.
    NineSlice::draw(g, *spriteImage, getWidth() / 2 - w / 2, getHeight() / 2 - h / 2, w, h, 0, frame * frameHeight,
                    spriteImage->image.getWidth(), frameHeight);
}

void ActionTriggerMenuButton::mouseDown(const juce::MouseEvent& event)
{
    // The button must not stay pressed while its menu is open.
    juce::Button::mouseUp(event);
    openMenu();
}

void ActionTriggerMenuButton::openMenu()
{
    buildMenu(menu, getDescriptorProperty("actions"));
    // The result may come after the button is gone, so the callback holds a SafePointer rather
    // than a bare this.
    auto onResult = [safe = juce::Component::SafePointer<ActionTriggerMenuButton>(this)](int result) {
        if (safe != nullptr) safe->menuItemChosen(result);
    };
    if (menuOpener)
        menuOpener(menu, onResult);
    else
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withDeletionCheck(*this), onResult);
}

void ActionTriggerMenuButton::buildMenu(juce::PopupMenu& target, const juce::var& actions)
{
    target.clear();
    if (!actions.isArray()) return;
    VortanPluginAudioProcessorEditor* product = productEditor();
    const bool standalone =
        getEditor() != nullptr && getEditor()->wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    // Entries the editor leaves out take their separators with them: a separator is added only
    // between two shown entries, and a sub-menu with nothing shown is not added.
    bool separatorDue = false;
    // Separators wait until another entry is really added. For A, separator, hidden entry,
    // separator, B the flag is set twice but one line is drawn, and a separator at the start or
    // end draws none.
    const auto beforeEntry = [&]
    {
        if (separatorDue && target.getNumItems() > 0) target.addSeparator();
        separatorDue = false;
    };
    for (const juce::var& entry : *actions.getArray())
    {
        const juce::String displayName = entry["display_name"].toString();
        if (hasMember(entry, "sub_menu"))
        {
            juce::PopupMenu sub;
            // The recursive call draws on the same nextItemId and items, so ids stay unique across
            // all levels and one lookup serves the whole tree.
            buildMenu(sub, entry["sub_menu"]);
            if (sub.getNumItems() == 0) continue;
            beforeEntry();
            target.addSubMenu(displayName, sub, true);
        }
        else if (hasMember(entry, "seperator"))
            separatorDue = true;
        else
        {
            const juce::String key = entry["key"].toString();
            if (key == "audiomidi")
            {
                // This key depends on the wrapper type alone and does not ask the product editor.
                // Outside the standalone application it is left out and uses up no id.
                if (!standalone) continue;
                beforeEntry();
                items[nextItemId] = {key, displayName};
                target.addItem(nextItemId, displayName, true, false);
            }
            else
            {
                // Without a product editor the entry is shown, enabled and unticked, as there is
                // nobody to ask.
                if (product != nullptr && !product->isActionShown(key)) continue;
                beforeEntry();
                items[nextItemId] = {key, displayName};
                const bool ticked = hasMember(entry, "tickCondition") && product != nullptr &&
                                    product->isActionTicked(entry["tickCondition"].toString());
                const bool enabled = !hasMember(entry, "enableCondition") || product == nullptr ||
                                     product->isActionEnabled(entry["enableCondition"].toString());
                target.addItem(nextItemId, displayName, enabled, ticked);
            }
            ++nextItemId;
        }
    }
}

void ActionTriggerMenuButton::menuItemChosen(int result)
{
    if (result > 0)
    {
        const auto found = items.find(result);
        if (found != items.end())
            if (VortanPluginAudioProcessorEditor* product = productEditor())
            {
                // Copied, not referenced: the action may destroy this button and with it the items
                // map that holds the string.
                const juce::String key = found->second.first;
                // The key may close this button's editor; nothing of this object is used after.
                juce::Component::SafePointer<ActionTriggerMenuButton> safe(this);
                product->performAction(key);
                if (safe == nullptr) return;
            }
    }
    juce::PopupMenu::dismissAllActiveMenus();
    setState(juce::Button::buttonNormal);
}

} // namespace zorv::vortan
