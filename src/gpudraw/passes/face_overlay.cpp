/*
 * Outlines what is known of each face on top of the target: a yellow mark at each landmark or,
 * without landmarks, a green face rectangle and yellow eyes. Positions are scaled from the preview
 * to the target first.
 */
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {
namespace {

constexpr Vec4 kFaceColor = {0, 1, 0, 1};
constexpr Vec4 kFeatureColor = {1, 1, 0, 1};
constexpr float kLineWidth = 3;

void DrawRectOutline(Draw& draw, const Rect& rect, Size targetSize, const Vec4& color) {
    draw.Set(Uniform::kColor, color).Submit({GL_LINE_LOOP, PositionsOf(CoordsOf(rect, targetSize))});
}

}  // namespace

void DrawFaceOverlay(const PassContext& pass, Size previewSize, const ZelDrawTexture& target, const Matrix& view) {
    const PixelScale toTarget(previewSize, target.size);
    Draw draw(pass.programs[ProgramId::kFill], target, view);
    glLineWidth(kLineWidth);
    for (const CorrectionFace& face : pass.params.faces) {
        bool hasPoints = false;
        for (const Point point : face.points) {
            // A coordinate of 0 means an absent point, so a landmark on the left or top edge is
            // left out too.
            if (point.x == 0 || point.y == 0) continue;
            // The size is added after scaling, so a mark is as large at any preview size.
            DrawRectOutline(draw, Rect::At(toTarget(point), {1, 1}), target.size, kFeatureColor);
            hasPoints = true;
        }
        // A single landmark is enough to leave out the rectangles.
        if (hasPoints) continue;
        DrawRectOutline(draw, toTarget(face.rect), target.size, kFaceColor);
        for (const Rect& eye : face.eyes) DrawRectOutline(draw, toTarget(eye), target.size, kFeatureColor);
    }
    static_cast<void>(draw.Finish());
}

}  // namespace zel::gpudraw
