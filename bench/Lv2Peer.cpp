/*
 * Runs one LV2 plug-in in-process through lilv, in stereo blocks of a fixed size. The constructor
 * looks the plug-in up by URI, instantiates it with the host callbacks kept in Impl, gives its
 * ports buffers that Impl owns and activates it. Each run then fills the inputs, processes one
 * block and hands back what the worker produced. A failure in construction is kept as text, so the
 * error has to be read, and be empty, before running or reading the outputs.
 */
#include "bench/Lv2Peer.h"

#if VORTAN_BENCH_LV2

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zorv::vortan::bench
{

// Everything the plug-in holds pointers to: port buffers, option values and host callbacks. The
// callback structs carry `this` as their handle, so an Impl must stay at one address for as long
// as the instance lives.
struct Lv2Peer::Impl
{
    std::string error;
    LilvWorld* world = lilv_world_new();
    LilvInstance* instance = nullptr;
    const LV2_Worker_Interface* worker = nullptr;
    uint32_t block = 0;

    std::vector<std::string> uris; // URID n is uris[n - 1]
    std::vector<float> controls;
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float> silence;
    LV2_Atom_Sequence eventsIn{};
    static constexpr uint32_t kEventCapacity = 65536;
    std::vector<std::vector<uint8_t>> eventsOut;
    // URID of the Chunk atom type, mapped once in the constructor and written into each event
    // output before a run.
    LV2_URID chunkType = 0;
    // Replies of the in-line worker, handed back after the run that scheduled them.
    std::vector<std::vector<uint8_t>> replies;

    // The options pass the addresses of these values, not copies, so they are members rather than
    // constructor locals.
    int32_t minBlock = 1, maxBlock = 0, sequenceSize = static_cast<int32_t>(kEventCapacity);
    float sampleRate = 48000.0f;
    LV2_URID_Map map{this, &Impl::mapUri};
    LV2_URID_Unmap unmap{this, &Impl::unmapUri};
    LV2_Log_Log log{this, &Impl::logPrintf, &Impl::logVprintf};
    LV2_Worker_Schedule schedule{this, &Impl::scheduleWork};
    std::vector<LV2_Options_Option> options;

    ~Impl()
    {
        // Null when the constructor stopped early. A non-null instance has always been activated,
        // because nothing returns between the two steps. It goes before the world it came from.
        if (instance != nullptr)
        {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
        lilv_world_free(world);
    }

    // A linear search, then an append: the same URI always yields the same number, and numbering
    // starts at 1 because LV2 reserves 0 for "no URID". The option list maps first, so its first
    // key becomes 1 and the Int type 2; the second key becomes 3 and Int is found again as 2.
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& table = static_cast<Impl*>(handle)->uris;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i] == uri) return static_cast<LV2_URID>(i + 1);
        table.emplace_back(uri);
        return static_cast<LV2_URID>(table.size());
    }
    static const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        const auto& table = static_cast<Impl*>(handle)->uris;
        return urid >= 1 && urid <= table.size() ? table[urid - 1].c_str() : nullptr;
    }
    static int logVprintf(LV2_Log_Handle, LV2_URID, const char* format, va_list args)
    {
        return std::vfprintf(stderr, format, args);
    }
    static int logPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        const int written = logVprintf(handle, type, format, args);
        va_end(args);
        return written;
    }
    // Copies the bytes, as the worker's data need not outlive this call; they wait here until the
    // plug-in's run has returned.
    static LV2_Worker_Status reply(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<Impl*>(handle)->replies.emplace_back(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }
    // Does the work at once on the calling thread instead of a separate one, so its processor time
    // falls within the run that asked for it. Without a worker interface the request is refused.
    static LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
    {
        auto* self = static_cast<Impl*>(handle);
        if (self->worker == nullptr || self->worker->work == nullptr) return LV2_WORKER_ERR_UNKNOWN;
        return self->worker->work(lilv_instance_get_handle(self->instance), &Impl::reply, self, size, data);
    }

    LV2_Options_Option option(const char* key, const char* type, uint32_t size, const void* value)
    {
        return {LV2_OPTIONS_INSTANCE, 0, mapUri(this, key), size, mapUri(this, type), value};
    }
};

