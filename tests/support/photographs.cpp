/*
 * Loads each photograph on the first call for it and keeps it, so later calls return the same
 * picture.
 */
#include "support/photographs.h"

namespace zel::test {

const photo::Picture& Astronaut() {
    static const auto picture = photo::Load("/usr/lib/python3/dist-packages/imageio/resources/images/astronaut.png");
    return picture;
}

const photo::Picture& GraceHopper() {
    static const auto picture = photo::Load("/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg");
    return picture;
}

}  // namespace zel::test
