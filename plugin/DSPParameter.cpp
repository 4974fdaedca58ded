/*
 * Converts each parameter's normalised value to and from plain units and display text, and
 * controls which writes trigger the change callback. Host writes are clamped and can run the
 * callback, while values read from the engine are stored without it, so they do not travel back
 * the way they came. Names, ranges and texts live in a descriptor that many parameters may share;
 * the first setter called on a parameter gives it a private copy. A creator that wants a shared
 * descriptor must therefore attach it before changing single fields. The engine-bound subclass
 * rounds to whole engine units and takes its texts from the engine, and effect columns rebuild
 * theirs whenever the slot's type changes.
 */
#include "plugin/DSPParameter.h"

#include "plugin/EngineAdapter.h"

#include "engine/params/ParameterId.h"
#include "engine/params/ValueText.h"
#include "plugin/PluginProcessorBase.h"
#include "plugin/VortanPluginAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace
{
// The largest 32-bit int, which JUCE also uses as the step count of a continuous parameter.
constexpr int kContinuousSteps = 2147483647;
constexpr int kDefaultTextLength = 1000;

// Combination indexes hold eight equal blocks, one per timbre: timbre 0 covers 502..6091, timbre 1
// starts at 6092, and timbre 7 ends at 45221.
constexpr int kTimbreBlockFirst = 502;
constexpr int kTimbreBlockSize = 5590;

// A length of zero or less means no limit was given, so the default applies; getName differs,
// returning an empty string there.
juce::String cut(const juce::String& text, int maximumLength)
{
    return text.substring(0, maximumLength > 0 ? maximumLength : kDefaultTextLength);
}

bool isIntegerText(const juce::String& text)
{
    // The emptiness test is needed because an empty string has no character outside the set and
    // would otherwise count as a number.
    return text.isNotEmpty() && text.containsOnly("+-0123456789");
}
} // namespace

juce::String makeParameterIDString(const juce::String& displayName)
{
    return juce::String::fromUTF8(makeParameterID(displayName.toStdString()).c_str());
}

// ---------------------------------------------------------------------------------------
// ParameterDescriptor

ParameterDescriptor::ParameterDescriptor(const ParameterDescriptor& other)
    : id(other.id), name(other.name), label(other.label), minValue(other.minValue), maxValue(other.maxValue),
      stepCount(other.stepCount), defaultPlainValue(other.defaultPlainValue),
      defaultValue(other.defaultValue), flags(other.flags), automatable(other.automatable),
      inverted(other.inverted)
{
    // The copy gets a list of its own because each descriptor deletes its list when destroyed.
    // Relaxed order is enough, as no other thread can see an object still under construction.
    if (const auto* texts = other.getValueTexts())
        valueTexts_.store(new std::vector<ParameterValueText>(*texts), std::memory_order_relaxed);
}

ParameterDescriptor::~ParameterDescriptor()
{
    delete valueTexts_.load(std::memory_order_relaxed);
}

void ParameterDescriptor::setValueTexts(std::vector<ParameterValueText> texts)
{
    // The old list is freed at once, so a reference obtained from getValueTexts earlier is dead
    // after this call.
    delete valueTexts_.exchange(new std::vector<ParameterValueText>(std::move(texts)),
                                std::memory_order_acq_rel);
}

void ParameterDescriptor::setRange(float minimum, float maximum, int steps, float defaultPlain)
{
    minValue = minimum;
    maxValue = maximum;
    stepCount = steps;
    defaultPlainValue = defaultPlain;
    // This must come after the new limits are stored, because the conversion reads them. With a
    // range of 0..127 and a plain default of 64 it gives 64/127, about 0.504; an empty range gives
    // 0.
    defaultValue = convertTo0to1(defaultPlain);
}

// ---------------------------------------------------------------------------------------
// DSPParameter

namespace
{
// One blank descriptor serves every newly made parameter, so descriptor_ is never null and the
// getters need no check. It is not owned, so no parameter deletes it.
const ParameterDescriptor& blankDescriptor()
{
    static const ParameterDescriptor blank;
    return blank;
}
} // namespace

DSPParameter::DSPParameter(PluginProcessorBase* owner, ChangeCallback callback)
    : descriptor_(&blankDescriptor()), owner_(owner)
{
    // An empty callback allocates nothing and leaves onChange_ null, which runChangeCallback
    // accepts.
    if (callback)
    {
        onChange_ = new ChangeCallback(std::move(callback));
        ownsCallback_ = true;
    }
}

DSPParameter::~DSPParameter()
{
    if (ownsDescriptor_) delete descriptor_;
    if (ownsCallback_) delete onChange_;
}

