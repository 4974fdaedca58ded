// libFuzzer's two entry points, shared by every target (see FuzzHarness.h).

#include "fuzz/FuzzHarness.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace zorv::vortan::fuzz;
    setenv("HOME", homeFolder().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zorv::vortan::fuzz::fuzzOne({data, size});
    return 0;
}
