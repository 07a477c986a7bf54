#pragma once

#include "render/frame_point.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLFunctions_1_1;

namespace waves {

/// The view's OpenGL context and its 400 x 400 pixel grid, an offscreen buffer that keeps its content from
/// frame to frame: each frame's points are drawn into it one to one, and the band of whole rows from the top to the
/// bottom of the cells whose colours the frame changed is read back into the image that is shown.
class GlPointCanvas {
public:
    /// No context yet: create makes it.
    GlPointCanvas();
    /// Deletes the context if destroy has not.
    ~GlPointCanvas();
    GlPointCanvas(const GlPointCanvas &) = delete;
    GlPointCanvas &operator=(const GlPointCanvas &) = delete;

    /// Creates the context with the view's request and makes it current with the grid cleared to black.
    /// False, with nothing kept, when no context can be had or it cannot draw immediate-mode points.
    bool create();
    /// Lets go of the context and deletes it with the grid; the canvas draws nothing afterwards. Only the first
    /// call after create does anything.
    void destroy();

    /// Starts a frame; the frame's one glBegin(GL_POINTS) is opened, with the context made current on the grid, by
    /// the first point that it draws. Nothing without a context, here and in the calls of the frame that follow.
    void beginFrame();
    /// Takes the 25 points of cell (a, b), both 0..79 (frames draw 0..78), in order, colour before vertex: point i
    /// lies on pixel (5a + i / 5, 5b + i % 5). A point in the colour that its pixel already holds changes nothing
    /// there and is left out; the others are drawn.
    void drawCell(int a, int b, std::span<const FramePoint, kCellArea> points);
    /// Ends the frame with glEnd. When the frame, or one drawn ahead since the last frame, gave any pixel a colour
    /// other than the one it showed, waits until it is drawn and reads back into image() every row from the top of
    /// the highest cell changed to the bottom of the lowest; a frame that changed nothing made no OpenGL call at all.
    /// Returns the cells whose colour may have changed, as the grid pixels they bound; empty when none has.
    QRect endFrame();
    /// Ends, in place of endFrame, a frame drawn ahead of its time: its points are in the grid, drawn and read back
    /// into a buffer of the same kind as image() but not into it, and the next frame shows them with its own. Drawn
    /// while the program waits for its first tick, the first frame is then shown at that tick without its points
    /// being drawn again, and OpenGL builds its code and buffers for drawing and reading in that wait.
    void endFrameAhead();
    /// Makes the driver free the memory it keeps for the last frame that drew: llvmpipe frees a frame's memory only
    /// as it begins the next one, so a calm view would hold a busy frame's for as long as it stays calm. Draws the
    /// top-left pixel again in the colour it holds, which changes nothing, and waits until it is drawn. Nothing
    /// without a context or before that pixel was first drawn.
    void releaseFrameMemory();

    /// The grid as drawn so far, 400 x 400, row 0 at the top; null before create and after destroy.
    const QImage &image() const { return m_image; }

private:
    /// The colour arguments of the point last drawn on a pixel, as bit patterns.
    struct DrawnColour {
        std::uint32_t red;
        std::uint32_t green;
        std::uint32_t blue;
        bool operator==(const DrawnColour &) const = default;
    };
    /// No point drawn yet: no colour argument has these bits, as they make a NaN.
    static constexpr DrawnColour kNoColour{~0u, ~0u, ~0u};
    static DrawnColour drawnColour(const FramePoint &point);
    /// Makes the context current with the grid as the framebuffer drawn into.
    void bindGrid();
    /// Opens the frame's glBegin(GL_POINTS) on the grid, once a frame, before its first point.
    void openPoints();
    DrawnColour &drawnAt(int x, int y) { return m_drawn[static_cast<std::size_t>(x) * kViewSide + y]; }

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_grid;
    QOpenGLFunctions_1_1 *m_gl = nullptr;
    QImage m_image;
    /// What the grid holds, pixel by pixel, column after column: a frame that draws a pixel in the colour it has
    /// changes nothing there. Every point of every frame is compared with it: in a busy frame few points keep their
    /// colour, but leaving those few out pays for the comparing (bench/results.md, Tuning constants).
    std::vector<DrawnColour> m_drawn;
    /// The frame being drawn has opened its glBegin(GL_POINTS).
    bool m_pointsOpen = false;
    /// The cells of the frame being drawn whose colour changed, as the grid pixels they bound.
    QRect m_changed;
    /// The cells that a frame drawn ahead changed and no frame has shown yet.
    QRect m_unshown;
};

} // namespace waves
