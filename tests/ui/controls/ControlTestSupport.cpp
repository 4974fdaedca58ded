/*
 * Supplies the inputs of a control test and reads back its result. Descriptors, flat pictures and
 * mouse events are made here and handed to a control; the control is then painted into an image,
 * and a pixel's colour is turned back into a frame number. The functions keep no state of their
 * own, but cached pictures go into the image cache that all processors share.
 */
#include "ControlTestSupport.h"

namespace zorv::vortan::test
{

juce::DynamicObject::Ptr descriptorOf(const juce::String& members)
{
    // The braces are added here, so callers write only the members. Text that does not parse gives
    // a null pointer rather than an empty object.
    const juce::var parsed = juce::JSON::parse("{" + members + "}");
    return parsed.getDynamicObject();
}

juce::Image snapshot(juce::Component& component, float scale)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, scale);
}

int frameAt(const juce::Image& image, int x, int y, float scale)
{
    // The point is given in unscaled coordinates: (10, 5) at scale 2 reads pixel (20, 10). A point
    // outside the image, or a pixel not fully opaque, gives -1.
    const int px = static_cast<int>(static_cast<float>(x) * scale), py = static_cast<int>(static_cast<float>(y) * scale);
    if (px < 0 || py < 0 || px >= image.getWidth() || py >= image.getHeight()) return -1;
    const juce::Colour c = image.getPixelAt(px, py);
    return c.getAlpha() == 0xFF ? frameOfColour(c) : -1;
}

juce::Image flatImage(int width, int height, int frame)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), frameColour(frame));
    return image;
}

void cacheImage(const juce::String& key, const juce::Image& image)
{
    SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
    auto entry = std::make_shared<EnhancedImage>();
    entry->image = image;
    entry->isDoubleResolution = key.contains("@2x");
    // The entry is complete before the lock is taken, so the lock covers only the map write. An
    // entry already under this key is replaced.
    std::lock_guard<std::mutex> lock(cache.accessMutex);
    cache.images[key] = std::move(entry);
}

juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<int> at, Press press, juce::Point<int> downAt)
{
    juce::ModifierKeys mods(press == Press::Right ? juce::ModifierKeys::rightButtonModifier
                                                  : juce::ModifierKeys::leftButtonModifier);
    if (press == Press::AltLeft) mods = mods.withFlags(juce::ModifierKeys::altModifier);
    const juce::Point<float> pos = at.toFloat();
    // A negative x means no separate press point was given, so the event counts as undragged.
    const juce::Point<float> down = downAt.x < 0 ? pos : downAt.toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, down, now, 1, down != pos);
}

void click(juce::Component& component, juce::Point<int> at, Press press)
{
    component.mouseDown(mouseEvent(component, at, press));
    component.mouseUp(mouseEvent(component, at, press));
}

} // namespace zorv::vortan::test
