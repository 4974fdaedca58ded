/*
 * Gives the catalogue tests a readable notation: a parameter is written by name and resolved to
 * its column, and a 16-byte block is written as hex text. The two block helpers are inverses for
 * sixteen space-separated lowercase pairs.
 */
#pragma once

#include "effects/framework/EffectCatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

namespace zorv::vortan::effect::test
{

using Block = std::array<uint8_t, 16>;

/** The column of the type's parameter with that name; fails the test when absent. */
inline uint64_t columnOf(uint64_t type, const std::string& name)
{
    const EffectTypeEntry* entry = EffectCatalogue::getEntry(type);
    if (entry != nullptr)
        for (int32_t i = 0; i < entry->count; ++i)
            if (name == entry->params[i].name) return entry->params[i].column;
    ADD_FAILURE() << "type " << type << " has no parameter \"" << name << "\"";
    // The recorded failure does not stop the test, so a value past the highest column, 24, is
    // returned.
    return 25;
}

/** "00 64 0a ..." to 16 bytes. */
inline Block blockFromHex(const std::string& hex)
{
    Block block{};
    std::istringstream in(hex);
    for (auto& byte : block)
    {
        // Zero stays when the text runs out, so short input pads the block with zeros.
        unsigned value = 0;
        in >> std::hex >> value;
        byte = static_cast<uint8_t>(value);
    }
    return block;
}

inline std::string hexOf(const Block& block)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : block)
    {
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

} // namespace zorv::vortan::effect::test
