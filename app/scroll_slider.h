#pragma once

#include <QScrollBar>

namespace waves {

/// A horizontal slider as the window's scroll bars are, which marks its keyboard focus as the other controls do:
/// a dotted frame inside it once the keyboard has moved the focus in the window.
class ScrollSlider : public QScrollBar {
    Q_OBJECT

public:
    explicit ScrollSlider(QWidget *parent = nullptr) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace waves
