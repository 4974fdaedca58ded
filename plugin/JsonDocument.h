#pragma once

// Reading JSON documents from outside (a host's state chunk, global.settings, preset and
// favourites files): every text passes the JSON guard before the framework's parser. Numbers
// taken from a document are range-checked by document_values.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace zorv::vortan::json_document
{

/** The object of a UTF-8 JSON text (trailing NULs ignored); void when the guard refuses the
    text, it does not parse, or it is not an object. */
juce::var parseObject(const void* data, std::size_t size);

/** The object of a JSON file; void when the file is missing, larger than the guard allows
    (it is then not read), refused, unparsable or not an object. */
juce::var readObjectFile(const juce::File& file);

} // namespace zorv::vortan::json_document
