#version 300 es
// Places a vertex and hands on COORDINATES (0 to 3) texture coordinates.
#include "placement.glsl"

#if COORDINATES >= 1
in vec2 aCoord1;
out vec2 vCoord1;
#endif
#if COORDINATES >= 2
in vec2 aCoord2;
out vec2 vCoord2;
#endif
#if COORDINATES >= 3
in vec2 aCoord3;
out vec2 vCoord3;
#endif

void main() {
    gl_Position = PlacedPosition();
#if COORDINATES >= 1
    vCoord1 = aCoord1;
#endif
#if COORDINATES >= 2
    vCoord2 = aCoord2;
#endif
#if COORDINATES >= 3
    vCoord3 = aCoord3;
#endif
}
