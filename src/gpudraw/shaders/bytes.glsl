// CPU drawing computes in whole bytes and truncates. Where an effect moves a pixel by only a few levels, that is much
// of what it does, so a still that must look the same on both roads is truncated here too.

// What truncating a mean loses on average.
const float kHalfLevel = 0.5 / 255.0;

// The margin keeps a value that is a whole byte but for rounding from losing a level.
#define TRUNCATED(value) (floor((value) * 255.0 + 0.001) / 255.0)
#define ROUNDED(value) (round((value) * 255.0) / 255.0)