void DSPParameter::shareChangeCallback(const ChangeCallback& callback)
{
    if (ownsCallback_) delete onChange_;
    onChange_ = &callback;
    ownsCallback_ = false;
}

// Copy on first write: the setters go through here, so changing one parameter never alters others
// that share its descriptor. Later calls return the same private copy.
ParameterDescriptor& DSPParameter::ownDescriptor()
{
    if (!ownsDescriptor_)
    {
        descriptor_ = new ParameterDescriptor(*descriptor_);
        ownsDescriptor_ = true;
    }
    // Casting const away is valid because ownsDescriptor_ is set only above, where the object was
    // created non-const.
    return const_cast<ParameterDescriptor&>(*descriptor_);
}

// Whatever setIdentity, setRange, setFlags or setValueTexts stored before is dropped with the
// private descriptor, so those calls belong after this one. The value is reset to the shared
// default, without running the callback.
void DSPParameter::useDescriptor(const ParameterDescriptor& shared)
{
    if (ownsDescriptor_) delete descriptor_;
    descriptor_ = &shared;
    ownsDescriptor_ = false;
    value_.store(shared.defaultValue, std::memory_order_relaxed);
}

namespace
{
/** A host's value as a value of the parameter: clamped to 0..1, with -0 as 0; NaN keeps the
    current value. */
float hostValue(float v, float current)
{
    // NaN has to be caught before the clamp, whose comparisons are all false for NaN and would let
    // it through.
    if (std::isnan(v)) return current;
    return std::clamp(v, 0.0f, 1.0f) + 0.0f;
}
} // namespace

void DSPParameter::setValue(float v)
{
    v = hostValue(v, getValue());
    // The comparison uses the clamped value: sending 1.2 while the parameter is at 1 changes
    // nothing and runs no callback. NaN ends here too, since it was replaced by the current value.
    if (v == getValue()) return;
    value_.store(v, std::memory_order_relaxed);
    runChangeCallback();
}

void DSPParameter::setValueAndNotify(float v)
{
    value_.store(hostValue(v, getValue()), std::memory_order_relaxed);
    runChangeCallback();
}

// The value is stored as given, without the clamping that host values get. A parameter without an
// owner keeps the value but has nobody to mark it for.
void DSPParameter::setValueFromEngine(float v)
{
    if (v == getValue()) return;
    value_.store(v, std::memory_order_relaxed);
    if (owner_ != nullptr) owner_->markParameterChanged(*this);
}

void DSPParameter::runChangeCallback()
{
    // The second test covers a shared callback that is an empty std::function, since calling one
    // throws. The callback runs on the caller's own thread, before the setter returns.
    if (onChange_ != nullptr && *onChange_) (*onChange_)(this);
}

juce::String DSPParameter::getName(int maximumStringLength) const
{
    return getFullName().substring(0, std::max(0, maximumStringLength));
}

int DSPParameter::getNumSteps() const
{
    const int steps = getStepCount();
    // Only counts of 1..999 are reported as discrete steps; 0 or 1000, for example, is presented
    // to the host as continuous.
    return steps >= 1 && steps <= 999 ? steps : kContinuousSteps;
}

juce::String DSPParameter::getText(float v, int maximumStringLength) const
{
    return cut(getTextForValue(v), maximumStringLength);
}

// Finds the first entry equal to the text, ignoring case, or equal as an integer, so "+5" finds
// "05". The entry's place becomes the value: the third of five gives 2/4 = 0.5, and a single entry
// gives 0. Text that matches nothing returns the current value, so an unknown entry leaves the
// parameter where it is.
float DSPParameter::getValueForText(const juce::String& text) const
{
    const auto& list = getValueTexts();
    const juce::String wanted = text.toLowerCase();
    const bool wantedIsNumber = isIntegerText(wanted);
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
    {
        const juce::String entry = juce::String::fromUTF8(list[i].text.c_str()).toLowerCase();
        const bool match = entry == wanted || (wantedIsNumber && isIntegerText(entry) &&
                                               entry.getIntValue() == wanted.getIntValue());
        if (match) return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    }
    return getValue();
}

float DSPParameter::getPlainValue() const
{
    return convertFrom0to1(getValue());
}

float DSPParameter::convertTo0to1(float plain) const
{
    return descriptor_->convertTo0to1(plain);
}

float DSPParameter::getMeterLevel(int) const
{
    return -1.0f;
}

