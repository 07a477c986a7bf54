#pragma once

#include "app/graph_box.h"
#include "render/graphs.h"

namespace waves {

/// Routes the two cross-section plots to their boxes: the row graph to `Picture2`, the column graph to `Picture3`.
class GraphPlot : public GraphPixelSink {
public:
    /// Plots into the two boxes, which must outlive the plot.
    GraphPlot(GraphBox &rowBox, GraphBox &columnBox) : m_rowBox(rowBox), m_columnBox(columnBox) {}

    /// Both boxes back to their background, the row graph's first.
    void clearGraphs() override;
    /// A black pixel of the row graph; outside the 399 x 50 box it is left out.
    void setRowPixel(int x, int y) override { m_rowBox.setPixel(x, y); }
    /// A black pixel of the column graph; outside the 50 x 399 box it is left out.
    void setColumnPixel(int x, int y) override { m_columnBox.setPixel(x, y); }
    /// Puts what was plotted on screen in both boxes; a box whose plot is unchanged is not painted again.
    void showPlots();

private:
    GraphBox &m_rowBox;
    GraphBox &m_columnBox;
};

} // namespace waves
