#pragma once

#include "sim/grid.h"
#include "sim/grid_sizes.h"
#include "sim/mesh_node.h"

#include <cstdint>
#include <vector>

namespace waves {

class RandomSource;

/// The coarse mesh, indices -2..81: 0..79 prepared and reset, 1..78 simulated, 80 and 81 touched only by disturbances.
using Mesh = Grid<MeshNode, kMeshFirst, kMeshLast>;
/// One cell per pixel, indices -2..401; only 0..399 is ever written (the rest stays 0, which the offset rules read at
/// the edges) and only `height` is read.
using HeightMap = Grid<MeshNode, kHeightMapFirst, kHeightMapLast>;

/// The water surface: both grids, the node rules, the simulation step and every disturbance.
/// All fields start zeroed, as when the window is created; start-up then calls setPointerStartValues and sets
/// `damping`.
class WaterModel {
public:
    /// Pointer start values: no position seen yet, graphs on row and column 0.
    void setPointerStartValues();

    /// Flattens nodes 0..79 and flags them for redrawing; walls stay.
    void initMesh();
    /// What "RESET" does: clears the height map, then flattens nodes 0..79 and removes their walls.
    void resetSurface();
    /// New velocity of node (i, j) from its eight neighbours, scaled by `damping`; walls are left alone.
    void getNewVelocity(std::int16_t i, std::int16_t j);
    /// Adds disp to the height of node (x, y), limited to -100..100, and marks it when |disp| > 1.
    void moveNode(std::int16_t x, std::int16_t y, float disp);
    /// One time step of the interior nodes, then the height map rebuilt from the mesh. The rebuilding is left
    /// out when the map already holds what it would write: it was last built from node heights 0..80 that are
    /// bit for bit those of the mesh now, and nothing has written to it since.
    void simulateMesh();
    /// Fills heightMap 0..399 from mesh cells 0..79 with the five-step running-sum weights, always. simulateMesh
    /// builds the map by the same rule (fillHeightMap), leaving it out when the map already holds its result.
    void interpolate();
    /// The height map rebuilt from the mesh as it stands, as the end of a step does, without moving a node: left
    /// out, as there, when the map already holds what it would write.
    void rebuildHeightMap();

    /// Dents the mesh around pixel (x, y), or makes the node there a wall while wall mode is on.
    void disturb(std::int16_t x, std::int16_t y);
    /// Disturbs every pixel of the segment, walked with a 32-bit float minor coordinate.
    void drawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
    /// Drops rain falls at start-up and unless the rain rate says otherwise.
    static constexpr int kRainDrops = 4;
    /// drops drops at random pixels 0..400, drawing x then y for each.
    void dropRain(RandomSource &random, int drops = kRainDrops);

    /// Pointer press at view position (x, y), in pixels.
    void pointerPress(float x, float y);
    /// Pointer move to view position (x, y); strokes from the previous position while a button is held.
    void pointerMove(float x, float y);
    /// Pointer release.
    void pointerRelease();

    /// "Viscosity:" slider value 1..100 to `damping`.
    void setViscosity(std::int16_t sliderValue);
    /// "Wall Toggle": inverts wall mode.
    void toggleWallMode();

    /// The coarse mesh; the frame renderer counts its redraw marks down.
    Mesh &mesh() { return m_mesh; }
    /// The coarse mesh, read only.
    const Mesh &mesh() const { return m_mesh; }
    /// The per-pixel heights that the frame and the graphs are drawn from; reading them changes nothing.
    const HeightMap &heightMap() const { return m_heightMap; }

    /// Factor of every new velocity, 0..0.99.
    float damping() const { return m_damping; }
    /// Sets the factor of every new velocity; start-up's 0.99 comes in here.
    void setDamping(float damping) { m_damping = damping; }
    /// Wall mode as stored: 0 off, -1 on.
    std::int16_t wallMode() const { return m_wallMode; }
    /// A pointer button is held over the view: 0 no, -1 yes.
    std::int16_t mouseDown() const { return m_mouseDown; }
    /// The previous pointer column; negative until the first move.
    std::int16_t lastX() const { return m_lastX; }
    /// The previous pointer row.
    std::int16_t lastY() const { return m_lastY; }
    /// The pointer column clamped to 0..399, the column that the column graph plots.
    std::int16_t curX() const { return m_curX; }
    /// The pointer row clamped to 0..399, the row that the row graph plots.
    std::int16_t curY() const { return m_curY; }

    /// The smaller of a and b (b when a > b).
    static std::int16_t minVal(std::int16_t a, std::int16_t b) { return a > b ? b : a; }
    /// The larger of a and b (a when a > b).
    static std::int16_t maxVal(std::int16_t a, std::int16_t b) { return a > b ? a : b; }

private:
    /// Node heights 0..80 along each side: the ones the interpolation reads.
    static constexpr int kInterpolatedNodes = kPreparedLast + 2;

    /// Writes the heights of nodes 0..80 into the height map's pixels 0..399.
    void fillHeightMap();
    /// Records the bit patterns of node heights 0..80 as those the height map is built from, and compares them
    /// with the ones recorded before: true when any differs.
    bool recordHeightsAndCompare();

    Mesh m_mesh;
    HeightMap m_heightMap;
    /// Bit patterns of the node heights the height map was last built from, x major.
    std::vector<std::uint32_t> m_interpolatedHeights =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kInterpolatedNodes) * kInterpolatedNodes);
    /// The height map holds the interpolation of m_interpolatedHeights; RESET, which clears the map but not the
    /// nodes of row and column 80 that it is built from, clears this too.
    bool m_heightMapFollowsMesh = false;
    float m_damping = 0.0f;
    std::int16_t m_wallMode = kFalse16;
    std::int16_t m_mouseDown = kFalse16;
    std::int16_t m_lastX = 0;
    std::int16_t m_lastY = 0;
    std::int16_t m_curX = 0;
    std::int16_t m_curY = 0;
};

/// "Viscosity:" slider value to damping: (100 - v) / 100 rounded to a float.
float dampingForViscosity(std::int16_t sliderValue);

} // namespace waves
