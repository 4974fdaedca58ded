/*
 * Keeps user multisamples in a fixed table of numbered slots, with a map from trimmed name to slot
 * number beside it. Registration hands out slots in rising order and fills both; a lookup by name
 * goes through the map, one by number straight to the table. The constructor registers a blank
 * record first, so slot 0 is taken and imports start at slot 1.
 */
#include "engine/core/UserMultisampleRegistry.h"

#include "engine/params/PresetName.h"

#include <cstring>

namespace zorv::vortan
{

namespace
{
std::string storedName(const char (&name)[16])
{
    // A name that fills the 16 bytes has no terminator, so the scan has to stop there by itself.
    size_t length = 0;
    while (length < 16 && name[length] != 0) ++length;
    std::string text(name, length);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
} // namespace

UserMultisampleRegistry::UserMultisampleRegistry() : slots_(kSlotCount)
{
    UserMultisample empty;
    std::memset(empty.name, ' ', sizeof(empty.name));
    registerMultisample(empty);
}

int UserMultisampleRegistry::registerMultisample(const UserMultisample& record)
{
    const std::string key = trimPresetName(std::string_view(record.name, sizeof(record.name)));
    // Both tests come before the slot counter moves, so a rejected record uses up no slot.
    if (index_.count(key) != 0 || next_ >= kSlotCount) return -1;
    const int slot = next_++;
    index_.emplace(key, slot);
    UserMultisample& s = slots_[static_cast<size_t>(slot)];
    s.flag = record.flag;
    std::memcpy(s.name, record.name, sizeof(s.name));
    s.count = record.count;
    s.samples = record.samples;
    s.used = true;
    return slot;
}

int UserMultisampleRegistry::find(const std::string& name) const
{
    const auto it = index_.find(name);
    if (it == index_.end() || !slots_[static_cast<size_t>(it->second)].used) return -1;
    return it->second;
}

std::vector<std::string> UserMultisampleRegistry::names() const
{
    std::vector<std::string> list;
    for (const UserMultisample& s : slots_)
        if (s.used) list.push_back(storedName(s.name));
    return list;
}

std::string UserMultisampleRegistry::slotName(int slot) const
{
    const UserMultisample* s = get(slot);
    return s != nullptr ? trimPresetName(std::string_view(s->name, sizeof(s->name))) : std::string();
}

const UserMultisample* UserMultisampleRegistry::get(int slot) const
{
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    const UserMultisample& s = slots_[static_cast<size_t>(slot)];
    return s.used ? &s : nullptr;
}

} // namespace zorv::vortan
