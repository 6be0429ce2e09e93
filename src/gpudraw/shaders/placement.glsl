// The inputs that every vertex shader has.

uniform mat4 uMatrix;
in vec2 aPosition;

// Frames are flat: whatever the matrix does to the depth must not clip them.
vec4 PlacedPosition() {
    return vec4((uMatrix * vec4(aPosition, 0.0, 1.0)).xy, 0.0, 1.0);
}
