// The tuning document that we ship, data/tuning.xml.
#pragma once

#include <string>
#include <string_view>

#include "common/tuning.h"

namespace zel::test {

const std::string& TuningXml();

// The document as the engine reads it.
const ZelTuningInterface& Tuning();

// `xml` with another text for the first key of this name.
std::string WithKey(std::string xml, std::string_view key, std::string_view value);

}  // namespace zel::test
