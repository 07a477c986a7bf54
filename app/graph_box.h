#pragma once

#include <QImage>
#include <QWidget>

#include <cstddef>
#include <vector>

namespace waves {

/// A picture box that the cross-section graphs are plotted on: cleared to its background, then single pixels.
/// What is plotted stays until the next clear, and is repainted from memory when it is shown.
class GraphBox : public QWidget {
    Q_OBJECT

public:
    /// A box of the given size in pixels, named after its control.
    GraphBox(const QString &name, QSize size, QWidget *parent = nullptr);

    /// Every pixel back to the background colour.
    void clear();
    /// Pixel (x, y) black; positions outside the box are left out.
    void setPixel(int x, int y);
    /// Puts what was plotted since the last clear on screen; when it is what the box shows already, nothing is
    /// painted again.
    void showPlot();
    /// How many pixels the plot holds since the last clear, and how many its memory has room for.
    std::size_t plotSize() const { return m_plot.pixels.size(); }
    std::size_t plotCapacity() const { return m_plot.pixels.capacity() + m_shownPlot.pixels.capacity(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// What a plot is made of: the background it was cleared to and the pixels set black, in order.
    struct Plot {
        QRgb background = 0;
        std::vector<QPoint> pixels;
        bool operator==(const Plot &) const = default;
    };

    QImage m_image;
    Plot m_plot;
    Plot m_shownPlot;
};

} // namespace waves
