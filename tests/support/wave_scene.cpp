/*
 * Starts a model on the scene picture and stirs it with strokes, rain and simulation steps, all
 * random draws seeded from the settings. The random source must stay declared before the model,
 * whose constructor is given it.
 */
#include "tests/support/wave_scene.h"

#include "tests/support/scene_picture.h"

#include <random>

namespace waves {

WaveScene::WaveScene(Variant variant, const SceneSettings &settings)
    : m_random(settings.seed), m_model(variant, m_random)
{
    m_model.setPointerStartValues();
    m_model.loadImg(scenePictureSurface());
    m_model.setStartParameters();
    m_model.initMesh();
    // The strokes have an engine of their own, so the number of values the model draws does not
    // shift the pointer positions.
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

void flagEveryNode(Mesh &mesh)
{
    for (int i = 0; i <= kPreparedLast; ++i)
        for (int j = 0; j <= kPreparedLast; ++j)
            mesh(i, j).refresh = 1;
}

} // namespace waves
