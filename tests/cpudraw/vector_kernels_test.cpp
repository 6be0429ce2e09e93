// Each kernel that uses vectors gives the bytes of its plain definition.
#include <gtest/gtest.h>

#include <numeric>

#include "cpudraw/effects/map_sampler.h"
#include "cpudraw/effects/warp/warp_run.h"
#include "cpudraw/imaging/differences.h"
#include "cpudraw/imaging/window_sums.h"
#include "cpudraw/test_images.h"

namespace zel::cpudraw {
namespace {

using Bytes = std::vector<uint8_t>;

// Random arguments. The plane has no byte after its last row, so that the sanitizer sees a vector that reads on.
class Trial {
public:
    explicit Trial(unsigned seed) : random_(seed) {
        const Size size{Between(1, 90), Between(1, 30)};
        const int32_t stride = size.width + Between(0, 5);
        // The last row gets no stride padding. Rows before it may have up to 5 spare bytes.
        bytes_ = Noise(stride * (size.height - 1) + size.width);
        plane_ = {bytes_.data(), size.width, size.height, stride};
    }

    Plane<const uint8_t> plane() const { return plane_; }

    // Both bounds are included, and least must not exceed most, or the modulus would be zero or
    // wrap round.
    int32_t Between(int32_t least, int32_t most) {
        return least + static_cast<int32_t>(random_() % (most - least + 1));
    }

    Bytes Noise(size_t count) {
        Bytes bytes(count);
        std::ranges::generate(bytes, [&] { return Between(0, 255); });
        return bytes;
    }

private:
    std::mt19937 random_;
    Bytes bytes_;
    Plane<const uint8_t> plane_;
};

void CheckRunningTotals(Trial& trial) {
    std::vector<uint32_t> values(trial.plane().width);
    // Values this large pass 2^32 after a few additions, so the wrapped sums have to agree as
    // well.
    std::ranges::generate(values, [&] { return trial.Between(0, 1 << 30); });
    // The totals start at 1 so that the kernel must write the leading 0 itself. There is one more
    // total than there are values.
    std::vector<uint32_t> totals(values.size() + 1, 1), plain(totals.size(), 0);
    RunningTotals(values, totals);
    std::partial_sum(values.begin(), values.end(), plain.begin() + 1);
    EXPECT_EQ(totals, plain);
}

void CheckDifferences(Trial& trial) {
    const Plane<const uint8_t> plane = trial.plane();
    // The size may be 0 in either direction. Corners are drawn from what the size leaves over, so
    // both rectangles stay inside the plane, though they may overlap.
    const Size size{trial.Between(0, plane.width), trial.Between(0, plane.height)};
    const auto corner = [&] {
        return Point{trial.Between(0, plane.width - size.width), trial.Between(0, plane.height - size.height)};
    };
    const Point first = corner(), second = corner();
    EXPECT_EQ(SumOfDifferences(plane, first, second, size), SumOfDifferencesPlainly(plane, first, second, size));
}

void CheckWidening(Trial& trial) {
    const Plane<const uint8_t> map = trial.plane();
    // Goes from a single pixel, narrower than most maps, up to 16 times the width of the map.
    const int32_t width = trial.Between(1, map.width << trial.Between(0, 4));
    const Result<BlendTables> tables = BuildBlendTables(MallocAllocator(), {width, 1}, map.size());
    Bytes widened(width), plain(width);
    // Takes the last row because its end is the end of the buffer.
    tables->Widen(map.Row(map.height - 1), widened.data());
    tables->WidenPlainly(map.Row(map.height - 1), plain.data());
    EXPECT_EQ(widened, plain);
}

// From hardly any slope to ones that fold the row back on itself.
void CheckWarp(Trial& trial) {
    const auto from = Channel<const uint8_t>::Of(trial.plane());
    const auto upTo = [&](int32_t magnitude) { return trial.Between(-magnitude, magnitude); };
    // The run starts in the first quarter and ends in the last, so it is not empty even when the
    // plane is one pixel wide. The limits of the steps are themselves drawn as powers of two; a
    // uniform draw up to 2^17 would fall below 2^12 only once in 32 times.
    const WarpField::Run run{.first = trial.Between(0, from.width / 4),
                             .end = from.width - trial.Between(0, from.width / 4),
                             .shiftX = upTo(6 << 16),
                             .shiftY = upTo(3 << 16),
                             .stepX = upTo(1 << trial.Between(12, 17)),
                             .stepY = upTo(1 << trial.Between(8, 17))};
    const RunSources sources(run, trial.Between(0, from.height - 1), from.size());
    // Both rows start with the same noise, so the comparison also covers the bytes outside the
    // run, which have to stay as they were.
    Bytes warped = trial.Noise(from.width), plain = warped;
    WarpLuma(from, sources, warped.data());
    WarpLumaPlainly(from, sources, run.first, run.end, plain.data());
    EXPECT_EQ(warped, plain);
}

TEST(VectorKernels, EqualTheirDefinitions) {
    const std::pair<const char*, void (*)(Trial&)> kKernels[] = {{"running totals", CheckRunningTotals},
                                                                 {"differences", CheckDifferences},
                                                                 {"widening", CheckWidening},
                                                                 {"warp", CheckWarp}};
    for (const auto& [name, check] : kKernels) {
        // The first failure ends the loop, and since HasFailure covers the whole test, the kernels
        // after it are skipped too. Each seed gets a fresh Trial, so the traced name and seed are
        // enough to repeat a case.
        for (unsigned seed = 0; seed < 1000 && !HasFailure(); ++seed) {
            SCOPED_TRACE(testing::Message() << name << ", seed " << seed);
            Trial trial(seed);
            check(trial);
        }
    }
}

}  // namespace
}  // namespace zel::cpudraw
