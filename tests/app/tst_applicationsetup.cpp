/*
 * Tests of ApplicationSetup on the one shared qApp: style sheet text cut at the first NUL byte,
 * the default sheet installed and recolouring a button, a sheet path that does not exist reporting
 * one message and installing nothing, QSettings redirected under the device root, and the pointer
 * replaced by a blank override cursor. The install test puts back an empty sheet, which the test
 * after it relies on.
 */
#include "applicationsetup.h"
#include "devicepaths.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A global because qInstallMessageHandler takes a plain function pointer, which cannot capture a
// list of its own.
QStringList g_debugLines;

// Records every message whatever its type or context, so warnings count as well as debug lines.
void collectDebugLines(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_debugLines.append(text);
}
} // namespace

class TestApplicationSetup : public QObject
{
    Q_OBJECT
private slots:
    void styleSheetStopsAtFirstNul_data();
    void styleSheetStopsAtFirstNul();
    void installsTheInstrumentStyleSheet();
    void missingStyleSheetSaysNotHereOnce();
    void settingsLandInTheSettingsPartition();
    void pointerIsNeverShown();
};

void TestApplicationSetup::styleSheetStopsAtFirstNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("no NUL") << QByteArray("QLabel { color: red; }") << "QLabel { color: red; }";
    // The explicit lengths here and in the next row keep the bytes past the embedded NUL; without
    // them QByteArray would stop at the NUL and the row would prove nothing.
    QTest::newRow("NUL inside") << QByteArray("QLabel {}\0QPushButton {}", 25) << "QLabel {}";
    QTest::newRow("NUL first") << QByteArray("\0QLabel {}", 10) << "";
}

void TestApplicationSetup::styleSheetStopsAtFirstNul()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(ApplicationSetup::styleSheetText(bytes), text);
}

void TestApplicationSetup::installsTheInstrumentStyleSheet()
{
    auto* app = qApp;
    QVERIFY(ApplicationSetup::loadStyleSheet(*app));
    QVERIFY(app->styleSheet().contains("#4c4d4f"));
    QPushButton button("OK");
    // Applies the sheet now, so the palette can be read without showing the button.
    button.ensurePolished();
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor("#b1b1b1"));
    // Leaves the sheet empty for missingStyleSheetSaysNotHereOnce, which checks that nothing got
    // installed.
    app->setStyleSheet(QString());
}

void TestApplicationSetup::missingStyleSheetSaysNotHereOnce()
{
    g_debugLines.clear();
    qInstallMessageHandler(collectDebugLines);
    const bool loaded = ApplicationSetup::loadStyleSheet(*qApp, ":/:/qss/Missing.qss");
    // Removed straight after the call so only its messages are collected; the comparison then
    // requires exactly one.
    qInstallMessageHandler(nullptr);
    QVERIFY(!loaded);
    QCOMPARE(g_debugLines, QStringList {"not here"});
    QVERIFY(qApp->styleSheet().isEmpty());
}

void TestApplicationSetup::settingsLandInTheSettingsPartition()
{
    QTemporaryDir root;
    DevicePaths::setRoot(root.path());
    ApplicationSetup::applyNames(*qApp);
    ApplicationSetup::pointSettingsAtPartition();
    {
        // Scoped so the QSettings object is destroyed, and its value written out, before the file
        // is looked for.
        QSettings settings;
        settings.setValue("userSettings/volume", 7);
    }
    const QString file = root.path() + "/media/mmcblk0p4/Settings/QVX/VANTOR_2_4.conf";
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("userSettings/volume").toInt(), 7);
}

void TestApplicationSetup::pointerIsNeverShown()
{
    ApplicationSetup::hidePointer();
    // overrideCursor() is null when no override is set, so this check comes before it is
    // dereferenced.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BlankCursor);
}

QTEST_MAIN(TestApplicationSetup)
#include "tst_applicationsetup.moc"
