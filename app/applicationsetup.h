#pragma once

#include <QString>

class QApplication;

// The steps the entry point takes on the application object before the
// services start: names, style sheet, settings path, hidden pointer.
class ApplicationSetup
{
public:
    static const char* const kStyleSheetPath;

    static void applyNames(QApplication& app);
    // Installs the style sheet (up to its first NUL byte); "not here" when the
    // resource cannot be opened. Returns whether it was installed.
    static bool loadStyleSheet(QApplication& app, const QString& path = QString::fromLatin1(kStyleSheetPath));
    static QString styleSheetText(const QByteArray& bytes);
    static void pointSettingsAtPartition();
    static void hidePointer();
    static void useInstrumentFont(QApplication& app);
};
