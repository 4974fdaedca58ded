#pragma once

// A script value as text that tells its kind as well as its value: "int 1", "int64 1" and
// "double 1" differ, where juce::var's own comparison finds them equal.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <string>

namespace zorv::vortan::test
{

inline std::string scriptValueText(const juce::var& v)
{
    if (v.isVoid()) return "void";
    if (v.isUndefined()) return "undefined";
    if (v.isBool()) return static_cast<bool>(v) ? "true" : "false";
    if (v.isInt()) return "int " + std::to_string(static_cast<int>(v));
    if (v.isInt64()) return "int64 " + std::to_string(static_cast<juce::int64>(v));
    if (v.isDouble())
    {
        char text[40];
        std::snprintf(text, sizeof text, "double %.17g", static_cast<double>(v));
        return text;
    }
    if (v.isString()) return "\"" + v.toString().toStdString() + "\"";
    if (const juce::Array<juce::var>* items = v.getArray())
    {
        std::string s = "[";
        for (int i = 0; i < items->size(); ++i) s += (i > 0 ? ", " : "") + scriptValueText(items->getReference(i));
        return s + "]";
    }
    if (juce::DynamicObject* object = v.getDynamicObject())
    {
        std::string s = "{";
        bool first = true;
        for (const auto& property : object->getProperties())
        {
            s += (first ? "" : ", ") + property.name.toString().toStdString() + ": " + scriptValueText(property.value);
            first = false;
        }
        return s + "}";
    }
    return "something else";
}

} // namespace zorv::vortan::test
