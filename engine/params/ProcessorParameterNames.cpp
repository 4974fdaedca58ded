/*
 * Builds the display names and ids of the processor's parameters and lists all the ids in one
 * fixed order. The list calls the same small builders that give out single names, so a changed
 * name reaches both. Engine parameters take their names from the registry, while the others are
 * spelled here. Ids come about in three ways: as literals, through makeParameterID, or through
 * meterID for the meters.
 */
#include "engine/params/ProcessorParameterNames.h"

#include "engine/params/ParameterId.h"
#include "engine/params/ParameterRegistry.h"

namespace zorv::vortan::processor_parameters
{

// Any space other than Program and Combination gets the Global prefixes.
NamedParameter engineParameter(ParameterSpace space, std::string_view registryName)
{
    const char* name = space == ParameterSpace::Program       ? "Prog "
                       : space == ParameterSpace::Combination ? "Combi "
                                                              : "Global ";
    const char* idHead = space == ParameterSpace::Program       ? "prog_"
                         : space == ParameterSpace::Combination ? "combi_"
                                                                : "global_";
    const std::string tail(registryName);
    return {name + tail, makeParameterID(idHead + tail)};
}

// Works byte by byte and folds only A to Z, so the result does not depend on the locale: "Meter
// Combi Timbre3" becomes "meter_combi_timbre3".
std::string meterID(std::string_view displayName)
{
    std::string id;
    for (char c : displayName)
    {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        id.push_back(c == ' ' || c == ':' ? '_' : c);
    }
    return id;
}

NamedParameter mode()
{
    return {"Mode", "mode"};
}

// Zero and negative numbers mean the program; there is no upper check, so the caller keeps to 1 ..
// 8 for timbres.
NamedParameter timbreName(int timbre)
{
    if (timbre <= 0) return {"Prog Timbre Name", "prog_timbre_name"};
    const std::string n = std::to_string(timbre);
    return {"Combi Timbre" + n + " Name", "combi_timbre" + n + "_name"};
}

NamedParameter masterVolume()
{
    return {"Master Volume", "master_volume"};
}

NamedParameter outputType()
{
    return {"Output Type", makeParameterID("Output Type")};
}

NamedParameter drumKitEditKey(int timbre)
{
    const std::string name = timbre <= 0 ? std::string("prog drumkit edit key")
                                         : "combi timbre " + std::to_string(timbre) + " drumkit edit key";
    return {name, makeParameterID(name)};
}

std::string timbreMeterName(int timbre)
{
    return timbre <= 0 ? std::string("Meter Prog") : "Meter Combi Timbre" + std::to_string(timbre);
}

std::string masterMeterName()
{
    return "Meter Master";
}

// The order of the calls is the order of the result, so moving a line moves ids in the list.
std::vector<std::string> allParameterIDs()
{
    std::vector<std::string> ids;
    auto engineSpace = [&ids](ParameterSpace space, int count)
    {
        for (int i = 0; i < count; ++i)
            ids.push_back(engineParameter(space, ParameterRegistry::findInfo(static_cast<uint64_t>(i), space).name).id);
    };
    engineSpace(ParameterSpace::Program, kProgramParamCount);
    engineSpace(ParameterSpace::Combination, kCombinationParamCount);
    ids.push_back(mode().id);
    for (int t = 0; t <= 8; ++t) ids.push_back(timbreName(t).id);
    ids.push_back(masterVolume().id);
    ids.push_back(outputType().id);
    // Here the program comes last: t % 9 runs 1 .. 8 and then 0, unlike the timbre names and
    // meters, which start with 0.
    for (int t = 1; t <= 9; ++t) ids.push_back(drumKitEditKey(t % 9).id);
    engineSpace(ParameterSpace::Global, kGlobalParamCount);
    for (int t = 0; t <= 8; ++t) ids.push_back(meterID(timbreMeterName(t)));
    ids.push_back(meterID(masterMeterName()));
    return ids;
}

} // namespace zorv::vortan::processor_parameters
