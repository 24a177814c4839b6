#include "saveimagetofileandsync.h"

#include "cardfile.h"

#include <QFile>

#include <unistd.h>

bool SaveImageToFileAndSync(const QString& fileName, const QImage& image, const QString& format)
{
    QFile file(fileName);
    if (!CardFile::create(&file))
        return false;
    const bool encoded = image.save(&file, format.toLatin1().constData());
    // Closing flushes the last buffered bytes: a full or pulled card shows here.
    file.close();
    const bool written = encoded && file.error() == QFileDevice::NoError;
    sync();
    return written;
}
