#include "render/gl_point_submission.h"

#include "render/image_planes.h"

#include <QOpenGLFunctions_1_1>

#include <cstddef>

namespace waves {

namespace {

void submitImmediate(QOpenGLFunctions_1_1 &gl, std::span<const FramePoint> points)
{
    gl.glBegin(GL_POINTS);
    for (const FramePoint &point : points) {
        gl.glColor3f(point.red, point.green, point.blue);
        gl.glVertex2f(point.x, point.y);
    }
    gl.glEnd();
}

// The frame's points already lie in memory as OpenGL wants them: three colour floats, then two position
// floats, point after point. One call draws them all, in order, without a call per point.
void submitVertexArray(QOpenGLFunctions_1_1 &gl, std::span<const FramePoint> points)
{
    if (points.empty())
        return;
    constexpr GLsizei kStride = sizeof(FramePoint);
    gl.glEnableClientState(GL_COLOR_ARRAY);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glColorPointer(3, GL_FLOAT, kStride, &points.front().red);
    gl.glVertexPointer(2, GL_FLOAT, kStride, &points.front().x);
    gl.glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size()));
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    // The current colour is left undefined by the array draw; nothing relies on it, as every point brings its own.
}

static_assert(offsetof(FramePoint, red) == 0 && offsetof(FramePoint, green) == 4 && offsetof(FramePoint, blue) == 8 &&
                  offsetof(FramePoint, x) == 12 && offsetof(FramePoint, y) == 16 && sizeof(FramePoint) == 20,
              "the vertex array reads the points as they are laid out");

} // namespace

void placePointsOnGridPixels(QOpenGLFunctions_1_1 &gl)
{
    gl.glViewport(0, 0, kViewSide, kViewSide);
    // A vertex at 2x/400 - 1, 1 - 2y/400 lies on a corner between grid pixels, and OpenGL gives a one-pixel
    // point the pixel whose lower-left corner it is: the right column, but the row above, which for row 0 lies
    // outside the grid. Shifting by half a pixel puts every point on its pixel's centre, where rounding cannot
    // move it.
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glTranslated(1.0 / kViewSide, -1.0 / kViewSide, 0.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
}

void submitPoints(QOpenGLFunctions_1_1 &gl, std::span<const FramePoint> points, PointSubmission how)
{
    if (how == PointSubmission::Immediate)
        submitImmediate(gl, points);
    else
        submitVertexArray(gl, points);
}

} // namespace waves
