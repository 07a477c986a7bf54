#pragma once

#include <QImage>
#include <QWidget>

namespace waves {

/// A picture box that the cross-section graphs are plotted on: cleared to its background, then single pixels.
/// What is plotted stays until the next clear, and is repainted from memory.
class GraphBox : public QWidget {
    Q_OBJECT

public:
    /// A box of the given size in pixels, named after its control.
    GraphBox(const QString &name, QSize size, QWidget *parent = nullptr);

    /// Every pixel back to the background colour.
    void clear();
    /// Pixel (x, y) black; positions outside the box are left out.
    void setPixel(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace waves
