#include "saveimagetofileandsync.h"

#include <QFile>

#include <unistd.h>

bool SaveImageToFileAndSync(const QString& fileName, const QImage& image, const QString& format)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool encoded = image.save(&file, format.toLatin1().constData());
    // Closing flushes the last buffered bytes: a full or pulled card shows here.
    file.close();
    const bool written = encoded && file.error() == QFileDevice::NoError;
    sync();
    return written;
}
