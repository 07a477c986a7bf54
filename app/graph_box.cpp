/*
 * Draws a plot into an image and lists its pixels alongside. A repaint is asked for only when that
 * list or the background differs from the plot last shown.
 */
#include "app/graph_box.h"

#include <QPainter>

namespace waves {

GraphBox::GraphBox(const QString &name, QSize size, QWidget *parent) : QWidget(parent), m_image(size, QImage::Format_RGB32)
{
    setObjectName(name);
    setFixedSize(size);
    setFocusPolicy(Qt::StrongFocus);
    // The image is as large as the box, so painting it covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    clear();
}

void GraphBox::clear()
{
    m_plot.background = palette().color(QPalette::Window).rgb();
    // The vector keeps its capacity, so refilling it seldom allocates.
    m_plot.pixels.clear();
    m_image.fill(m_plot.background);
}

void GraphBox::setPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return;
    m_image.setPixel(x, y, qRgb(0, 0, 0));
    m_plot.pixels.emplace_back(x, y);
}

void GraphBox::showPlot()
{
    // The same background and the same pixels make the same picture.
    if (m_plot == m_shownPlot)
        return;
    m_shownPlot = m_plot;
    update();
}

void GraphBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}

} // namespace waves
