#pragma once

#include "graph_box.h"
#include "graphs.h"

namespace waves {

/// Routes the two cross-section plots to their boxes: the row graph to `Picture2`, the column graph to `Picture3`.
class GraphPlot : public GraphPixelSink {
public:
    GraphPlot(GraphBox &rowBox, GraphBox &columnBox) : m_rowBox(rowBox), m_columnBox(columnBox) {}

    void clearGraphs() override;
    void setRowPixel(int x, int y) override { m_rowBox.setPixel(x, y); }
    void setColumnPixel(int x, int y) override { m_columnBox.setPixel(x, y); }
    /// Repaints both boxes with what was plotted.
    void show();

private:
    GraphBox &m_rowBox;
    GraphBox &m_columnBox;
};

} // namespace waves
