// A review page: every image at 1:1 and at 3x, named, on the screen background.
#pragma once

#include "artwork.h"

#include <QImage>

QImage contactSheet(const QVector<Artwork>& table, const QVector<QImage>& images, const QImage& screenBackground);
