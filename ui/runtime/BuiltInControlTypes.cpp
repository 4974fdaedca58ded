// The one list of the control types and look-and-feel styles a build contains. Each control
// family adds its entries here, next to the others, so no type depends on a static registrar
// surviving the link.

#include "ui/runtime/ControlTypeRegistry.h"

namespace zorv::vortan
{

void registerBuiltInControlTypes()
{
    // No built-in control type exists yet; the families enter theirs here as they arrive.
}

} // namespace zorv::vortan
