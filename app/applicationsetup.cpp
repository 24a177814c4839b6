#include "applicationsetup.h"

#include "devicepaths.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QFont>
#include <QSettings>

const char* const ApplicationSetup::kStyleSheetPath = ":/:/qss/VantorStyle.qss";

void ApplicationSetup::applyNames(QApplication& app)
{
    app.setOrganizationName(QStringLiteral("QVX"));
    app.setOrganizationDomain(QStringLiteral("qvx-instruments.example"));
    app.setApplicationName(QStringLiteral("VANTOR_2_4"));
}

bool ApplicationSetup::loadStyleSheet(QApplication& app, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "not here";
        return false;
    }
    app.setStyleSheet(styleSheetText(file.readAll()));
    return true;
}

QString ApplicationSetup::styleSheetText(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

void ApplicationSetup::pointSettingsAtPartition()
{
    // The native format is INI syntax on this platform, in a ".conf" file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, DevicePaths::settingsPath());
}

void ApplicationSetup::hidePointer()
{
    // The touch panel never shows a pointer, also not after touches.
    QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void ApplicationSetup::useInstrumentFont(QApplication& app)
{
    // Named explicitly so that the panel, the offscreen platform and a virtual
    // display render text alike.
    QFont font(QStringLiteral("DejaVu Sans"));
    app.setFont(font);
}
