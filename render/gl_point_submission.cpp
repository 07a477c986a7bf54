#include "render/gl_point_submission.h"

#include "render/image_planes.h"

#include <QOpenGLFunctions_1_1>

namespace waves {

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

void submitPoints(QOpenGLFunctions_1_1 &gl, std::span<const FramePoint> points)
{
    gl.glBegin(GL_POINTS);
    for (const FramePoint &point : points) {
        gl.glColor3f(point.red, point.green, point.blue);
        gl.glVertex2f(point.x, point.y);
    }
    gl.glEnd();
}

} // namespace waves
