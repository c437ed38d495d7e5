/*
 * Draws small letter icons at run time from a table that maps an icon number to colours and a
 * letter. A lookup paints the matching entry anew on each call, and an unknown number gives a null
 * icon.
 */
#include "widgets.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct ICON_LOOK
{
    int number;
    QColor fill;
    QColor mark;
    const char* letter;
};

// Our own drawings, so that no picture file is needed.
const ICON_LOOK LOOKS[] = {
    {50, QColor(0x2e, 0x7d, 0x32), QColor(Qt::white), "F"},
    {477, QColor(0x15, 0x65, 0xc0), QColor(Qt::white), "C"},
    {478, QColor(0xef, 0x6c, 0x00), QColor(Qt::white), "T"},
    {479, QColor(0x6a, 0x1b, 0x9a), QColor(Qt::white), "P"},
};

QPixmap draw(const ICON_LOOK& look, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(look.fill);
    painter.setPen(look.fill.darker(150));
    // The half-pixel inset centres the one-pixel outline on the outer pixels, so the pixmap's edge
    // does not clip it.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    // Integer division: size 16 gives a letter of 10 pixels, 32 gives 21.
    font.setPixelSize(size * 2 / 3);
    painter.setFont(font);
    painter.setPen(look.mark);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromLatin1(look.letter));
    return pixmap;
}

}  // namespace

QIcon vfcq_get_icon(int number)
{
    for (const ICON_LOOK& look : LOOKS)
        if (look.number == number)
        {
            QIcon icon;
            // Each size is drawn by itself, so neither is a scaled copy of the other.
            for (int size : {16, 32})
                icon.addPixmap(draw(look, size));
            return icon;
        }
    return QIcon();
}
