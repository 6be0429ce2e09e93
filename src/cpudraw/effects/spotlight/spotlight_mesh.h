// The mesh that carries a light template onto a face.
#pragma once

#include <array>

#include "common/face_points.h"
#include "cpudraw/effects/triangle_mesh.h"

namespace zel::cpudraw {

struct ReferencePoint {
    uint8_t landmark;
    Point position;  // In every template's pixels.
};

// The mesh's points are these landmarks, in this order, and then eight outside the face.
// clang-format off
inline constexpr ReferencePoint kReferencePoints[] = {
    { 3, { 79, 191}}, { 4, { 94, 181}}, { 5, {120, 181}}, { 7, {185, 181}}, { 8, {206, 180}}, { 9, {223, 193}},
    {12, {125, 223}}, {13, {109, 228}}, {14, { 93, 226}}, {15, { 84, 215}}, {16, { 97, 210}}, {17, {110, 211}},
    {18, {174, 220}}, {19, {188, 209}}, {20, {201, 207}}, {21, {212, 221}}, {22, {202, 228}}, {23, {188, 228}},
    {24, {152, 222}}, {25, {152, 243}}, {26, {152, 265}}, {27, {174, 282}}, {28, {161, 276}}, {29, {150, 285}},
    {30, {139, 277}}, {31, {129, 283}}, {32, {118, 315}}, {35, {152, 304}}, {38, {189, 314}}, {41, {154, 332}},
    {47, {237, 219}}, {48, {238, 240}}, {49, {235, 268}}, {50, {231, 294}}, {51, {220, 321}}, {52, {202, 344}},
    {53, {181, 363}}, {54, {154, 368}}, {55, {129, 362}}, {56, {108, 345}}, {57, { 90, 322}}, {58, { 79, 296}},
    {59, { 72, 270}}, {60, { 67, 244}}, {61, { 68, 218}},
};

inline constexpr Triangle kSpotlightTriangles[] = {
    {45,  1, 51}, {51,  1,  2}, {51,  2,  3}, {51,  3,  4}, {51,  4, 50}, {50,  4, 30}, {50, 30, 49}, {49, 34, 48},
    {49, 30, 32}, {49, 32, 34}, {48, 34, 35}, {48, 35, 36}, {48, 36, 52}, {52, 36, 37}, {52, 37, 38}, {52, 38, 47},
    {47, 38, 39}, {47, 39, 40}, {40, 47, 46}, {46, 42, 40}, {46, 44, 42}, {45, 44, 46}, {45, 44,  1}, {44,  1,  9},
    { 1,  9, 10}, { 1, 10, 11}, { 1,  2, 11}, { 2, 11, 18}, { 2,  3, 18}, { 3, 13, 18}, { 3,  4, 13}, { 4, 13, 14},
    { 4, 30, 14}, {14, 30, 15}, {14, 15, 16}, {14, 16, 17}, {13, 14, 17}, {12, 13, 17}, {12, 13, 18}, {18,  6, 11},
    {11,  6,  7}, {11,  7,  8}, { 8, 10, 11}, { 8,  9, 10}, {44,  9, 42}, { 9,  8, 42}, {42,  8, 25}, { 8,  7, 25},
    { 7,  6, 25}, { 6, 25, 20}, { 6, 18, 20}, {12, 18, 20}, {12, 20, 21}, {12, 17, 21}, {17, 16, 21}, {16, 21, 32},
    {16, 15, 32}, {15, 30, 32}, {32, 34, 21}, {34, 28, 21}, {28, 21, 27}, {21, 23, 27}, {21, 20, 23}, {23, 20, 25},
    {27, 23, 25}, {27, 26, 25}, {25, 26, 40}, {25, 42, 40}, {40, 26, 39}, {26, 39, 38}, {26, 27, 29}, {27, 28, 29},
    {28, 34, 35}, {28, 35, 36}, {28, 36, 37}, {28, 29, 37}, {26, 29, 37}, {26, 37, 38},
};
// clang-format on

// Landmarks that the mesh does not use are absent.
inline constexpr FacePoints kReferenceFace = [] {
    FacePoints face;
    for (const auto& [landmark, position] : kReferencePoints) face[landmark] = position;
    return face;
}();

using OuterFacePoints = std::array<Point, 8>;
using SpotlightMeshPoints = std::array<Point, std::size(kReferencePoints) + OuterFacePoints().size()>;

// A ring about the face, so that the mesh covers the forehead and the light can fade out beyond the outline.
OuterFacePoints ComputeOuterFacePoints(const FacePoints& face);

SpotlightMeshPoints SpotlightMeshOver(const FacePoints& face);

}  // namespace zel::cpudraw