juce::String DSPParameter::getTextForValue(float v) const
{
    const auto& list = getValueTexts();
    if (!list.empty() && std::isfinite(v))
    {
        // Adding 0.5 before truncation rounds to the nearest step: with 5 steps, 0.5 gives 4 * 0.5
        // + 0.5 = 2.5, so entry 2. The bounds are tested before the cast, and a step beyond the
        // end of a short list falls through to the numeric text.
        const double position = static_cast<double>(getStepCount() - 1) * v + 0.5;
        if (position >= 0.0 && position < static_cast<double>(list.size()))
            return juce::String::fromUTF8(list[static_cast<size_t>(position)].text.c_str());
    }
    const ParameterDescriptor& d = *descriptor_;
    const double plain = static_cast<double>(d.minValue) + static_cast<double>(d.maxValue - d.minValue) * v;
    juce::String text(formatFixed(plain, 2));
    if (d.label.isNotEmpty()) text << " " << d.label;
    return text;
}

juce::String DSPParameter::getCurrentValueText() const
{
    return getTextForValue(getValue());
}

int DSPParameter::getProcessorIndex() const
{
    // JUCE reports -1 until the parameter has been added to a processor, so one that no host is
    // given falls back to its registered key.
    const int hostIndex = getParameterIndex();
    if (hostIndex >= 0) return hostIndex;
    return processorKey_.load(std::memory_order_relaxed);
}

void DSPParameter::setIdentity(const juce::String& id, const juce::String& name, const juce::String& label)
{
    ParameterDescriptor& d = ownDescriptor();
    d.id = id;
    d.name = name;
    d.label = label;
}

// Also moves the current value to the new default, so a value to be restored has to be set
// afterwards.
void DSPParameter::setRange(float minValue, float maxValue, int stepCount, float defaultPlain)
{
    ParameterDescriptor& d = ownDescriptor();
    d.setRange(minValue, maxValue, stepCount, defaultPlain);
    value_.store(d.defaultValue, std::memory_order_relaxed);
}

void DSPParameter::setFlags(int flags, bool automatable)
{
    ParameterDescriptor& d = ownDescriptor();
    d.flags = flags;
    d.automatable = automatable;
}

void DSPParameter::setValueTexts(std::vector<ParameterValueText> texts)
{
    ownDescriptor().setValueTexts(std::move(texts));
}

const std::vector<ParameterValueText>& DSPParameter::storedValueTexts() const
{
    // The static empty list lets callers hold a reference even when no texts exist.
    static const std::vector<ParameterValueText> none;
    const auto* texts = descriptor_->getValueTexts();
    return texts != nullptr ? *texts : none;
}

// ---------------------------------------------------------------------------------------
// DSPParameterVortan

DSPParameterVortan::DSPParameterVortan(VortanPluginAudioProcessor* owner, ChangeCallback callback)
    : DSPParameter(owner, std::move(callback))
{
}

VortanPluginAudioProcessor* DSPParameterVortan::processor() const
{
    // The downcast is sound because the constructor accepts only this processor type as owner.
    return static_cast<VortanPluginAudioProcessor*>(getOwner());
}

// Rounds to the nearest whole unit above the minimum: for -64..63 the range is 127, and 0.5 gives
// 63.5 + 0.5 = 64 steps, so plain 0. Values too large are caught before the cast to int, NaN
// counts as 0, and a reversed range yields the minimum.
float DSPParameterVortan::getPlainValue() const
{
    const int range = static_cast<int>(getMaxValue() - getMinValue());
    float v = getValue();
    if (std::isnan(v)) v = 0.0f;
    const double scaled = static_cast<double>(range) * v + 0.5;
    int step = 0;
    if (scaled >= static_cast<double>(range))
        step = range;
    else if (scaled > 0.0)
        step = static_cast<int>(scaled);
    step = std::clamp(step, 0, std::max(0, range));
    return getMinValue() + static_cast<float>(step);
}

float DSPParameterVortan::refreshValue()
{
    // Processor-side parameters and those without an engine index have nothing to read, so their
    // stored value stands.
    if (processorSide_ || processor() == nullptr || getEngineIndex() < 0) return getValue();
    VortanLibrary& engine = processor()->getEngine();
    const auto index = static_cast<uint64_t>(getEngineIndex());
    int engineValue = 0;
    switch (space_)
    {
    case ParameterSpace::Combination:
        engineValue = engine.getCombinationParameter(index);
        break;
    case ParameterSpace::Program:
        engineValue = engine.getProgramParameter(index);
        break;
    case ParameterSpace::Global:
        engineValue = engine.getGlobalParameter(getEngineIndex());
        break;
    default:
        return getValue();
    }
    // Stored without callback or change mark, so refreshing neither writes to the engine nor
    // notifies the editor.
    storeValue(convertTo0to1(static_cast<float>(engineValue)));
    return getValue();
}

