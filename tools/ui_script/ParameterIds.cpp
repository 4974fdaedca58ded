// vortan_parameter_ids <output file>: writes every parameter id the processor registers, one a
// line, for the script generator's checks. Linked with the parameter code only: the JUCE
// target embeds the script this list helps to make.

#include "engine/params/ProcessorParameterNames.h"

#include <cstdio>
#include <fstream>
#include <set>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vortan_parameter_ids <output file>\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    std::set<std::string> written;
    for (const std::string& id : zorv::vortan::processor_parameters::allParameterIDs())
        if (written.insert(id).second) out << id << '\n';
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "vortan_parameter_ids: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
