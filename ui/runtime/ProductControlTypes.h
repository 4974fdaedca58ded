#pragma once

namespace zorv::vortan
{

/** Enters the product's own control types and the combo-box style in the registries. */
void registerProductControlTypes();

} // namespace zorv::vortan
