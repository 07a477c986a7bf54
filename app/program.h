#pragma once

#include "render/variant.h"

#include <QString>

namespace waves {

/// The program's name, also the title of its message boxes: "lagoon" or "shallows".
QString applicationName(Variant variant);

/// Runs one of the two programs: the window's start-up, then its event loop until the window is closed.
/// The command line is read first: --help and --version are answered, and an unknown option or a second picture
/// refused with status 2, without a window (answerCommandLine); a word that is no option names the picture to
/// show instead of tmp400.bmp. Returns the exit status: 0 after the window was closed, 1 when the picture could
/// not be loaded, no OpenGL context could be had or a run-time error ended
/// the program, each reported on standard error and, where a person can see it, in a message box. Without
/// any window system to open a window on, it ends the process with status 1 itself.
int runProgram(int argc, char **argv, Variant variant);

} // namespace waves
