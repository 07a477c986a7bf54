#pragma once

#include "render/frame_renderer.h"

#include <span>

class QOpenGLFunctions_1_1;

namespace waves {

/// How a frame's points are handed to OpenGL. Both give the same points in the same order with the same
/// colours, so the same pixels.
enum class PointSubmission {
    Immediate,   ///< one glBegin(GL_POINTS)/glEnd pair, glColor3f then glVertex2f for every point
    VertexArray, ///< one glDrawArrays(GL_POINTS) over the points where they lie in memory
};

/// Sets the viewport to the 400 x 400 grid and moves the projection by half a pixel, so that each point lands
/// on its own grid pixel.
void placePointsOnGridPixels(QOpenGLFunctions_1_1 &gl);

/// Draws the points into the current context's bound buffer, in order, colour before vertex.
void submitPoints(QOpenGLFunctions_1_1 &gl, std::span<const FramePoint> points, PointSubmission how);

} // namespace waves
