#include "sim/water_model.h"

#include "sim/interpolation_weights.h"
#include "sim/numeric.h"

#include <bit>
#include <cmath>

namespace waves {

namespace {

constexpr float kHeightLimit = 100.0f;

const std::array<InterpolationWeight, 5> kWeights = makeInterpolationWeights();

} // namespace

void WaterModel::setPointerStartValues()
{
    m_curX = 0;
    m_curY = 0;
    m_lastX = -10;
    m_lastY = -10;
}

void WaterModel::initMesh()
{
    for (int i = 0; i <= kPreparedLast; ++i) {
        for (int j = 0; j <= kPreparedLast; ++j) {
            MeshNode &node = m_mesh(i, j);
            node.height = 0.0f;
            node.velocity = 0.0f;
            node.refresh = 1;
        }
    }
}

void WaterModel::resetSurface()
{
    m_heightMapFollowsMesh = false;
    for (int i = 0; i < kViewSide; ++i) {
        for (int j = 0; j < kViewSide; ++j) {
            MeshNode &cell = m_heightMap(i, j);
            cell.height = 0.0f;
            cell.velocity = 0.0f;
            cell.wall = kFalse16;
        }
    }
    for (int i = 0; i <= kPreparedLast; ++i) {
        for (int j = 0; j <= kPreparedLast; ++j) {
            MeshNode &node = m_mesh(i, j);
            node.height = 0.0f;
            node.velocity = 0.0f;
            node.wall = kFalse16;
            node.refresh = 1;
        }
    }
}

void WaterModel::getNewVelocity(std::int16_t i, std::int16_t j)
{
    MeshNode &node = m_mesh(i, j);
    if (node.wall != kFalse16)
        return;
    // The neighbour sum stays in double and is added in this fixed order.
    double sum = m_mesh(i - 1, j - 1).height;
    sum += m_mesh(i, j - 1).height;
    sum += m_mesh(i + 1, j - 1).height;
    sum += m_mesh(i - 1, j).height;
    sum += m_mesh(i + 1, j).height;
    sum += m_mesh(i - 1, j + 1).height;
    sum += m_mesh(i, j + 1).height;
    sum += m_mesh(i + 1, j + 1).height;
    const double velocity = ((sum * 0.025 + static_cast<double>(node.velocity)) - static_cast<double>(node.height) / 4.0) *
                            static_cast<double>(m_damping);
    node.velocity = static_cast<float>(velocity);
}

void WaterModel::moveNode(std::int16_t x, std::int16_t y, float disp)
{
    // The accepted range is the view's pixel range, wider than the mesh.
    if (x < 0 || x > kViewLast || y < 0 || y > kViewLast)
        return;
    if (x > Mesh::kLast || y > Mesh::kLast) // beyond the mesh: nothing there to move
        return;
    MeshNode &node = m_mesh(x, y);
    if (node.wall != kFalse16)
        return;
    node.refresh = std::fabs(disp) > 1.0f ? 1 : 0;
    const double sum = static_cast<double>(node.height) + static_cast<double>(disp);
    if (sum > kHeightLimit)
        node.height = kHeightLimit;
    else if (sum < -kHeightLimit)
        node.height = -kHeightLimit;
    else
        node.height = static_cast<float>(sum);
}

void WaterModel::simulateMesh()
{
    // Every velocity is computed from the old heights before any height moves.
    for (std::int16_t i = 1; i <= kSimulatedLast; ++i)
        for (std::int16_t j = 1; j <= kSimulatedLast; ++j)
            getNewVelocity(i, j);
    for (std::int16_t i = 1; i <= kSimulatedLast; ++i)
        for (std::int16_t j = 1; j <= kSimulatedLast; ++j)
            moveNode(i, j, m_mesh(i, j).velocity);
    rebuildHeightMap();
}

void WaterModel::rebuildHeightMap()
{
    // The map is a function of node heights 0..80 alone, and equal bit patterns give equal results: with the
    // same patterns as last time it would be written with the very heights it holds. What the reuse buys, in a calm
    // step (simulation_bench BM_SimulateCalmMesh) and on the calm surface (bench/idle_cpu_run.sh), is in
    // bench/results.md, Tuning constants.
    const bool heightsChanged = recordHeightsAndCompare();
    if (heightsChanged || !m_heightMapFollowsMesh)
        fillHeightMap();
    m_heightMapFollowsMesh = true;
}

void WaterModel::interpolate()
{
    recordHeightsAndCompare();
    fillHeightMap();
    m_heightMapFollowsMesh = true;
}

bool WaterModel::recordHeightsAndCompare()
{
    std::uint32_t differing = 0;
    std::uint32_t *kept = m_interpolatedHeights.data();
    for (int i = 0; i < kInterpolatedNodes; ++i) {
        const MeshNode *column = m_mesh.column(i) - Mesh::kFirst;
        for (int j = 0; j < kInterpolatedNodes; ++j, ++kept) {
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(column[j].height);
            differing |= bits ^ *kept;
            *kept = bits;
        }
    }
    return differing != 0;
}

void WaterModel::fillHeightMap()
{
    // The weights as doubles, converted once instead of for every cell.
    double weight[kCellPixels];
    double complement[kCellPixels];
    for (int k = 0; k < kCellPixels; ++k) {
        weight[k] = kWeights[k].weight;
        complement[k] = kWeights[k].complement;
    }
    for (int i = 0; i <= kPreparedLast; ++i) {
        const MeshNode *nearColumn = m_mesh.column(i) - Mesh::kFirst;
        const MeshNode *farColumn = m_mesh.column(i + 1) - Mesh::kFirst;
        for (int j = 0; j <= kPreparedLast; ++j) {
            const double h00 = nearColumn[j].height;
            const double h01 = nearColumn[j + 1].height;
            const double h10 = farColumn[j].height;
            const double h11 = farColumn[j + 1].height;
            // The two inner brackets do not depend on dx: each is formed once per dy, exactly as the full
            // expression would form it.
            double nearSide[kCellPixels];
            double farSide[kCellPixels];
            for (int dy = 0; dy < kCellPixels; ++dy) {
                nearSide[dy] = h00 * complement[dy] + h01 * weight[dy];
                farSide[dy] = h10 * complement[dy] + h11 * weight[dy];
            }
            for (int dx = 0; dx < kCellPixels; ++dx) {
                const double bx = weight[dx];
                const double cx = complement[dx];
                MeshNode *column = &m_heightMap(kCellPixels * i + dx, kCellPixels * j);
                // One rounding, at the store, after this exact order of operations.
                for (int dy = 0; dy < kCellPixels; ++dy)
                    column[dy].height = static_cast<float>((nearSide[dy] * cx) + (farSide[dy] * bx));
            }
        }
    }
}

void WaterModel::setViscosity(std::int16_t sliderValue)
{
    m_damping = dampingForViscosity(sliderValue);
}

void WaterModel::toggleWallMode()
{
    m_wallMode = static_cast<std::int16_t>(~m_wallMode);
}

float dampingForViscosity(std::int16_t sliderValue)
{
    const std::int16_t remaining = wrap16(100 - sliderValue);
    return static_cast<float>(static_cast<double>(remaining) / 100.0);
}

} // namespace waves
