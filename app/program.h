#pragma once

#include "render/variant.h"

#include <QString>

namespace waves {

/// The program's name, also the title of its message boxes: "lagoon" or "shallows".
QString applicationName(Variant variant);

/// Runs one of the two programs: the window's start-up, then its event loop until the window is closed.
/// Returns the exit status: 0 after the window was closed, 1 when the picture could not be loaded or a
/// run-time error ended the program. When no OpenGL context can be had it ends the process itself.
int runProgram(int argc, char **argv, Variant variant);

} // namespace waves
