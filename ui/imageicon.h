#pragma once

#include <QIcon>

class QAbstractButton;

// The icon of one of the program's images, made once for the whole run.
// Qt's pixmap cache keeps what an icon draws under that icon's own key, so an
// icon made afresh on every settings change left another copy of its picture
// in the cache each time, until the cache's 10 MB were full.
class ImageIcon
{
public:
    static QIcon of(const QString& path);
    // Gives the button the image's icon unless it has it already.
    static void show(QAbstractButton* button, const QString& path);
};
