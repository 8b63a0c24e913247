/*
 * Draws the list header's small pictures in code with QPainter: a sort triangle on a transparent 7
 * x 7 pixmap, and a funnel icon whose normal and Active pixmaps differ only in colours.
 */
#include "ui/listview/list_view_pictures.h"

#include <QPainter>
#include <QPolygon>

namespace tessix {

namespace {

QPixmap funnel(const QColor& fill, const QColor& frame) {
    QPixmap picture(15, 13);
    // Filling the whole pixmap with the frame colour and then the inner 13 x 11 rectangle with the
    // fill leaves a one-pixel border.
    picture.fill(frame);
    QPainter painter(&picture);
    painter.fillRect(1, 1, 13, 11, fill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawPolygon(QPolygon({{3, 3}, {12, 3}, {8, 7}, {8, 10}, {7, 10}, {7, 7}}));
    return picture;
}

} // namespace

QPixmap sortMark(bool descending) {
    QPixmap mark(7, 7);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(80, 80, 80));
    if (descending)
        painter.drawPolygon(QPolygon({{0, 1}, {7, 1}, {3, 6}}));
    else
        painter.drawPolygon(QPolygon({{3, 1}, {7, 6}, {0, 6}}));
    return mark;
}

QIcon filterButtonIcon() {
    QIcon icon(funnel(QColor(236, 236, 236), QColor(160, 160, 160)));
    icon.addPixmap(funnel(QColor(255, 244, 200), QColor(90, 120, 200)), QIcon::Active);
    return icon;
}

} // namespace tessix
