#pragma once

// What panels that live inside an editor (the browsers' look-and-feel, dialogs, the PCG import
// wizard) take from it: its fonts and its images, looked up by the designer's file names. The
// editor base implements it; tests give a small in-memory one.

#include <juce_graphics/juce_graphics.h>

namespace zorv::vortan
{

class EditorResources
{
public:
    virtual ~EditorResources() = default;

    /** The editor's font of a file name ("Jost-400-Book.ttf"), or the default font when the
        editor has none of that name. */
    virtual juce::Font getFont(const juce::String& fileName) = 0;

    /** The editor's image of a file name ("Vortan_Button.png"), the "@2x" variant where the
        display asks for it; a null image when there is none. */
    virtual juce::Image getImage(const juce::String& fileName) = 0;

    /** Whether getImage gives that name's double-resolution twin, drawn at half its pixel size. */
    virtual bool isDoubleResolutionImage(const juce::String& /*fileName*/) { return false; }

    /** The editor-wide adjustment of a text font (height factor, kerning); none by default. */
    virtual juce::Font adjustFont(const juce::Font& font) { return font; }
};

} // namespace zorv::vortan
