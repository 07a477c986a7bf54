/*
 * Builds the key help from a single list of rows and turns it into an HTML table. The rows hold
 * plain text; escaping and bold are added only when the table is made, so another caller of the
 * list gets the keys unadorned. The variant decides on one row only.
 */
#include "app/key_help.h"

namespace waves {

std::vector<KeyHelpRow> keyHelpRows(Variant variant)
{
    // Limits quoted in these texts, such as 1 to 64 drops, are plain words: a change to the
    // behaviour has to be made here too. F11 stands in two rows, as it both enters and leaves the
    // whole screen.
    std::vector<KeyHelpRow> rows{
        {{QStringLiteral("Press and drag")},
         QStringLiteral("over the picture, any button: push the water down; in wall mode (\"Wall Toggle\" pressed), "
                        "build walls that waves bounce off")},
        {{QStringLiteral("Drop a picture"), QStringLiteral("Ctrl+O")}, QStringLiteral("show that picture under the water")},
        {{QStringLiteral("F1")}, QStringLiteral("this help")},
        {{QStringLiteral("P")},
         QStringLiteral("pause or resume the water; presses, walls, the sliders and RESET still show at once")},
        {{QStringLiteral(".")}, QStringLiteral("while paused: one step of the water, rain included")},
        {{QStringLiteral("["), QStringLiteral("]")},
         QStringLiteral("halve or double the drops of each rain fall (1 to 64; 4 at start)")},
        {{QStringLiteral("W")}, QStringLiteral("show or hide the walls over the picture")},
        {{QStringLiteral("F")}, QStringLiteral("show the picture whole, black around, or covering the view; it is opened again")},
        {{QStringLiteral("F11")}, QStringLiteral("the view alone on the whole screen")},
        {{QStringLiteral("F11"), QStringLiteral("Esc")}, QStringLiteral("from the whole screen: back to the window")},
        {{QStringLiteral("Ctrl+S")}, QStringLiteral("save the view as a PNG picture")},
        {{QStringLiteral("Ctrl+Shift+S")},
         QStringLiteral("save the session so far, a script that plays it back to the same picture")},
        {{QStringLiteral("Ctrl+M")},
         QStringLiteral("save the session so far as a movie (MP4, WebM, GIF or WebP); the water goes on")},
        {{QStringLiteral("Tab"), QStringLiteral("Shift+Tab")},
         QStringLiteral("move between the controls; the arrow keys move a slider, Space checks \"Rain\" or presses a "
                        "button")},
        {{QStringLiteral("\"Viscosity:\"")},
         QStringLiteral("further right, waves calm sooner; at the far right the water freezes")},
    };
    if (hasDistortion(variant))
        rows.push_back({{QStringLiteral("\"Distortion:\"")}, QStringLiteral("further right, the water bends the picture less")});
    // Added after the optional row, so that it stays last with or without it.
    rows.push_back({{QStringLiteral("\"RESET\"")}, QStringLiteral("flatten the water and remove the walls")});
    return rows;
}

QString keyHelpText(Variant variant)
{
    QString table = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
    for (const KeyHelpRow &row : keyHelpRows(variant)) {
        QStringList keys;
        // Escaped before the bold tags go round it, so that a quote or an angle bracket in a key
        // shows as typed while the tags still work.
        for (const QString &key : row.keys)
            keys << QStringLiteral("<b>%1</b>").arg(key.toHtmlEscaped());
        // Keys of one row share a cell: Tab and Shift+Tab read "Tab or Shift+Tab", kept on one
        // line.
        table += QStringLiteral("<tr><td style=\"white-space: nowrap\">%1</td><td>%2</td></tr>")
                     .arg(keys.join(QStringLiteral(" or ")), row.what.toHtmlEscaped());
    }
    return table + QStringLiteral("</table>");
}

} // namespace waves
