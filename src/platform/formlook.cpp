/*
 * Gives a widget a grey background: the palette holds the colour, and autoFillBackground has it
 * painted.
 */
#include "platform/formlook.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace platform {

void SetGreyFace(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

}  // namespace platform
