#include "model/form1_model.h"

namespace waves {

namespace {

std::uint32_t readClock(TickClock *clock)
{
    return clock ? clock->milliseconds() : 0;
}

} // namespace

Form1Model::Form1Model(Variant variant, RandomSource &random) : m_variant(variant), m_random(random), m_renderer(variant) {}

void Form1Model::setStartParameters()
{
    m_water.setDamping(static_cast<float>(99.0 / 100.0));
    if (hasDistortion(m_variant))
        m_distortion = kStartDistortion;
}

void Form1Model::initMesh()
{
    m_water.initMesh();
    m_meshPrepared = true;
}

void Form1Model::openPicture(const PictureSurface &picture)
{
    loadImg(picture);
    // Before start-up the mesh flags every cell for the first frame anyway.
    m_pictureChanged = m_meshPrepared;
}

void Form1Model::drawMesh(bool forceRefresh, FrameSink &frame)
{
    // Cleared first: a frame that fails part-way has still drawn over the new picture as far as it went, and the
    // run ends with it.
    const bool everyCell = forceRefresh || m_pictureChanged;
    m_pictureChanged = false;
    const std::int32_t drawnPixels = m_renderer.drawMesh(m_water.mesh(), m_water.heightMap(), m_planes,
                                                         m_distortion, everyCell, frame);
    m_label3 = std::to_string(drawnPixels);
}

void Form1Model::drawgraph(GraphPixelSink &graphs) const
{
    waves::drawgraph(m_water.heightMap(), m_water.curX(), m_water.curY(), graphs);
}

void Form1Model::tick(TickClock *clock, FrameSink &frame, GraphPixelSink &graphs)
{
    if (m_paused)
        m_water.rebuildHeightMap();
    std::uint32_t t0 = readClock(clock);
    drawMesh(false, frame);
    std::uint32_t t1 = readClock(clock);
    // Unsigned differences stay right across the counter's wrap.
    m_label2 = "D: " + std::to_string(t1 - t0) + "\r\n";

    if (m_paused) {
        m_label2 += "S: 0";
        drawgraph(graphs);
        return;
    }
    t0 = readClock(clock);
    m_water.simulateMesh();
    t1 = readClock(clock);
    m_label2 += "S: " + std::to_string(t1 - t0);

    drawgraph(graphs);
    if (m_rainChecked)
        dropRain();
}

} // namespace waves
