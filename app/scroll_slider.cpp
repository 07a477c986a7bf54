#include "app/scroll_slider.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace waves {

void ScrollSlider::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    // The style marks the focus of buttons and check boxes only after a key moved it, never after a click: so here.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(1, 1, -1, -1);
    focus.backgroundColor = palette().color(QPalette::Button);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace waves
