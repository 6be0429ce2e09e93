// The colour effects, as the tables that the tuning document and the colour filter library hold.
#pragma once

#include "common/tuning.h"

namespace looks {

// `effect` lies in 0..21.
zel::ColorTable TableOf(int effect);

}  // namespace looks
