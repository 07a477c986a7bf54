#include "app/key_help.h"

#include <QStringList>

namespace waves {

QString keyHelpText(Variant variant)
{
    QStringList lines{
        QStringLiteral("Press and drag over the picture: push the water down (any button). In wall mode (\"Wall "
                       "Toggle\" pressed): build walls that waves bounce off."),
        QStringLiteral("Drop a picture on the window, or Ctrl+O: show that picture under the water."),
        QStringLiteral("F1: this help."),
        QStringLiteral("P: pause or resume the water; presses, walls, the sliders and RESET still show at once."),
        QStringLiteral(".: while paused, one step of the water, rain included."),
        QStringLiteral("[ and ]: halve or double the drops of each rain fall (1 to 64; 4 at start)."),
        QStringLiteral("W: show or hide the walls over the picture."),
        QStringLiteral("F: show the picture whole, black around, or covering the view; it is opened again."),
        QStringLiteral("F11: the view alone on the whole screen; F11 or Escape goes back."),
        QStringLiteral("Ctrl+S: save the view as a PNG picture."),
        QStringLiteral("Ctrl+Shift+S: save the session so far, a script that plays it back to the same picture."),
        QStringLiteral("Ctrl+M: save the session so far as a movie (MP4, WebM, GIF or WebP); the water goes on."),
        QStringLiteral("Tab and Shift+Tab: move between the controls; the arrow keys move a slider, Space checks "
                       "\"Rain\" or presses a button."),
        QStringLiteral("\"Viscosity:\": further right, waves calm sooner; at the far right the water freezes."),
    };
    if (hasDistortion(variant))
        lines << QStringLiteral("\"Distortion:\": further right, the water bends the picture less.");
    lines << QStringLiteral("\"RESET\": flatten the water and remove the walls.");
    return lines.join(QLatin1Char('\n'));
}

} // namespace waves
