#pragma once

#include "render/frame_point.h"

#include <QOpenGLFunctions_1_1>

#include <span>

class QImage;

namespace waves {

/// Sets the viewport to the 400 x 400 grid and a projection that puts each point on its own grid pixel, with grid
/// row 0 as the buffer's first row, so that the buffer's rows read back in the order of the view's.
void placePointsOnGridPixels(QOpenGLFunctions_1_1 &gl);

/// One point inside an open glBegin(GL_POINTS): its colour, then its vertex. Inline, as a frame makes this call
/// for every one of its points.
inline void submitPoint(QOpenGLFunctions_1_1 &gl, const FramePoint &point)
{
    gl.glColor3f(point.red, point.green, point.blue);
    gl.glVertex2f(point.x, point.y);
}

/// Draws the points into the current context's bound buffer in immediate mode: one glBegin(GL_POINTS)/glEnd
/// pair, glColor3f then glVertex2f for every point, in order.
void submitPoints(QOpenGLFunctions_1_1 &gl, std::span<const FramePoint> points);

/// Reads rows firstRow..firstRow + rowCount - 1 of the grid in the bound buffer, drawn as placePointsOnGridPixels
/// sets up, into the same rows of the 400 x 400 RGB32 image; waits until everything drawn before is in the buffer.
void readGridRows(QOpenGLFunctions_1_1 &gl, QImage &image, int firstRow, int rowCount);

} // namespace waves
