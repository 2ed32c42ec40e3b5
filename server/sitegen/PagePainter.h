#pragma once

#include "BookPlan.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>

class QPainter;
class QRectF;

// Draws the sample books' pictures. Everything is derived from the book's
// ISBN and the page's name, so two runs give the same bytes.
class PagePainter {
public:
    explicit PagePainter(QString fontFamily);

    QImage page(const BookPlan& book, const BookPlan::Page& page) const;
    QImage cover(const BookPlan& book, int width, int height) const;
    QImage picture(const BookPlan& book, const BookPlan::Picture& picture) const;
    static QImage thumbnail(const QImage& page, int width, int height);

private:
    QFont _font(double pixelSize, bool bold = false) const;
    void _drawCover(QPainter& p, const BookPlan& book, const BookPlan::Page* page, const QRectF& area) const;
    void _drawScene(QPainter& p, const QRectF& area, std::uint32_t seed, const QColor& tint) const;
    void _drawRulers(QPainter& p, int width, int height, const QColor& ink) const;

    QString _family;
};
