#pragma once

#include "render/frame_renderer.h"
#include "render/graphs.h"
#include "render/image_planes.h"
#include "render/variant.h"
#include "sim/random_source.h"
#include "sim/water_model.h"

#include <cstdint>
#include <string>

namespace waves {

/// A millisecond counter; only differences of two readings are used, so it may start anywhere and wrap.
class TickClock {
public:
    virtual ~TickClock() = default;
    /// The current reading in milliseconds, wrapping at 32 bits.
    virtual std::uint32_t milliseconds() = 0;
};

/// Everything the window owns apart from its widgets: the water, the picture planes, the renderer,
/// the slider parameters and the readout texts, with the handlers and the frame cycle acting on them.
class Form1Model {
public:
    /// The distortion slider's start value; also its value at start-up.
    static constexpr std::int16_t kStartDistortion = 20;

    /// A model as the window is created: everything zeroed, rain from the given source.
    Form1Model(Variant variant, RandomSource &random);

    /// Which program this is.
    Variant variant() const { return m_variant; }

    /// The picture split into the colour planes.
    void loadImg(const PictureSurface &picture) { m_planes.loadFrom(picture); }
    /// A picture opened while the program runs (or before start-up, in its place): split into the planes like
    /// loadImg, and once start-up has prepared the mesh the next frame draws every cell over it, whatever the
    /// marks say. The water and every parameter stay as they are.
    void openPicture(const PictureSurface &picture);
    /// Start-up's pointer start values.
    void setPointerStartValues() { m_water.setPointerStartValues(); }
    /// Start-up's parameter start values: damping 0.99 and, with the distortion control, distortion 20.
    void setStartParameters();
    /// Start-up's preparation of the mesh: flat, every node flagged, so the first frame draws everything.
    void initMesh();

    /// One frame cycle: draw the frame, handed to the sink as it is computed (the window's puts it on screen) inside
    /// the timed drawing, simulate, write the timing readout, plot the graphs, then rain when "Rain" is checked.
    /// Paused, the height map is first rebuilt from the mesh as it stands, then the frame and the graphs are drawn:
    /// no node moves, no rain falls and the simulation time reads 0.
    void tick(TickClock *clock, FrameSink &frame, GraphPixelSink &graphs);

    /// Pauses or resumes the water; everything but the ticks acts as always.
    void setPaused(bool paused) { m_paused = paused; }
    /// Whether the ticks leave the water where it is.
    bool paused() const { return m_paused; }

    /// Fewest and most drops a rain fall may have.
    static constexpr int kLeastRainRate = 1;
    static constexpr int kGreatestRainRate = 64;
    /// The drops of every later rain fall, kLeastRainRate..kGreatestRainRate.
    void setRainRate(int drops) { m_rainRate = drops; }
    /// The drops of each rain fall: WaterModel::kRainDrops at start.
    int rainRate() const { return m_rainRate; }

    /// One frame alone, handed to the sink as it is computed; the count goes to label3(). It draws every cell
    /// when forceRefresh is true or a picture was opened since start-up's mesh or the last frame.
    void drawMesh(bool forceRefresh, FrameSink &frame);
    /// The graphs alone.
    void drawgraph(GraphPixelSink &graphs) const;
    /// One rain fall alone, of rainRate() drops.
    void dropRain() { m_water.dropRain(m_random, m_rainRate); }

    /// A pointer button went down over the view at (x, y), in view pixels.
    void pointerPressed(float x, float y) { m_water.pointerPress(x, y); }
    /// The pointer moved to (x, y) in view pixels, over the view or, with a button held, anywhere.
    void pointerMoved(float x, float y) { m_water.pointerMove(x, y); }
    /// The pointer button was let go.
    void pointerReleased() { m_water.pointerRelease(); }
    /// The "Viscosity:" slider (1..100) changed.
    void viscosityChanged(std::int16_t value) { m_water.setViscosity(value); }
    /// The "Distortion:" slider (2..100); only the variant that has it calls this.
    void distortionChanged(std::int16_t value) { m_distortion = value; }
    /// "Wall Toggle" was clicked.
    void wallToggleClicked() { m_water.toggleWallMode(); }
    /// "RESET" was clicked.
    void resetClicked() { m_water.resetSurface(); }
    /// The state of the "Rain" check box, read by the next tick.
    void setRainChecked(bool checked) { m_rainChecked = checked; }
    /// Whether the next tick lets rain fall.
    bool rainChecked() const { return m_rainChecked; }

    /// The water itself, for the replay drivers' commands that disturb, step or set it directly.
    WaterModel &water() { return m_water; }
    /// The water, read only.
    const WaterModel &water() const { return m_water; }
    /// The picture split into the colour planes, as loadImg left it.
    const ImagePlanes &planes() const { return m_planes; }
    /// The "Distortion:" value, 2..100 once started; 0 before start-up and in the variant without it.
    std::int16_t distortion() const { return m_distortion; }
    /// "D: n" CR LF "S: n" after the first tick, empty before.
    const std::string &label2() const { return m_label2; }
    /// The number of pixels the last frame drew, in decimal; empty before the first frame.
    const std::string &label3() const { return m_label3; }

private:
    Variant m_variant;
    RandomSource &m_random;
    WaterModel m_water;
    ImagePlanes m_planes;
    FrameRenderer m_renderer;
    std::int16_t m_distortion = 0;
    bool m_rainChecked = false;
    bool m_paused = false;
    int m_rainRate = WaterModel::kRainDrops;
    bool m_meshPrepared = false;   // start-up's initMesh has run
    bool m_pictureChanged = false; // the next frame must draw every cell over a new picture
    std::string m_label2;
    std::string m_label3;
};

} // namespace waves
