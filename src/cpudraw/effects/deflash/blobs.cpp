/*
 * Labels the connected parts of a mask by working on runs of pixels instead of single ones. Label
 * records the runs, JoinRuns links those that touch into trees, and Measure turns the links into
 * blob numbers while it adds up sizes and bounds. Draw relies on those final numbers to find the
 * blob of each run.
 */
#include "cpudraw/effects/deflash/blobs.h"

#include <algorithm>
#include <cstring>

namespace zel::cpudraw::deflash {
namespace {

// Calls `visit(y, left, right)` for each run of `value`, row by row.
template <typename Visit>
void ForEachRun(Plane<const uint8_t> mask, uint8_t value, Visit visit) {
    for (int32_t y = 0; y < mask.height; ++y) {
        const uint8_t* row = mask.Row(y);
        const uint8_t* end = row + mask.width;
        // The right end is exclusive, and the search resumes there, so each run is as long as it
        // can be.
        for (const uint8_t* next = row; next != end;) {
            const auto* first = static_cast<const uint8_t*>(std::memchr(next, value, end - next));
            if (!first) break;
            next = std::find_if(first, end, [value](uint8_t pixel) { return pixel != value; });
            visit(y, static_cast<int32_t>(first - row), static_cast<int32_t>(next - row));
        }
    }
}

}  // namespace

Result<Blobs> Blobs::Label(Allocator& allocator, Plane<const uint8_t> mask, uint8_t value) {
    uint32_t runCount = 0;
    // A first pass only counts, so that the buffer can be allocated at its exact size; the second
    // visits the same runs in the same order.
    ForEachRun(mask, value, [&](int32_t, int32_t, int32_t) { ++runCount; });

    Blobs blobs;
    ZEL_TRY_ASSIGN(blobs.runs_, Buffer<Run>::Create(allocator, runCount));
    uint32_t index = 0;
    ForEachRun(mask, value, [&](int32_t y, int32_t left, int32_t right) {
        // A run that links to itself is the root of its tree, so each starts as a blob of its own.
        blobs.runs_[index] = {y, left, right, index};
        ++index;
    });
    ZEL_TRY_ASSIGN(blobs.blobs_, Buffer<Blob>::CreateZeroed(allocator, blobs.JoinRuns()));
    blobs.Measure();
    return blobs;
}

void Blobs::Draw(Plane<uint8_t> mask, uint8_t value) const {
    for (const Run& run : runs_) {
        if (blobs_[run.link].isActive) std::fill(mask.Row(run.y) + run.left, mask.Row(run.y) + run.right, value);
    }
}

// Shortens the chain of links on its way.
uint32_t Blobs::FirstRunOf(uint32_t run) {
    while (runs_[run].link != run) run = runs_[run].link = runs_[runs_[run].link].link;
    return run;
}

// Links each run with those that it touches in the row above. Returns the number of blobs.
uint32_t Blobs::JoinRuns() {
    auto blobCount = static_cast<uint32_t>(runs_.size());
    // This only moves forward, past runs that end too far left for the current run and so for
    // later ones in its row. It needs no bounds check, because it stops at the current run at the
    // latest.
    uint32_t candidate = 0;
    for (uint32_t index = 0; index < runs_.size(); ++index) {
        const Run& run = runs_[index];
        const auto isAbove = [&](uint32_t other) { return runs_[other].y == run.y - 1; };
        while (runs_[candidate].y < run.y - 1 || (isAbove(candidate) && runs_[candidate].right < run.left)) ++candidate;
        for (uint32_t above = candidate; isAbove(above) && runs_[above].left <= run.right; ++above) {
            // The earlier root always wins, which keeps links pointing backwards as Measure needs.
            const auto [earlier, later] = std::minmax({FirstRunOf(above), FirstRunOf(index)});
            runs_[later].link = earlier;
            // Runs can meet twice, as when the bottom of a ring closes it; the second meeting
            // finds one root and must not count again.
            blobCount -= earlier != later;
        }
    }
    return blobCount;
}

// Links point backwards, so the run that one names has its blob already.
void Blobs::Measure() {
    uint32_t nextBlob = 0;
    for (uint32_t index = 0; index < runs_.size(); ++index) {
        Run& run = runs_[index];
        run.link = run.link == index ? nextBlob++ : runs_[run.link].link;
        Blob& blob = blobs_[run.link];
        const Rect pixels = Rect::FromEdges(run.left, run.y, run.right, run.y + 1);
        // The zeroed bounds belong to no pixel, so a blob's first run replaces them.
        blob.bounds = blob.pixelCount == 0 ? pixels : Union(blob.bounds, pixels);
        blob.pixelCount += pixels.width;
    }
}

}  // namespace zel::cpudraw::deflash
