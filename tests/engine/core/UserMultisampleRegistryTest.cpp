/*
 * Checks how preset names are trimmed and how the registry hands out slots under those names. Most
 * steps build a record with `named`, register it, and then look it up by name or slot number. Slot
 * 0 exists from the start under the empty name, so the first accepted record gets slot 1.
 */
#include "engine/core/UserMultisampleRegistry.h"
#include "engine/params/PresetName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using namespace zorv::vortan;

// Fills the whole name field: short text is padded with spaces, long text is cut, and no
// terminating zero is added.
UserMultisample named(const char* text)
{
    UserMultisample m;
    std::memset(m.name, ' ', sizeof(m.name));
    std::memcpy(m.name, text, std::min<size_t>(std::strlen(text), sizeof(m.name)));
    m.count = 1;
    m.samples.resize(1);
    return m;
}

TEST(PresetName, Trimming)
{
    // The second name is cut after 16 characters and the third at the control byte. Its literal is
    // split so that "cd" is not read as more hex digits. Leading spaces stay.
    const std::pair<std::string, std::string> cases[] = {
        {"Piano   ", "Piano"},
        {"Grand Piano Layer Two", "Grand Piano Laye"},
        {std::string("Ab\x01" "cd", 5), "Ab"},
        {"   ", ""},
        {"  Lead", "  Lead"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(trimPresetName(in), out) << in;
}

TEST(UserMultisampleRegistry, RegistersByTrimmedNameOnce)
{
    UserMultisampleRegistry registry;
    ASSERT_EQ(registry.names(), std::vector<std::string>{""});
    EXPECT_EQ(registry.registerMultisample(named("Piano")), 1);
    EXPECT_EQ(registry.registerMultisample(named("Piano")), -1);
    EXPECT_EQ(registry.find("Piano"), 1);
    // The lookup does not trim its argument, so the padded form misses the stored "Piano".
    EXPECT_EQ(registry.find("Piano   "), -1);
    EXPECT_EQ(registry.find("Strings"), -1);
    EXPECT_EQ(registry.registerMultisample(named("Strings")), 2);
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"", "Piano", "Strings"}));
    EXPECT_EQ(registry.slotName(2), "Strings");
    ASSERT_NE(registry.get(2), nullptr);
    EXPECT_EQ(registry.get(2)->count, 1);
    EXPECT_EQ(registry.get(3), nullptr);
    EXPECT_EQ(registry.get(-1), nullptr);
    EXPECT_EQ(registry.get(1000), nullptr);
}

TEST(UserMultisampleRegistry, RefusesWhenEverySlotIsGivenOut)
{
    UserMultisampleRegistry registry;
    for (int i = 1; i < UserMultisampleRegistry::kSlotCount; ++i)
    {
        char name[8];
        std::snprintf(name, sizeof(name), "S%d", i);
        ASSERT_EQ(registry.registerMultisample(named(name)), i);
    }
    EXPECT_EQ(registry.registerMultisample(named("One more")), -1);
    EXPECT_EQ(registry.find("One more"), -1);
    EXPECT_EQ(registry.find("S999"), 999);
}

} // namespace
