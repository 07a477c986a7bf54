#include "app/graph_plot.h"

namespace waves {

void GraphPlot::clearGraphs()
{
    m_rowBox.clear();
    m_columnBox.clear();
}

void GraphPlot::show()
{
    m_rowBox.update();
    m_columnBox.update();
}

} // namespace waves