void DSPParameterVortan::setEffectColumn(int typeIndex, int column)
{
    if (!effectColumn_) effectColumn_ = std::make_unique<EffectColumn>();
    effectColumn_->typeIndex = typeIndex;
    effectColumn_->column = column;
}

// Dereferences both the effect column and the processor unchecked; callers test for them first.
int DSPParameterVortan::readEffectType() const
{
    VortanLibrary& engine = processor()->getEngine();
    const auto index = static_cast<uint64_t>(effectColumn_->typeIndex);
    return space_ == ParameterSpace::Program ? engine.getProgramParameter(index)
                                             : engine.getCombinationParameter(index);
}

std::string DSPParameterVortan::effectColumnText(int type, int value) const
{
    // A negative type is raised to 0 because converting it to size_t would produce a huge index.
    const auto effectType = static_cast<size_t>(std::max(type, 0));
    const auto column = static_cast<size_t>(effectColumn_->column);
    if (effectColumn_->column >= engine_adapter::getEffectParamCount(type)) return "N/A";
    const ValueRange own = VortanLibrary::getEffectColumnRange(effectType, column);
    // std::clamp requires its lower bound not to exceed the upper one; taking the smaller of the
    // two ends keeps the call defined even when the column's range is reversed.
    return VortanLibrary::getEffectColumnValueText(effectType, column,
                                                   std::clamp(value, std::min(own.min, own.max), own.max));
}

juce::String DSPParameterVortan::getTextForValue(float v) const
{
    if (!isEffectColumn() || processor() == nullptr || !std::isfinite(v))
        return DSPParameter::getTextForValue(v);
    // The step is looked up directly, so showing one value does not build the whole list. With a
    // minimum of 0 and 128 steps, 0.5 gives 63.5 + 0.5 = value 64.
    const double position = static_cast<double>(getStepCount() - 1) * std::clamp(v, 0.0f, 1.0f) + 0.5;
    const int value = static_cast<int>(getMinValue()) + static_cast<int>(position);
    return juce::String::fromUTF8(effectColumnText(readEffectType(), value).c_str());
}

const std::vector<ParameterValueText>& DSPParameterVortan::effectColumnTexts() const
{
    EffectColumn& c = *effectColumn_;
    const int type = readEffectType();
    const std::vector<ParameterValueText>* shown = c.textsShown.load(std::memory_order_acquire);
    if (shown != nullptr && c.textsType.load(std::memory_order_acquire) == type) return *shown;

    std::lock_guard<std::mutex> lock(c.textsMutex);
    // Checked again under the lock, because another thread may have built the list for this type
    // while this one waited.
    shown = c.textsShown.load(std::memory_order_relaxed);
    if (shown != nullptr && c.textsType.load(std::memory_order_relaxed) == type) return *shown;

    // One text per value of the column's own range, then one entry per value of the
    // parameter's range.
    const auto effectType = static_cast<size_t>(std::max(type, 0));
    const ValueRange own = VortanLibrary::getEffectColumnRange(effectType, static_cast<size_t>(c.column));
    const bool exists = c.column < engine_adapter::getEffectParamCount(type) && own.min <= own.max;
    std::vector<std::string> ownTexts;
    if (exists)
        for (int v = own.min; v <= own.max; ++v) ownTexts.push_back(effectColumnText(type, v));

    // Picks the list that is not being shown, so the published one stays intact while the new one
    // is filled; the first build uses the first list.
    std::vector<ParameterValueText>& fresh = c.texts[shown == &c.texts[0] ? 1 : 0];
    fresh.clear();
    const int lo = static_cast<int>(getMinValue());
    const int hi = static_cast<int>(getMaxValue());
    fresh.reserve(static_cast<size_t>(std::max(0, hi - lo + 1)));
    // The parameter's range can be wider than the column's, so values outside it repeat the
    // nearest end. With a column range of 0..10 and a parameter range of 0..127, value 50 takes
    // the text at index 10.
    for (int v = lo; v <= hi; ++v)
        fresh.push_back({exists ? ownTexts[static_cast<size_t>(std::clamp(v, own.min, own.max) - own.min)]
                                : std::string("N/A"),
                         true});
    c.textsType.store(type, std::memory_order_release);
    // The release store pairs with the acquire load at the top: a thread that sees this pointer
    // also sees the finished list.
    c.textsShown.store(&fresh, std::memory_order_release);
    return fresh;
}

