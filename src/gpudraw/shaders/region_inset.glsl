// How far the under-eye filter's coordinates lie from a region's centre, as a share of its corners' distance.
const highp float kRegionInset = 0.8;