Lv2Peer::Lv2Peer(const std::string& uri, double rate, uint32_t block, const std::vector<Setting>& settings)
    : impl(std::make_unique<Impl>())
{
    Impl& m = *impl;
    m.block = block;
    m.maxBlock = static_cast<int32_t>(block);
    m.sampleRate = static_cast<float>(rate);
    lilv_world_load_all(m.world);
    LilvNode* uriNode = lilv_new_uri(m.world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(m.world), uriNode);
    lilv_node_free(uriNode);
    if (plugin == nullptr)
    {
        m.error = "not installed: " + uri;
        return;
    }

    // Minimum length is 1, while maximum and nominal are both the block size. The entry with zero
    // key and null value ends the list.
    m.options = {m.option(LV2_BUF_SIZE__minBlockLength, LV2_ATOM__Int, sizeof(int32_t), &m.minBlock),
                 m.option(LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, sizeof(int32_t), &m.maxBlock),
                 m.option(LV2_BUF_SIZE__nominalBlockLength, LV2_ATOM__Int, sizeof(int32_t), &m.maxBlock),
                 m.option(LV2_BUF_SIZE__sequenceSize, LV2_ATOM__Int, sizeof(int32_t), &m.sequenceSize),
                 m.option(LV2_PARAMETERS__sampleRate, LV2_ATOM__Float, sizeof(float), &m.sampleRate),
                 {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature mapFeature{LV2_URID__map, &m.map}, unmapFeature{LV2_URID__unmap, &m.unmap},
        optionsFeature{LV2_OPTIONS__options, m.options.data()},
        boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr},
        scheduleFeature{LV2_WORKER__schedule, &m.schedule}, logFeature{LV2_LOG__log, &m.log};
    const LV2_Feature* features[] = {&mapFeature,      &unmapFeature, &optionsFeature, &boundedFeature,
                                     &scheduleFeature, &logFeature,   nullptr};
    m.instance = lilv_plugin_instantiate(plugin, rate, features);
    if (m.instance == nullptr)
    {
        m.error = "cannot be instantiated: " + uri;
        return;
    }
    // Null for a plug-in without a worker; run then stops after processing.
    m.worker = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(m.instance, LV2_WORKER__interface));

    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> minimum(ports), maximum(ports);
    m.controls.resize(ports);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), m.controls.data());
    LilvNode* audioClass = lilv_new_uri(m.world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri(m.world, LV2_CORE__ControlPort);
    LilvNode* inputClass = lilv_new_uri(m.world, LV2_CORE__InputPort);
    LilvNode* cvClass = lilv_new_uri(m.world, LV2_CORE__CVPort);
    LilvNode* atomClass = lilv_new_uri(m.world, LV2_ATOM__AtomPort);
    m.silence.assign(block, 0.0f);
    m.eventsIn.atom.type = Impl::mapUri(&m, LV2_ATOM__Sequence);
    m.chunkType = Impl::mapUri(&m, LV2_ATOM__Chunk);
    // Every buffer is made before any port is connected: the vectors stay where they are.
    uint32_t audioIn = 0, audioOut = 0, atomOut = 0;
    // First pass: only counts the ports of each kind, to size the buffers.
    for (uint32_t i = 0; i < ports; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, audioClass)) ++(input ? audioIn : audioOut);
        if (lilv_port_is_a(plugin, port, atomClass) && !input) ++atomOut;
    }
    if (audioIn < 2 || audioOut < 2) m.error = "not a stereo plug-in: " + uri;
    m.inputs.assign(audioIn, std::vector<float>(block));
    m.outputs.assign(audioOut, std::vector<float>(block));
    m.eventsOut.assign(atomOut, std::vector<uint8_t>(sizeof(LV2_Atom_Sequence) + Impl::kEventCapacity));
    std::vector<bool> settingUsed(settings.size());
    // The counters start again as indices of the next free buffer in the second pass.
    audioIn = audioOut = atomOut = 0;
    for (uint32_t i = 0; i < ports; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        void* buffer = nullptr;
        if (lilv_port_is_a(plugin, port, controlClass))
        {
            // lilv gives NaN for a missing default or minimum, so the value falls back from
            // default to minimum to 0.
            if (std::isnan(m.controls[i])) m.controls[i] = std::isnan(minimum[i]) ? 0.0f : minimum[i];
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            // Only input controls match. If a symbol is listed twice, the later value wins and
            // both count as used.
            for (std::size_t s = 0; s < settings.size(); ++s)
                if (input && settings[s].first == symbol)
                {
                    m.controls[i] = settings[s].second;
                    settingUsed[s] = true;
                }
            buffer = &m.controls[i];
        }
        else if (lilv_port_is_a(plugin, port, audioClass))
            buffer = input ? m.inputs[audioIn++].data() : m.outputs[audioOut++].data();
        else if (lilv_port_is_a(plugin, port, cvClass))
            buffer = m.silence.data();
        else if (lilv_port_is_a(plugin, port, atomClass))
            buffer = input ? static_cast<void*>(&m.eventsIn) : m.eventsOut[atomOut++].data();
        lilv_instance_connect_port(m.instance, i, buffer);
    }
    for (LilvNode* node : {audioClass, controlClass, inputClass, cvClass, atomClass}) lilv_node_free(node);
    // A misspelt symbol becomes an error rather than a silent run at defaults; an earlier error is
    // kept.
    for (std::size_t s = 0; s < settings.size(); ++s)
        if (!settingUsed[s] && m.error.empty()) m.error = "no control " + settings[s].first + " in " + uri;
    lilv_instance_activate(m.instance);
}

Lv2Peer::~Lv2Peer() = default;

const std::string& Lv2Peer::error() const
{
    return impl->error;
}

void Lv2Peer::run(const float* left, const float* right)
{
    Impl& m = *impl;
    const std::size_t bytes = sizeof(float) * m.block;
    // The second input takes the right channel and all others the left: four inputs receive left,
    // right, left, left.
    for (std::size_t k = 0; k < m.inputs.size(); ++k)
        std::memcpy(m.inputs[k].data(), k == 1 ? right : left, bytes);
    // A body with no events after it: an empty sequence.
    m.eventsIn.atom.size = sizeof(LV2_Atom_Sequence_Body);
    // The plug-in overwrites this header with what it wrote, so the free space has to be announced
    // again before each run.
    for (auto& events : m.eventsOut)
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(events.data());
        sequence->atom.size = Impl::kEventCapacity;
        sequence->atom.type = m.chunkType;
    }
    lilv_instance_run(m.instance, m.block);
    if (m.worker == nullptr) return;
    LV2_Handle handle = lilv_instance_get_handle(m.instance);
    // Replies go back only after the run, in the order they were made, and before end_run.
    if (m.worker->work_response != nullptr)
        for (const auto& r : m.replies)
            m.worker->work_response(handle, static_cast<uint32_t>(r.size()), r.data());
    m.replies.clear();
    if (m.worker->end_run != nullptr) m.worker->end_run(handle);
}

// Points at the same buffer after every run; the next run overwrites it.
const float* Lv2Peer::outputLeft() const
{
    return impl->outputs[0].data();
}

const float* Lv2Peer::outputRight() const
{
    return impl->outputs[1].data();
}

} // namespace zorv::vortan::bench

#endif
