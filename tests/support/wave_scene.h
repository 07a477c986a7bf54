#pragma once

#include "model/form1_model.h"
#include "render/variant.h"
#include "sim/water_model.h"
#include "tests/support/seeded_random_source.h"

#include <cstdint>

namespace waves {

/// Marks every prepared node of the mesh, as after a stroke over the whole view, so that every cell is drawn.
void flagEveryNode(Mesh &mesh);

/// How a scene is stirred up.
struct SceneSettings {
    std::uint32_t seed = 1;         ///< seed of the strokes, the rain and the distortion draws
    int rounds = 40;                ///< rounds of one stroke, one rain fall and one simulation step
    std::int16_t distortion = 20;   ///< "Distortion:" value the scene ends with (lagoon), 2..100
    bool flagEveryNode = true;      ///< every prepared node marked at the end, so every cell is dirty
};

/// A started model over the scene picture, stirred by a seeded sequence of pointer strokes, rain and steps:
/// waves everywhere, the surface in its heaviest state. Tests and benchmarks share these scenes.
class WaveScene {
public:
    /// Starts the variant's model on the scene picture and stirs it as the settings say.
    explicit WaveScene(Variant variant, const SceneSettings &settings = {});

    WaveScene(const WaveScene &) = delete;
    WaveScene &operator=(const WaveScene &) = delete;

    /// Marks every prepared node of the scene's mesh.
    void flagEveryNode() { waves::flagEveryNode(m_model.water().mesh()); }

    /// The window's model of the scene.
    Form1Model &model() { return m_model; }
    /// The scene's water.
    WaterModel &water() { return m_model.water(); }

private:
    SeededRandomSource m_random;
    Form1Model m_model;
};

} // namespace waves
