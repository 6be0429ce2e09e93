// What makes a video's frames harder than a photograph: blur from motion, dim light with its sensor noise, and a head
// that turns and looks down.
#pragma once

#include "corpus/affine.h"
#include "corpus/corpus.h"
#include "corpus/random.h"
#include "photo/picture.h"

namespace report {

// Each pixel averages the picture along the stretch `path` (pixels) that is centred on it.
photo::Picture BlurAlong(const photo::Picture& picture, corpus::Vector path);

// A quarter of the light, with the noise of a sensor that amplifies it.
photo::Picture DimWithNoise(const photo::Picture& picture, corpus::Random& random);

// A face with its photograph and labels squeezed: `across` of its width and `down` of its height. This stands for a
// head that turns sideways (by the angle whose cosine is `across`) and looks down (the same for `down`), as far as a
// flat picture can show it.
struct Foreshortened {
    corpus::Face face;
    photo::Picture photograph;
};
Foreshortened Foreshorten(const corpus::Face& face, const photo::Picture& photograph, float across, float down);

}  // namespace report
