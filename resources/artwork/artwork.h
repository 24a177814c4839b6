// One table drives the generator: every image of the resource collection,
// its size, and how it is drawn.
#pragma once

#include <QSize>
#include <QString>
#include <QVector>

#include <functional>

class QPainter;

// Draws one image into a transparent canvas of the given size.
using Painter = std::function<void(QPainter&, const QSize&)>;

struct Artwork
{
    QString group; // section of the contact sheet
    QString path; // below resources/, without ".png"
    QSize size;
    Painter paint;
};

QVector<Artwork> artworkTable();
