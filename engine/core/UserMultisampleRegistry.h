#pragma once

#include "presets/SamplingDataManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zorv::vortan
{

/** A user multisample imported from a ZMP file, as the import hands it over and as a
    registry slot holds it. */
struct UserMultisample
{
    uint8_t flag = 0;
    char name[16]{}; // blank-padded, as stored
    int32_t count = 0;
    std::vector<Sampling::UserSample> samples;
    bool used = false;
};

/** The engine root's 1,000 numbered user multisample slots with their name index.
    Slots are never released; slot 0 holds the empty name. The caller serialises
    registration against rendering (the engine root holds its queue mutex). */
class UserMultisampleRegistry
{
public:
    static constexpr int kSlotCount = 1000;

    UserMultisampleRegistry();

    /** Registers under the trimmed name; -1 when the name is taken or every slot is given out. */
    int registerMultisample(const UserMultisample& record);
    /** The slot of a name as given (not trimmed), or -1. */
    int find(const std::string& name) const;
    /** The names of the slots in use, in slot order. */
    std::vector<std::string> names() const;
    /** The trimmed name of a slot in use, or the empty text. */
    std::string slotName(int slot) const;
    /** The slot's record, or null when out of range or unused. Read in place on the audio thread. */
    const UserMultisample* get(int slot) const;

private:
    std::vector<UserMultisample> slots_;
    std::map<std::string, int> index_;
    int32_t next_ = 0;
};

} // namespace zorv::vortan
