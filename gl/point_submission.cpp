#include "gl/point_submission.h"

#include "render/image_planes.h"

#include <QImage>

namespace waves {

void placePointsOnGridPixels(QOpenGLFunctions_1_1 &gl)
{
    gl.glViewport(0, 0, kViewSide, kViewSide);
    // A vertex at 2x/400 - 1, 1 - 2y/400 lies on a corner between grid pixels, where rounding could put its point
    // on either side. Turned upside down, the vertex of grid row y lies at buffer row y from the bottom, the first
    // row in memory; moved by half a pixel along both axes, every point lies on its pixel's centre, where rounding
    // cannot move it.
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glTranslated(1.0 / kViewSide, 1.0 / kViewSide, 0.0);
    gl.glScaled(1.0, -1.0, 1.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
}

void submitPoints(QOpenGLFunctions_1_1 &gl, std::span<const FramePoint> points)
{
    gl.glBegin(GL_POINTS);
    for (const FramePoint &point : points)
        submitPoint(gl, point);
    gl.glEnd();
}

void readGridRows(QOpenGLFunctions_1_1 &gl, QImage &image, int firstRow, int rowCount)
{
    // Each pixel as one 32-bit 0xAARRGGBB, the image's own pixel on any byte order; the grid's alpha is 1
    // everywhere, as RGB32 wants it. Rows of 400 such pixels follow each other without padding.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, firstRow, kViewSide, rowCount, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.scanLine(firstRow));
}

} // namespace waves
