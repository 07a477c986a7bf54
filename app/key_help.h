#pragma once

#include "render/variant.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace waves {

/// One row of the help: the keys or pointer action, each as the toolkit spells a key sequence ("Ctrl+Shift+S",
/// "F11", "Esc"), and what it does.
struct KeyHelpRow {
    QStringList keys;
    QString what;
};

/// Every key and pointer action of the window, in the order the help lists them.
std::vector<KeyHelpRow> keyHelpRows(Variant variant);

/// What F1 shows: the rows as a table of two columns, the keys first.
QString keyHelpText(Variant variant);

} // namespace waves
