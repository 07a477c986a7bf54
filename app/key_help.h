#pragma once

#include "render/variant.h"

#include <QString>

namespace waves {

/// What F1 shows: every key and pointer action of the window, one a line, the key first.
QString keyHelpText(Variant variant);

} // namespace waves
