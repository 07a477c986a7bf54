#pragma once

#include "app/form1_model.h"
#include "render/frame_renderer.h"
#include "render/image_planes.h"
#include "sim/numeric.h"
#include "render/pixel_offsets.h"
#include "sim/random_source.h"
#include "render/variant.h"
#include "sim/water_model.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace waves {

/// A random source with a chosen seed, so that a scene comes out the same on every machine and in every run.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(std::uint32_t seed) : m_engine(seed) {}
    float next() override { return static_cast<float>(m_engine() >> 8) * 0x1p-24f; }

private:
    std::mt19937 m_engine;
};

/// A picture whose three channels all change from one pixel to the next along both axes, so that an offset
/// one pixel off shows in the colour drawn.
inline PictureSurface makeScenePicture()
{
    PictureSurface picture;
    for (int x = 0; x < kViewSide; ++x)
        for (int y = 0; y < kViewSide; ++y) {
            const int red = (x * 37 + y * 11) & 0xff;
            const int green = ((x * 5) ^ (y * 29)) & 0xff;
            const int blue = (((x * y) >> 3) ^ (x + 3 * y)) & 0xff;
            picture.setColour(x, y, red | (green << 8) | (blue << 16));
        }
    return picture;
}

/// How a scene is stirred up.
struct SceneSettings {
    std::uint32_t seed = 1;         ///< seed of the strokes, the rain and the distortion draws
    int rounds = 40;                ///< rounds of one stroke, one rain fall and one simulation step
    std::int16_t distortion = 20;   ///< "Distortion:" value the scene ends with (lagoon), 2..100
    bool flagEveryNode = true;      ///< every prepared node marked at the end, so every cell is dirty
};

/// A started model stirred by a seeded sequence of pointer strokes, rain and steps: waves everywhere, the
/// surface in its heaviest state. Tests and benchmarks share these scenes.
class WaveScene {
public:
    explicit WaveScene(Variant variant, const SceneSettings &settings = {})
        : m_random(settings.seed), m_model(variant, m_random), m_planes(std::make_unique<ImagePlanes>())
    {
        const PictureSurface picture = makeScenePicture();
        m_planes->loadFrom(picture);
        m_model.setPointerStartValues();
        m_model.loadImg(picture);
        m_model.setStartParameters();
        m_model.initMesh();
        std::mt19937 strokes(settings.seed * 7919u + 1u);
        std::uniform_real_distribution<float> position(-20.0f, 420.0f);
        for (int round = 0; round < settings.rounds; ++round) {
            m_model.pointerPressed(position(strokes), position(strokes));
            for (int move = 0; move < 6; ++move)
                m_model.pointerMoved(position(strokes), position(strokes));
            m_model.pointerReleased();
            m_model.dropRain();
            m_model.water().simulateMesh();
        }
        if (hasDistortion(variant))
            m_model.distortionChanged(settings.distortion);
        if (settings.flagEveryNode)
            flagEveryNode();
    }

    WaveScene(const WaveScene &) = delete;
    WaveScene &operator=(const WaveScene &) = delete;

    /// Marks every prepared node, as after a stroke over the whole view.
    void flagEveryNode()
    {
        for (int i = 0; i <= 79; ++i)
            for (int j = 0; j <= 79; ++j)
                m_model.water().mesh()(i, j).refresh = 1;
    }

    /// The stirred model.
    Form1Model &model() { return m_model; }
    /// The stirred model's water.
    WaterModel &water() { return m_model.water(); }
    /// The scene picture split into colour planes, as the model holds it.
    const ImagePlanes &planes() const { return *m_planes; }

private:
    SeededRandomSource m_random;
    Form1Model m_model;
    std::unique_ptr<ImagePlanes> m_planes;
};

/// The frame computed step by step for every pixel, with nothing precomputed: the refraction rule through getDxDy (two
/// arctangents, two sines, two ASin and two tangents per pixel) or the gradient rule, and every shade, colour
/// and position computed afresh. Counts the marks down like the renderer; returns the points in drawing order.
/// Kept only as the reference that the renderer's fast path is checked and measured against; the programs never
/// draw through it.
inline std::vector<FramePoint> drawLiteralFrame(Variant variant, Mesh &mesh, const HeightMap &heightMap,
                                                const ImagePlanes &planes, std::int16_t distortion, bool forceRefresh)
{
    std::vector<FramePoint> points;
    points.reserve(kMaxFramePoints);
    for (std::int16_t a = 0; a <= 78; ++a) {
        for (std::int16_t b = 0; b <= 78; ++b) {
            const bool drawn = forceRefresh || mesh(a, b).refresh == 1 || mesh(a + 1, b).refresh == 1 ||
                               mesh(a, b + 1).refresh == 1 || mesh(a + 1, b + 1).refresh == 1;
            if (drawn) {
                for (std::int16_t x = static_cast<std::int16_t>(5 * a); x <= 5 * a + 4; ++x) {
                    for (std::int16_t y = static_cast<std::int16_t>(5 * b); y <= 5 * b + 4; ++y) {
                        std::int16_t dx = 0;
                        std::int16_t dy = 0;
                        if (variant == Variant::Lagoon) {
                            getDxDy(heightMap, distortion, x, y, dx, dy);
                        } else {
                            const double h = heightMap(x, y).height;
                            dx = roundToInt16((static_cast<double>(heightMap(x + 1, y).height) - h) / 2.0);
                            dy = roundToInt16((static_cast<double>(heightMap(x, y + 1).height) - h) / 2.0);
                        }
                        const std::int16_t shade = roundToInt16(static_cast<double>(heightMap(x, y).height) * 90.0 / 100.0);
                        std::int16_t sx = wrap16(x + dx);
                        std::int16_t sy = wrap16(y + dy);
                        if (sx < 0 || sx > 399)
                            sx = x;
                        if (sy < 0 || sy > 399)
                            sy = y;
                        const std::int16_t r = wrap16(planes.imgR(sx, sy) + shade);
                        const std::int16_t g = wrap16(planes.imgG(sx, sy) + shade);
                        const std::int16_t bl = wrap16(planes.imgB(sx, sy) + shade);
                        points.push_back({static_cast<float>(r / 256.0), static_cast<float>(g / 256.0),
                                          static_cast<float>(bl / 256.0), static_cast<float>(2.0 * x / 400.0 - 1.0),
                                          static_cast<float>(1.0 - 2.0 * y / 400.0)});
                    }
                }
            }
            if (mesh(a, b).refresh > 0)
                --mesh(a, b).refresh;
        }
    }
    return points;
}

} // namespace waves
