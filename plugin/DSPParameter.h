#pragma once

// Host-side parameters: every value a host, the editor or a saved document can see or change.
// A parameter keeps its value normalised to 0..1 and converts it to and from engine units.

#include "engine/params/ParameterCache.h"
#include "engine/params/ParameterMemory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace zorv::vortan
{

class PluginProcessorBase;
class VortanPluginAudioProcessor;

/** makeParameterID of the engine, as a juce::String read as UTF-8. */
juce::String makeParameterIDString(const juce::String& displayName);

class DSPParameter;

/** What a parameter is, as hosts and the editor see it: its id, name and unit, its plain range
    and default, its flags and its value texts. Every parameter of an engine index shares the
    one descriptor made for that index in the process; a parameter whose creator sets these
    itself keeps a descriptor of its own. */
struct ParameterDescriptor
{
    juce::String id;
    juce::String name;
    juce::String label;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    int stepCount = 1;
    float defaultPlainValue = 0.0f;
    float defaultValue = 0.0f; // normalised
    int flags = 7;
    bool automatable = false;
    bool inverted = false;

    ParameterDescriptor() = default;
    /** The fields and a copy of the value texts. */
    ParameterDescriptor(const ParameterDescriptor& other);
    ParameterDescriptor& operator=(const ParameterDescriptor&) = delete;
    ~ParameterDescriptor();

    /** Plain range, number of steps and plain default; the normalised default follows. */
    void setRange(float minimum, float maximum, int steps, float defaultPlain);
    float convertTo0to1(float plain) const
    {
        return maxValue > minValue ? (plain - minValue) / (maxValue - minValue) : 0.0f;
    }

    /** The value texts, null while nobody has set or filled them. */
    const std::vector<ParameterValueText>* getValueTexts() const
    {
        return valueTexts_.load(std::memory_order_acquire);
    }
    /** Sets the value texts (the creator, before anyone reads them). */
    void setValueTexts(std::vector<ParameterValueText> texts);
    /** The value texts, made by fill(list) first when there are none; from any thread, and
        every caller gets the same list. */
    template <typename Fill> const std::vector<ParameterValueText>& fillValueTexts(Fill&& fill) const
    {
        if (const auto* texts = getValueTexts()) return *texts;
        auto made = std::make_unique<std::vector<ParameterValueText>>();
        fill(*made);
        const std::vector<ParameterValueText>* expected = nullptr;
        if (valueTexts_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
            return *made.release();
        return *expected;
    }

private:
    mutable std::atomic<const std::vector<ParameterValueText>*> valueTexts_{nullptr};
};

/** One host-side parameter. Values are atomic: hosts, the editor and the audio thread may
    read and write them at once. Tens of thousands exist in each processor, so an object holds
    only what differs between them: its value, its keys, its owner and pointers to the
    descriptor and the change callback it shares with its kind. */
class DSPParameter : public juce::HostedAudioProcessorParameter
{
public:
    using ChangeCallback = std::function<void(DSPParameter*)>;

    /** Flag bits. */
    static constexpr int kFlagHost = 1;
    static constexpr int kFlagStateMask = 6;

    DSPParameter(PluginProcessorBase* owner, ChangeCallback callback);
    ~DSPParameter() override;
    DSPParameter(const DSPParameter&) = delete;
    DSPParameter& operator=(const DSPParameter&) = delete;

    // juce::AudioProcessorParameter ---------------------------------------------------
    float getValue() const override { return value_.load(std::memory_order_relaxed); }
    /** Stores v and runs the change callback, unless v equals the current value. */
    void setValue(float v) override;
    float getDefaultValue() const override { return descriptor_->defaultValue; }
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override { return descriptor_->label; }
    int getNumSteps() const override;
    juce::String getText(float v, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
    bool isAutomatable() const override { return descriptor_->automatable; }
    juce::String getParameterID() const override { return descriptor_->id; }

    // Own operations ---------------------------------------------------------------
    virtual float refreshValue() { return getValue(); }
    virtual float getPlainValue() const;
    virtual float convertTo0to1(float plain) const;
    /** The plain value of a normalised one, along the parameter's range. */
    float convertFrom0to1(float normalised) const
    {
        return descriptor_->minValue + (descriptor_->maxValue - descriptor_->minValue) * normalised;
    }
    virtual float getMeterLevel(int channel) const;
    virtual juce::String getTextForValue(float v) const;
    virtual juce::String getCurrentValueText() const;
    virtual const std::vector<ParameterValueText>& getValueTexts() const { return storedValueTexts(); }
    virtual juce::String getStepName() const { return {}; }

    /** Stores v and runs the change callback, always. */
    void setValueAndNotify(float v);
    /** Stores a value the engine already holds and marks the parameter changed for the
        editor; the change callback does not run. */
    void setValueFromEngine(float v);
    /** Stores a value without callback and without change mark. */
    void storeValue(float v) { value_.store(v, std::memory_order_relaxed); }
    /** Runs the change callback with the current value. */
    void runChangeCallback();

    // Accessors --------------------------------------------------------------------
    const juce::String& getParameterIDRef() const { return descriptor_->id; }
    const juce::String& getFullName() const { return descriptor_->name; }
    const juce::String& getUnitLabel() const { return descriptor_->label; }
    int getEngineIndex() const { return engineIndex_; }
    float getMinValue() const { return descriptor_->minValue; }
    float getMaxValue() const { return descriptor_->maxValue; }
    float getDefaultPlainValue() const { return descriptor_->defaultPlainValue; }
    int getStepCount() const { return descriptor_->stepCount; }
    int getFlags() const { return descriptor_->flags; }
    bool isInverted() const { return descriptor_->inverted; }
    bool isStored() const { return (descriptor_->flags & kFlagStateMask) != 0; }
    PluginProcessorBase* getOwner() const { return owner_; }
    /** The key in the owning processor's parameter map: the host index for a host
        parameter, else the key it got when it was registered; -1 when it has neither. */
    int getProcessorIndex() const;

    // Set by the creator before the parameter is registered ------------------------------
    /** A callback made once for many parameters, in place of the one given at construction;
        the creator keeps it as long as the parameter lives. */
    void shareChangeCallback(const ChangeCallback& callback);
    /** A descriptor that outlives the parameter, shared with others; the current value
        becomes its default. */
    void useDescriptor(const ParameterDescriptor& shared);
    void setIdentity(const juce::String& id, const juce::String& name, const juce::String& label = {});
    void setEngineIndex(int index) { engineIndex_ = index; }
    /** Plain range, number of steps and plain default; the normalised default and the
        current value follow. */
    void setRange(float minValue, float maxValue, int stepCount, float defaultPlain);
    void setFlags(int flags, bool automatable);
    void setInverted(bool inverted) { ownDescriptor().inverted = inverted; }
    void setValueTexts(std::vector<ParameterValueText> texts);
    void setProcessorKey(int key) { processorKey_.store(key, std::memory_order_relaxed); }

    /** Made in a ParameterBlock, which destroys it: its owner does not delete it. */
    bool isHeldInBlock() const { return heldInBlock_; }

protected:
    /** The list the creator set, or an engine-bound subclass filled; empty when none. */
    const std::vector<ParameterValueText>& storedValueTexts() const;
    const ParameterDescriptor& descriptor() const { return *descriptor_; }

private:
    template <typename P> friend class ParameterBlock;
    /** The descriptor this parameter may change: a copy of the shared one on first use. */
    ParameterDescriptor& ownDescriptor();

    const ParameterDescriptor* descriptor_;
    const ChangeCallback* onChange_ = nullptr;
    PluginProcessorBase* owner_ = nullptr;
    int engineIndex_ = -4711;
    std::atomic<float> value_{0.0f};
    std::atomic<int> processorKey_{-1};
    // One byte of flags: a subclass's own small members fill the rest of the last word.
    bool ownsDescriptor_ : 1 = false;
    bool ownsCallback_ : 1 = false;
    bool heldInBlock_ : 1 = false;
};

/** Parameters of one class made side by side in one allocation, for the tens of thousands
    a processor holds that no host is given (a host deletes those it is given one by one).
    It destroys them, last made first, when it goes. */
template <typename P> class ParameterBlock
{
public:
    explicit ParameterBlock(size_t capacity)
        : storage_(static_cast<P*>(::operator new(capacity * sizeof(P), std::align_val_t{alignof(P)}))),
          capacity_(capacity)
    {
    }
    ~ParameterBlock()
    {
        while (count_ > 0) storage_[--count_].~P();
        ::operator delete(storage_, std::align_val_t{alignof(P)});
    }
    ParameterBlock(const ParameterBlock&) = delete;
    ParameterBlock& operator=(const ParameterBlock&) = delete;

    /** A new parameter in the block; nullptr when the block is full. */
    template <typename... Args> P* make(Args&&... args)
    {
        if (count_ == capacity_) return nullptr;
        P* parameter = new (storage_ + count_) P(std::forward<Args>(args)...);
        ++count_;
        parameter->heldInBlock_ = true;
        return parameter;
    }

private:
    P* storage_;
    size_t capacity_;
    size_t count_ = 0;
};

/** Where a sample-selecting parameter sits: zone 0 high / 1 low multisample, oscillator 0..1,
    timbre 0..7; -1 each when not found. */
struct SampleSlot
{
    int zone = -1;
    int oscillator = -1;
    int timbre = -1;
};

/** A parameter bound to an engine parameter of one space, or held by the processor itself. */
class DSPParameterVortan : public DSPParameter
{
public:
    DSPParameterVortan(VortanPluginAudioProcessor* owner, ChangeCallback callback);

    float refreshValue() override;
    /** Always a whole number of engine units. */
    float getPlainValue() const override;
    juce::String getCurrentValueText() const override;
    /** Engine-bound: filled from the engine once, on the first request, thread-safely; an
        effect column's follow its slot's current type. */
    const std::vector<ParameterValueText>& getValueTexts() const override;
    /** An effect column's text is looked up for the one value, without the list. */
    juce::String getTextForValue(float v) const override;

    /** Marks an effect column: `typeIndex` is the engine index of its slot's effect type (same
        space), `column` 0..24. Its value texts then follow the slot's current type. */
    void setEffectColumn(int typeIndex, int column);
    bool isEffectColumn() const { return effectColumn_ != nullptr; }

    ParameterSpace getSpace() const { return space_; }
    void setSpace(ParameterSpace space) { space_ = space; }
    bool isProcessorSide() const { return processorSide_; }
    void setProcessorSide(bool processorSide) { processorSide_ = processorSide; }
    bool isEngineBound() const { return !processorSide_ && getEngineIndex() >= 0; }

    /** Combination timbre 0..7 whose program block holds the engine index, else -1. */
    int getTimbreIndex() const;
    /** 0 for combination indexes 84..97, 1 for 98..111, else -1. */
    int getArpeggiatorIndex() const;
    SampleSlot getSampleSlot() const;

private:
    /** The owner as the processor it is (nullptr when there is none). */
    VortanPluginAudioProcessor* processor() const;

    ParameterSpace space_ = ParameterSpace::Combination;
    bool processorSide_ = false;

    /** An effect column's texts, made for the type its slot had when they were asked for and
        made again, on use, once the type has changed. A new list is written into the generation
        not in use and then published, under the column's own lock, so a reader on another
        thread always gets a whole list of the same length. */
    const std::vector<ParameterValueText>& effectColumnTexts() const;
    int readEffectType() const;
    /** The text of a value of the column under a type, as the engine shows it: values outside
        the column's range show its nearest end, a column the type lacks shows "N/A". */
    std::string effectColumnText(int type, int value) const;
    /** What only an effect column keeps (a few hundred of the tens of thousands). */
    struct EffectColumn
    {
        int typeIndex = -1;
        int column = -1;
        std::mutex textsMutex;
        std::array<std::vector<ParameterValueText>, 2> texts;
        std::atomic<const std::vector<ParameterValueText>*> textsShown{nullptr};
        std::atomic<int> textsType{-1};
    };
    std::unique_ptr<EffectColumn> effectColumn_;
};

// Some 52,000 of them in every processor: 96 bytes of the framework's base, 48 of ours.
static_assert(sizeof(DSPParameterVortan) <= 144, "a member more costs every processor megabytes");

/** A level meter: a left and a right level beside its value. */
class MeterParameter : public DSPParameter
{
public:
    MeterParameter();

    float getMeterLevel(int channel) const override;
    void setLevels(float left, float right)
    {
        leftLevel_.store(left, std::memory_order_relaxed);
        rightLevel_.store(right, std::memory_order_relaxed);
    }

private:
    std::atomic<float> leftLevel_{-1.0f};
    std::atomic<float> rightLevel_{-1.0f};
};

} // namespace zorv::vortan
