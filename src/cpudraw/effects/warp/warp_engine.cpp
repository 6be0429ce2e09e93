/*
 * Keeps a list of numbered deformations for the caller and warps frames in place by the shifts of
 * a WarpField. The list does not feed the warp: WarpProcess reads the field alone, which
 * WarpSetMaps fills. The two are tied by ready_, which a change to the list clears and WarpSetMaps
 * sets, so the maps are due again after such a change and before the next frame.
 */
#include "cpudraw/effects/warp/warp_engine.h"

#include "cpudraw/effects/warp/warp_strip.h"

namespace zel::cpudraw {
namespace {

void SetParameters(WarpItem& item, const WarpItem::Parameters& parameters) {
    const int64_t radius = parameters[WarpItem::kRadius];
    item.parameters = parameters;
    // Strength 50 at radius 200 gives 50 * 256 / 200 = 64, a quarter in Q8. Radius 0 gives 0, not
    // a division by zero.
    item.strengthPerRadius = radius == 0 ? 0 : int64_t{parameters[WarpItem::kStrength]} * 256 / radius;
    item.squaredRadius = radius * radius;
    item.radiusQ8 = radius * 256;
}

}  // namespace

Result<WarpEngine> WarpEngine::Create(Allocator& allocator, Size mapSize) {
    if (mapSize.shorterSide() < 2) return ZEL_INVALID_ARG;
    ZEL_TRY_ASSIGN(WarpField field, WarpField::Create(allocator, mapSize));
    return WarpEngine(allocator, std::move(field));
}

Owned<WarpItem>& WarpEngine::LinkOf(int32_t id) {
    const auto isWanted = [id](const WarpItem& item) {
        return id == kFirstItem || id == item.id || (id == kLastItem && !item.next);
    };
    Owned<WarpItem>* link = &items_;
    while (*link && !isWanted(**link)) link = &(*link)->next;
    return *link;
}

Result<int32_t> WarpEngine::WarpAddItem(const WarpItem::Parameters& parameters) {
    ZEL_TRY_ASSIGN(Owned<WarpItem> item, New<WarpItem>(*allocator_));
    SetParameters(*item, parameters);
    item->id = nextItemId_;
    // No item has this id yet, so the search ends at the empty link. kLastItem would give the link
    // that holds the last item, and the move would replace that item.
    LinkOf(nextItemId_) = std::move(item);
    ready_ = false;
    return nextItemId_++;
}

ZelStatus WarpEngine::WarpUpdateItem(int32_t id, const WarpItem::Parameters& parameters) {
    const Owned<WarpItem>& item = LinkOf(id);
    if (!item) return ZEL_NO_CORRECTION;
    SetParameters(*item, parameters);
    ready_ = false;
    return ZEL_OK;
}

Result<WarpItem::Parameters> WarpEngine::WarpRemoveItem(int32_t id) {
    Owned<WarpItem>& link = LinkOf(id);
    if (!link) return ZEL_NO_CORRECTION;
    const Owned<WarpItem> item = std::move(link);
    link = std::move(item->next);
    ready_ = false;
    return item->parameters;
}

void WarpEngine::WarpClearItems() {
    items_.reset();
    ready_ = false;
}

ZelStatus WarpEngine::WarpSetMaps(Size frame, Plane<const double> mapX, Plane<const double> mapY) {
    const Size nodes = field_.nodes();
    if (mapX.size() != nodes || mapY.size() != nodes || frame.width < nodes.width || frame.height < nodes.height) {
        return ZEL_INVALID_ARG;
    }
    field_.SetMaps(frame, mapX, mapY);
    ready_ = true;
    return ZEL_OK;
}

ZelStatus WarpEngine::WarpProcess(int32_t margin, const ZelImage& frame) {
    if (SizeOf(frame) != field_.frame()) ready_ = false;
    if (!ready_ || !CanWarp(frame.format) || !IsWellFormed(frame)) return ZEL_INVALID_ARG;

    // Even, so that a strip's window starts on an even row and its chroma rows line up with the
    // frame's.
    margin = std::clamp(margin, 0, frame.height) & ~1;
    const int32_t stripRows = RowsPerStrip(frame, margin);
    const WarpField::RowRange rows = field_.MovingRows();
    StripWarper warper(*allocator_, field_, frame, margin);
    // From top to bottom, since the warper carries rows over from one strip to the next.
    for (int32_t first = rows.first; first < rows.end; first += stripRows) {
        ZEL_TRY(warper.WarpProcessStrip(first, std::min(stripRows, rows.end - first)));
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw
