/*
 * Keeps one object per effect type and renders through the active one, with most changes arriving
 * as commands. The setters push commands with sample offsets into a queue; process moves them into
 * a list sorted by offset, executes those that fall in the block, then runs the active effect.
 * requestedType changes as soon as setEffectType is called, activeType when the command executes,
 * so the two can differ in between. All objects are handed the same delay memory when they are
 * built.
 */
#include "effects/framework/MultiEffect.h"

#include "effects/framework/DenormalGuard.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectFactory.h"

#include <algorithm>
#include <bit>

namespace zorv::vortan::effect
{

// Pads the type to three digits: 7 gives "fx007" and 42 gives "fx042". From 1000 up the number is
// written in full.
std::string effectChildName(uint64_t type)
{
    std::string name = "fx";
    const uint64_t hundreds = type / 100;
    if (hundreds >= 10)
        name += std::to_string(type);
    else
    {
        name += static_cast<char>('0' + hundreds);
        name += static_cast<char>('0' + (type / 10) % 10);
        name += static_cast<char>('0' + type % 10);
    }
    return name;
}

// Both command arrays get their full size here, so takeIncoming and process can index into them
// without growing them.
MultiEffect::MultiEffect(bool wetOnly_, const EffectMaker& maker_, ReverbBlockBuffers* reverbBuffers_)
    : wetOnly(wetOnly_), maker(maker_), reverbBuffers(reverbBuffers_), commands(kCommandCapacity),
      dueCommands(kCommandCapacity)
{
    effects.resize(kTypeCount);
    for (uint64_t type = 0; type < kTypeCount; ++type) buildEffect(type);
}

// The maker is asked first; the default factory steps in when there is no maker or it returns
// null. The context takes sampleRate and tempo as they stand, so set both before calling this.
void MultiEffect::buildEffect(uint64_t type)
{
    const EffectFactoryContext context{sampleRate, tempo, delayMemory.data(), wetOnly, reverbBuffers};
    std::shared_ptr<CFxDsp> effect;
    if (maker) effect = maker(context, type);
    if (!effect) effect = createEffectWithDefaults(context, type);
    const std::string child = effectChildName(type);
    const std::string slotName = controller.getName();
    effect->setName(slotName.empty() ? child : slotName + "." + child);
    controller.replaceChild(child, effect);
    effects[type] = std::move(effect);
}

void MultiEffect::restoreFreshState()
{
    // Empties the queue, then the list, so that no command queued earlier reaches the rebuilt
    // objects.
    EffectCommand dropping;
    while (incoming.pop(dropping))
    {
    }
    commandCount.store(0, std::memory_order_relaxed);
    // Must precede the rebuild, because buildEffect passes the rate and tempo to each new object.
    sampleRate = 48000.0f;
    tempo = 120.0f;
    requestedType.store(0, std::memory_order_relaxed);
    activeType = 0;
    zeroFloats(delayMemory.data(), delayMemory.size());
    // One type at a time, so that the old and the new objects of the slot are never all
    // held at once.
    for (uint64_t type = 0; type < kTypeCount; ++type)
    {
        effects[type].reset();
        buildEffect(type);
    }
}

MultiEffect::~MultiEffect() = default;

std::string MultiEffect::getName() const
{
    return controller.getName();
}

void MultiEffect::setName(const std::string& name)
{
    controller.setName(name);
}

uint64_t MultiEffect::resolveType(uint64_t type) const
{
    // kCurrentType means the type last requested, not the one sounding: after a selection of type
    // 5, a parameter write for kCurrentType goes to 5 even if the selection has not executed yet.
    return type == kCurrentType ? requestedType.load(std::memory_order_relaxed) : type;
}

void MultiEffect::append(const EffectCommand& command)
{
    // Queue and list share one limit of kCommandCapacity. A command that finds no room is
    // discarded and counted in dropped.
    if (incoming.size() + commandCount.load(std::memory_order_relaxed) >= kCommandCapacity ||
        !incoming.push(command))
        dropped.fetch_add(1, std::memory_order_relaxed);
}

void MultiEffect::takeIncoming()
{
    std::size_t count = commandCount.load(std::memory_order_relaxed);
    EffectCommand command;
    // The room check comes before the pop, so a command leaves the queue only when the list can
    // hold it.
    while (count < commands.size() && incoming.pop(command))
    {
        // Stable insertion: after every command with the same or a smaller offset.
        std::size_t at = count;
        while (at > 0 && commands[at - 1].sampleOffset > command.sampleOffset) --at;
        // With offsets 0, 64, 64 listed, a new 10 goes to index 1 and both 64s move up; a new 64
        // goes to index 3, which keeps the order of the calls.
        std::move_backward(commands.begin() + static_cast<std::ptrdiff_t>(at),
                           commands.begin() + static_cast<std::ptrdiff_t>(count),
                           commands.begin() + static_cast<std::ptrdiff_t>(count + 1));
        commands[at] = command;
        ++count;
    }
    commandCount.store(count, std::memory_order_relaxed);
}

void MultiEffect::setEffectType(uint64_t sampleOffset, uint64_t type)
{
    type = std::min<uint64_t>(type, kTypeCount - 1);
    requestedType.store(type, std::memory_order_relaxed);
    EffectCommand c;
    c.sampleOffset = sampleOffset;
    c.kind = static_cast<int32_t>(EffectCommandKind::SelectType);
    c.index = static_cast<uint32_t>(type);
    append(c);
}

void MultiEffect::setParam(uint64_t dspIndex, float value, uint64_t type, uint64_t sampleOffset)
{
    EffectCommand c;
    c.sampleOffset = sampleOffset;
    c.kind = static_cast<int32_t>(EffectCommandKind::SetParam);
    c.index = static_cast<uint32_t>(dspIndex);
    c.value = value;
    // The type is fixed at the time of the call, so a later selection does not redirect this
    // write. The cap keeps the cast from turning negative.
    c.targetType = static_cast<int32_t>(std::min<uint64_t>(resolveType(type), INT32_MAX));
    append(c);
}

void MultiEffect::setParamFromInt(uint64_t dspIndex, int32_t value, uint64_t type, uint64_t sampleOffset)
{
    type = resolveType(type);
    const int32_t minimum = EffectCatalogue::getMin(type, dspIndex);
    const int32_t maximum = EffectCatalogue::getMax(type, dspIndex);
    const int64_t steps = EffectCatalogue::getSteps(type, dspIndex);
    float normalised = 0.0f;
    // With a minimum of 0, a maximum of 10 and 11 steps, 5 gives 0.5 and 15 is clamped to give 1.
    // One step or fewer gives 0, which avoids a division by zero. The subtraction is done in 64
    // bits so that a wide range cannot overflow.
    if (steps > 1)
        normalised = static_cast<float>(int64_t{std::clamp(value, minimum, maximum)} - minimum) /
                     static_cast<float>(steps - 1);
    setParam(dspIndex, normalised, type, sampleOffset);
}

void MultiEffect::queueReset(uint64_t sampleOffset)
{
    EffectCommand c;
    c.sampleOffset = sampleOffset;
    c.kind = static_cast<int32_t>(EffectCommandKind::Reset);
    append(c);
}

void MultiEffect::queueResetModulation(uint64_t sampleOffset)
{
    EffectCommand c;
    c.sampleOffset = sampleOffset;
    c.kind = static_cast<int32_t>(EffectCommandKind::ResetModulation);
    append(c);
}

void MultiEffect::setTempo(uint64_t sampleOffset, float bpm)
{
    EffectCommand c;
    c.sampleOffset = sampleOffset;
    c.kind = static_cast<int32_t>(EffectCommandKind::SetTempo);
    // The float travels as its bit pattern in index, and execute casts it back.
    c.index = std::bit_cast<uint32_t>(bpm);
    append(c);
}

void MultiEffect::resetController(uint8_t controllerNumber)
{
    // Acts on the objects at once, inactive types included, without passing through the queue.
    for (const auto& effect : effects) effect->resetController(controllerNumber);
}

std::size_t MultiEffect::pendingCommandCount() const
{
    return incoming.size() + commandCount.load(std::memory_order_relaxed);
}

void MultiEffect::execute(const EffectCommand& c, std::size_t offset)
{
    switch (static_cast<EffectCommandKind>(c.kind))
    {
    case EffectCommandKind::SelectType:
    {
        activeType = std::min<uint64_t>(c.index, kTypeCount - 1);
        CFxDsp& e = *effects[activeType];
        // SetTempo commands reach only the active effect, so a newly selected one is given the
        // stored tempo first.
        e.setTempo(tempo, offset);
        e.reset();
        e.resetModulation(offset);
        break;
    }
    case EffectCommandKind::SetParam:
        // The write goes to its target type even when that type is inactive; a type outside the
        // table is ignored.
        if (c.targetType >= 0 && static_cast<uint64_t>(c.targetType) < kTypeCount)
            effects[static_cast<std::size_t>(c.targetType)]->setParam(c.index, c.value, offset);
        break;
    case EffectCommandKind::Reset:
        effects[activeType]->reset();
        break;
    case EffectCommandKind::ResetModulation:
        effects[activeType]->resetModulation(offset);
        break;
    case EffectCommandKind::SetTempo:
    {
        const float bpm = std::bit_cast<float>(c.index);
        effects[activeType]->setTempo(bpm, offset);
        tempo = bpm;
        break;
    }
    default:
        break;
    }
}

void MultiEffect::process(const float* const* in, float* const* out, uint32_t sampleCount,
                          uint64_t earliestOffset)
{
    const ScopedDenormalFlush flush;
    std::size_t dueCount = 0;
    takeIncoming();
    {
        const std::size_t listed = commandCount.load(std::memory_order_relaxed);
        std::size_t done = 0;
        for (; done < listed; ++done)
        {
            EffectCommand& c = commands[done];
            const uint64_t t = std::max(c.sampleOffset, earliestOffset);
            // The list is sorted and raising offsets to earliestOffset keeps it so, hence the
            // first command past the block ends the scan.
            if (t >= sampleCount) break;
            c.sampleOffset = t;
            // Copied out because the shift below overwrites the front of the list.
            dueCommands[dueCount++] = c;
        }
        // Later commands move up and count from the start of the next block.
        for (std::size_t i = done; i < listed; ++i)
        {
            EffectCommand& c = commands[i];
            // In a block of 64 an offset of 100 becomes 36; one held back by earliestOffset alone,
            // such as 10, becomes 0.
            c.sampleOffset = c.sampleOffset > sampleCount ? c.sampleOffset - sampleCount : 0;
            commands[i - done] = c;
        }
        commandCount.store(listed - done, std::memory_order_relaxed);
    }
    // All due commands run before any audio is rendered, so the type selected last renders the
    // whole block.
    for (std::size_t i = 0; i < dueCount; ++i)
        execute(dueCommands[i], static_cast<std::size_t>(dueCommands[i].sampleOffset));
    if (sampleCount > 0 && in != nullptr && out != nullptr)
        effects[activeType]->process(in, out, sampleCount);
}

} // namespace zorv::vortan::effect
