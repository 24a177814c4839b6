/*
 * Keeps one QIcon per path in a function-local static hash, so every request for a path returns
 * the same icon and cache key.
 */
#include "imageicon.h"

#include <QAbstractButton>
#include <QHash>

// As many entries as the program names images.
QIcon ImageIcon::of(const QString& path)
{
    static QHash<QString, QIcon> icons;
    auto icon = icons.find(path);
    if (icon == icons.end())
        icon = icons.insert(path, QIcon(path));
    return *icon;
}

void ImageIcon::show(QAbstractButton* button, const QString& path)
{
    const QIcon icon = of(path);
    if (button->icon().cacheKey() != icon.cacheKey())
        button->setIcon(icon);
}
