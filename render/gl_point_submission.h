#pragma once

#include "render/frame_renderer.h"

#include <span>

class QOpenGLFunctions_1_1;

namespace waves {

/// Sets the viewport to the 400 x 400 grid and moves the projection by half a pixel, so that each point lands
/// on its own grid pixel.
void placePointsOnGridPixels(QOpenGLFunctions_1_1 &gl);

/// Draws the points into the current context's bound buffer in immediate mode: one glBegin(GL_POINTS)/glEnd
/// pair, glColor3f then glVertex2f for every point, in order.
void submitPoints(QOpenGLFunctions_1_1 &gl, std::span<const FramePoint> points);

} // namespace waves
