/*
 * Paints made-up lettering or heaps of plain shapes onto a canvas. Both are built from strokes and
 * rings, which hand Paint a function that tells how deep a pixel lies inside the shape. Paint
 * turns that depth into cover and blends the ink into the grey already there, so the order of
 * drawing decides what hides what. The choices come from the caller's Random, so another order of
 * draws gives other pictures.
 */
#include "facedetect/patterns.h"

#include <algorithm>

namespace facetrain {
namespace {

// The softness must be above zero, as Paint divides by it.
struct Ink {
    float grey;
    float softness;  // Width of an edge in pixels.
};

// Paints where `depth`, the distance inside a shape's edge, is positive. The shape lies within `radius` of `centre`.
template <typename Depth>
void Paint(Canvas& canvas, Vector centre, float radius, Ink ink, Depth depth) {
    const int reach = static_cast<int>(radius + ink.softness) + 1;
    const zel::Rect area =
        zel::Intersection(zel::Rect{static_cast<int>(centre.x), static_cast<int>(centre.y), 1, 1}.GrownBy(reach, reach),
                          {0, 0, canvas.width(), canvas.height()});
    for (int y = area.y; y < area.bottom(); ++y) {
        float* row = canvas.Row(y).data();
        for (int x = area.x; x < area.right(); ++x) {
            // Half covered on the edge itself: with a softness of 2, a depth of 1 gives full
            // cover, 0 gives half and -1 none.
            const float cover = depth(Vector{1.0f * x, 1.0f * y} - centre) / ink.softness + 0.5f;
            row[x] += std::min(std::max(cover, 0.0f), 1.0f) * (ink.grey - row[x]);
        }
    }
}

void DrawStroke(Canvas& canvas, Vector from, Vector to, float thickness, Ink ink) {
    const Vector half = 0.5f * (to - from);
    // The floor keeps a stroke of no length finite: `along` is then 0, and a round dot is left.
    const float inverseSquare = 1 / std::max(Dot(half, half), 1e-3f);
    Paint(canvas, from + half, half.Length() + thickness / 2, ink, [=](Vector offset) {
        // The nearest point of the stroke's middle line: -1 is `from`, 1 is `to`. The clamp rounds
        // the ends.
        const float along = std::min(std::max(Dot(offset, half) * inverseSquare, -1.0f), 1.0f);
        return thickness / 2 - (offset - along * half).Length();
    });
}

void DrawRing(Canvas& canvas, Vector centre, float radius, float thickness, Ink ink) {
    Paint(canvas, centre, radius + thickness / 2, ink,
          [=](Vector offset) { return thickness / 2 - std::abs(offset.Length() - radius); });
}

// A made-up letter: a few strokes between the points of a 3 x 3 grid, and sometimes a bowl.
void DrawLetter(Canvas& canvas, const Affine& cell, float thickness, Ink ink, Random& random) {
    const auto gridPoint = [&] { return cell({0.35f * random.Between(0, 2), 0.5f * random.Between(0, 2)}); };
    const bool hasBowl = random.Chance(0.45f);
    if (hasBowl) DrawRing(canvas, cell({0.35f, 0.65f}), 0.35f * cell.xAxis.Length(), thickness, ink);
    // Without a bowl there is at least one stroke, so no letter is left out.
    for (int strokes = hasBowl ? random.Between(0, 1) : random.Between(1, 3); strokes > 0; --strokes) {
        // Drawn in a statement of its own, since the order in which a call's arguments are
        // evaluated is not fixed.
        const Vector from = gridPoint();
        DrawStroke(canvas, from, gridPoint(), thickness, ink);
    }
}

void DrawText(Canvas& canvas, float size, Random& random) {
    const float paper = random.Uniform(0, 255);
    const float opacity = std::min(random.Uniform(0.3f, 1.5f), 1.0f);
    for (int y = 0; y < canvas.height(); ++y) {
        for (float& value : canvas.Row(y)) value += opacity * (paper - value);
    }
    // The ink moves away from the paper towards the farther end of the greys: paper of 200 gets
    // ink from 72 to 150.
    const Ink ink{paper + (paper > 128 ? -1 : 1) * random.Uniform(50, 128), random.LogUniform(1, 3)};
    const float height = size * random.LogUniform(0.5f, 2.5f);
    const float thickness = height * random.Uniform(0.08f, 0.25f);
    const float leading = random.Uniform(1.3f, 2.2f);
    const Affine page = Affine::Shift({canvas.width() / 2.0f, canvas.height() / 2.0f}) *
                        Affine::Turn(random.Chance(0.6f) ? random.Normal(4) : random.Within(90)) *
                        Affine::Scale(height);
    // In letter heights, as the page is scaled by `height`: a canvas of 320 pixels and letters of
    // 20 give lines from -8 to 8.
    const float extent = canvas.width() / 2.0f / height;
    for (float line = -extent; line < extent; line += leading) {
        // A letter is 0.7 wide, so a step of 1 leaves a narrow gap and 1.8 the space between
        // words.
        for (float column = -extent; column < extent; column += random.Chance(0.2f) ? 1.8f : 1) {
            DrawLetter(canvas, page * Affine::Shift({column, line}), thickness, ink, random);
        }
    }
}

// Discs, bars and rings that hide each other.
void DrawShapes(Canvas& canvas, float size, Random& random) {
    const float softness = random.LogUniform(1, size / 2 + 1);
    const float contrast = random.Uniform(20, 70);
    const float area = static_cast<float>(canvas.width() * canvas.height());
    // The count follows the canvas area: 320 x 240 pixels at a size of 12 give about 106 to 533
    // shapes.
    for (int count = static_cast<int>(random.Uniform(0.2f, 1) * area / (size * size)); count > 0; --count) {
        const Vector centre{random.Uniform() * canvas.width(), random.Uniform() * canvas.height()};
        const float radius = size * random.LogUniform(0.2f, 1.5f);
        const Ink ink{128 + random.Normal(contrast), softness};
        const float thickness = radius * random.Uniform(0.2f, 1);
        if (random.Chance(0.15f)) {
            DrawRing(canvas, centre, radius, thickness, ink);
        } else {
            const Vector half = radius * Affine::Turn(random.Within(180)).xAxis;
            DrawStroke(canvas, centre - half, centre + half, 2 * thickness, ink);
        }
    }
}

}  // namespace

void DrawPatterns(Canvas& canvas, float size, Random& random) {
    if (random.Chance(0.6f)) {
        DrawText(canvas, size, random);
    } else {
        DrawShapes(canvas, size, random);
    }
}

}  // namespace facetrain
