/*
 * Creates a warp engine for this one call, gives it the params' gridX and gridY as its maps, and
 * has it process the frame.
 */
#include "cpudraw/effects/warp/warp_engine.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {

ZelStatus RunSlimming(const StageContext& context) {
    const CorrectionParams& params = context.params;
    const Size nodes{params.gridCols, params.gridRows};
    // One cell needs two nodes each way, so a 1 by 9 grid leaves the frame alone.
    if (nodes.shorterSide() < 2 || nodes.longerSide() > kMaxGridSide) return ZEL_NO_CORRECTION;

    ZEL_TRY_ASSIGN(WarpEngine engine, WarpEngine::Create(context.allocator, nodes));
    ZEL_TRY(engine.WarpSetMaps(SizeOf(context.frame), Plane<const double>::Packed(params.gridX.data(), nodes),
                               Plane<const double>::Packed(params.gridY.data(), nodes)));
    return engine.WarpProcess(engine.seamlessMargin(), context.frame);
}

}  // namespace zel::cpudraw
