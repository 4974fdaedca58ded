#pragma once

// The standard product controls that the graphical editors place in their own components
// directly rather than through the UI script. Each builder writes the descriptor the script
// would write (fonts, colours, images, sizes: the product's look in one place), makes the
// control bound to the given parameter, initialises it and, given a parent, adds it there
// visible on top. The caller owns the control; the parent only shows it. A builder whose
// control type is not registered returns null.

#include "plugin/DSPParameter.h"
#include "ui/runtime/VortanValueDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zorv::vortan
{

class PluginEditorBase;

std::unique_ptr<VortanValueDisplay> makeValueDisplay(PluginEditorBase* editor, int x, int y, int width,
                                                     DSPParameter* parameter, juce::Component* parent = nullptr);
std::unique_ptr<VortanValueDisplay> makeKeyValueDisplay(PluginEditorBase* editor, int x, int y, int width,
                                                        bool wantsMidiVelocity, DSPParameter* parameter,
                                                        juce::Component* parent = nullptr);
std::unique_ptr<juce::Component> makeComboBox(PluginEditorBase* editor, int x, int y, int width,
                                              DSPParameter* parameter, juce::Component* parent = nullptr);
std::unique_ptr<juce::Component> makeCheckbox(PluginEditorBase* editor, int x, int y, DSPParameter* parameter,
                                              juce::Component* parent = nullptr);
std::unique_ptr<juce::Component> makeKnob(PluginEditorBase* editor, int x, int y, DSPParameter* parameter,
                                          juce::Component* parent = nullptr);
std::unique_ptr<juce::Component> makeBipolarKnob(PluginEditorBase* editor, int x, int y, DSPParameter* parameter,
                                                 juce::Component* parent = nullptr);
std::unique_ptr<juce::Component> makeSlider(PluginEditorBase* editor, int x, int y, int width,
                                            DSPParameter* parameter, juce::Component* parent = nullptr);
/** An empty label, for the editors' captions. */
std::unique_ptr<juce::Label> makeLabel();

} // namespace zorv::vortan
