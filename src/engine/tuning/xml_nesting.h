// How deeply the elements of an XML text nest, found without parsing it.
#pragma once

namespace zel::engine {

// Whether some element of `text` lies more than `levels` elements deep, counted as the parser of xml_values.h counts
// them: nothing inside comments, character data, declarations, processing instructions or attribute values is an
// element. The count follows the parser up to the first fault in the text; the parser stops there in any case.
bool NestsDeeperThan(const char* text, int levels);

}  // namespace zel::engine
