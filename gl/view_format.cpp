#include "gl/view_format.h"

namespace waves {

QSurfaceFormat viewSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    // The frames go into the canvas's framebuffer object, which has neither a depth buffer nor a second buffer, and
    // the context's own surface is never drawn into or shown: the depth bits and the double buffering serve no
    // drawing. They stay because they are the program's pixel-format request, made as it always has been; a
    // platform that grants less still gives a usable context, as the canvas takes the format as granted.
    format.setDepthBufferSize(32);
    format.setStencilBufferSize(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

} // namespace waves
