#pragma once

// The names and ids of the parameters the processor registers, in one place: the processor
// creates its parameters from them, and the build-time tools that check the editor script read
// the same list, so the two cannot drift apart. Plain C++.

#include "engine/params/ParameterMemory.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv::vortan::processor_parameters
{

/** A display name and the id the script binds to. */
struct NamedParameter
{
    std::string name;
    std::string id;
};

/** An engine parameter's display name and id: "Prog " / "Combi " / "Global " before the
    registry's name, and the id folded from "prog_" / "combi_" / "global_" and that name. */
NamedParameter engineParameter(ParameterSpace space, std::string_view registryName);

/** The id of a meter's display name: lower case, blanks and ":" become "_". */
std::string meterID(std::string_view displayName);

/** The processor-side parameters; timbre 0 is the program, 1 .. 8 the combination timbres. */
NamedParameter mode();
NamedParameter timbreName(int timbre);
NamedParameter masterVolume();
NamedParameter outputType();
NamedParameter drumKitEditKey(int timbre);

/** The meters' display names; timbre 0 is the program, 1 .. 8 the timbres. */
std::string timbreMeterName(int timbre);
std::string masterMeterName();

/** Every id the processor registers, meters included, in registration order: program,
    combination, the processor-side parameters, global, then the meters. */
std::vector<std::string> allParameterIDs();

} // namespace zorv::vortan::processor_parameters