const std::vector<ParameterValueText>& DSPParameterVortan::getValueTexts() const
{
    // Effect columns must be handled first: their texts depend on the slot's current type, so they
    // may not end up in the descriptor shared by every processor.
    if (isEffectColumn() && processor() != nullptr) return effectColumnTexts();
    // Outside the effect columns an index's texts come from the registry alone: they are made
    // once, into the descriptor the index's parameters share in every processor.
    if (isEngineBound() && processor() != nullptr)
        return descriptor().fillValueTexts(
            [this](std::vector<ParameterValueText>& texts)
            {
                processor()->getEngine().getParameterValueList(static_cast<uint64_t>(getEngineIndex()),
                                                               space_, texts);
            });
    return storedValueTexts();
}

// Engine-bound parameters ask the engine for the text of the current plain value. The rest show a
// program name when their id calls for one, otherwise the stored text whose index is the plain
// value, or else the bare number.
juce::String DSPParameterVortan::getCurrentValueText() const
{
    VortanPluginAudioProcessor* const owner = processor();
    if (isEngineBound() && owner != nullptr)
        return juce::String::fromUTF8(owner->getEngine()
                                          .getParameterValueText(static_cast<uint64_t>(getEngineIndex()),
                                                                 space_, static_cast<int>(getPlainValue()))
                                          .c_str());
    const juce::String& id = getParameterIDRef();
    if (owner != nullptr && id == "prog_timbre_name") return owner->getCurrentProgramName();
    if (owner != nullptr && id.startsWith("combi_timbre") && id.endsWith("name") && id.length() > 12)
    {
        // The prefix is 12 characters long, so id[12] is the digit after it; ids count from 1 and
        // timbres from 0, so '3' gives timbre 2.
        const int timbre = static_cast<int>(id[12] - '0') - 1;
        return owner->getTimbreProgramName(timbre);
    }
    const int plain = static_cast<int>(getPlainValue());
    const auto& list = storedValueTexts();
    if (plain >= 0 && static_cast<size_t>(plain) < list.size())
        return juce::String::fromUTF8(list[static_cast<size_t>(plain)].text.c_str());
    return juce::String(plain);
}

int DSPParameterVortan::getTimbreIndex() const
{
    if (space_ != ParameterSpace::Combination) return -1;
    const int index = getEngineIndex();
    for (int t = 0; t < 8; ++t)
    {
        const int first = kTimbreBlockFirst + kTimbreBlockSize * t;
        if (index >= first && index < first + kTimbreBlockSize) return t;
    }
    return -1;
}

// Both groups of 14 indexes lie below the first timbre block, so a parameter with an arpeggiator
// index never has a timbre index.
int DSPParameterVortan::getArpeggiatorIndex() const
{
    if (space_ != ParameterSpace::Combination) return -1;
    const int index = getEngineIndex();
    if (index >= 84 && index <= 97) return 0;
    if (index >= 98 && index <= 111) return 1;
    return -1;
}

SampleSlot DSPParameterVortan::getSampleSlot() const
{
    SampleSlot slot;
    int index = getEngineIndex();
    if (space_ == ParameterSpace::Combination)
    {
        slot.timbre = getTimbreIndex();
        // Making the index relative to its timbre block lets the ranges below serve programs and
        // combinations alike. Combination index 6409 is in timbre 1 and becomes 6409 - 6092 = 317,
        // which is oscillator 1, offset 6, zone 1.
        if (slot.timbre >= 0) index -= kTimbreBlockFirst + kTimbreBlockSize * slot.timbre;
    }
    if (index >= 135 && index <= 310)
        slot.oscillator = 0;
    else if (index >= 311 && index <= 486)
        slot.oscillator = 1;
    if (slot.oscillator >= 0)
    {
        // Each oscillator spans 176 indexes, of which only the first ten select a zone, five each;
        // the others leave zone at -1.
        const int r = index - (slot.oscillator == 0 ? 135 : 311);
        if (r >= 0 && r <= 4)
            slot.zone = 0;
        else if (r >= 5 && r <= 9)
            slot.zone = 1;
    }
    return slot;
}

// ---------------------------------------------------------------------------------------
// MeterParameter

MeterParameter::MeterParameter() : DSPParameter(nullptr, [](DSPParameter*) {}) {}

float MeterParameter::getMeterLevel(int channel) const
{
    // Any channel other than 0 reads the right level. The two levels are separate atomics, so a
    // reader may briefly pair a new left level with the previous right one.
    return channel == 0 ? leftLevel_.load(std::memory_order_relaxed)
                        : rightLevel_.load(std::memory_order_relaxed);
}

} // namespace zorv::vortan
