/*
 * Passes each clear and each show on to both boxes, row first.
 */
#include "app/graph_plot.h"

namespace waves {

void GraphPlot::clearGraphs()
{
    m_rowBox.clear();
    m_columnBox.clear();
}

void GraphPlot::showPlots()
{
    m_rowBox.showPlot();
    m_columnBox.showPlot();
}

} // namespace waves
