#pragma once

#include <QImage>
#include <QString>

// Writes `image` to `fileName` in `format` and flushes every file system, so
// that the card may be pulled as soon as the user is told. Runs in a pool
// thread. False when the file could not be opened or written completely.
bool SaveImageToFileAndSync(const QString& fileName, const QImage& image, const QString& format);
