#pragma once

namespace waves {

/// Pixels along each side of the view, of the source picture and of the height map's pixel range.
inline constexpr int kViewSide = 400;
/// The last pixel index along each side of the view.
inline constexpr int kViewLast = kViewSide - 1;

/// Pixels along each side of a mesh cell: node (i, j) lies over pixel (5i, 5j).
inline constexpr int kCellPixels = 5;
/// Pixels in one cell.
inline constexpr int kCellArea = kCellPixels * kCellPixels;

/// First index of the mesh along each side; -2 and -1 are a margin that stays zero.
inline constexpr int kMeshFirst = -2;
/// Last index of the mesh along each side; 80 and 81 are reached only by disturbances.
inline constexpr int kMeshLast = 81;
/// Last node index that is prepared, reset and drawn along each side (the first is 0).
inline constexpr int kPreparedLast = 79;
/// Last node index that the simulation steps along each side (the first is 1).
inline constexpr int kSimulatedLast = 78;
/// Cells along each side that a frame visits, 0..78: their corners are the prepared nodes, so pixels 395..399
/// are never drawn.
inline constexpr int kDrawnCells = kPreparedLast;

/// First index of the height map along each side; the margin around the pixels stays zero.
inline constexpr int kHeightMapFirst = -2;
/// Last index of the height map along each side.
inline constexpr int kHeightMapLast = kViewSide + 1;

} // namespace waves
