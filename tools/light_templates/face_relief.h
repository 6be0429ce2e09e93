// A face as a height field over the spotlight's reference points. Lengths are in template pixels.
#pragma once

namespace zel::cpudraw {

struct FaceRelief {
    double depth;       // Of the whole face, from its outline to its front.
    double squareness;  // 2 is round in section; more is flatter in front and steeper at the sides.
    double nose;        // How far each feature stands out, or sinks in.
    double brows;
    double cheekbones;
    double hollows;
    double chin;

    double HeightAt(double x, double y) const;
};

// 1 on the nose's ridge, falling to 0 beside it.
double NoseRidgeAt(double x, double y);

// 1 over the skin, falling smoothly to 0 at the outline and the hairline, and over the eyes, which light would wash
// out.
double FaceCoverageAt(double x, double y);

}  // namespace zel::cpudraw
