// The real photographs that the tests use. They come with Debian packages.
#pragma once

#include "photo/picture.h"

namespace zel::test {

// 512 x 512: a smiling woman, eyes near (204, 101) and (247, 103).
const photo::Picture& Astronaut();

// 512 x 600: an old woman with glasses and a cap, eyes near (222, 191) and (307, 186).
const photo::Picture& GraceHopper();

}  // namespace zel::test
