/*
 * Checks the screenshot button and the meta image it builds. It covers the formatting helpers for
 * mode, frequency, power, model picture and file name, the modal prompt when no card is present,
 * and a full save onto a fake card under the fixture's root. A magenta screen window stands in for
 * what is captured, so the saved picture can be checked for that colour at the grab label's
 * position. The slots depend on declaration order: the no-card test must run before insertCard,
 * and the last test removes the folder the save test filled.
 */
#include "metascreenshot.h"
#include "metascreenshotbutton.h"
#include "saveimagetofileandsync.h"
#include "sdcardmonitor.h"
#include "settingstestfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

class TestMetaScreenShot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void modeText_data();
    void modeText();
    void numberTexts();
    void fileNamePattern();
    void withoutCardAsksForOne();
    void savesTheMetaImageToTheCard();
    void unwritableFileIsNotReportedAsSaved();

private:
    // Mount point of the fake card under the fixture's root. It ends in a slash so file names can
    // be appended directly.
    QString cardFolder() const { return m_fixture.root() + QStringLiteral("/media/mmcblk1p1/"); }
    QStringList screenshotsOnCard() const;
    // The button's meta image, a window of its own that is never shown.
    static MetaScreenShot* metaScreenShot();
    static QLabel* label(const char* name);
    static QString labelText(const char* name);
    void insertCard();

    SettingsTestFixture m_fixture;
    QWidget* m_screen = nullptr;
    MetaScreenShotButton* m_button = nullptr;
};

void TestMetaScreenShot::initTestCase()
{
    // What the camera sees: a screen in one colour.
    m_screen = new QWidget;
    m_screen->setGeometry(0, 0, 240, 320);
    m_screen->setAutoFillBackground(true);
    QPalette magenta = m_screen->palette();
    magenta.setColor(QPalette::Window, Qt::magenta);
    m_screen->setPalette(magenta);
    m_screen->show();
    m_button = new MetaScreenShotButton(QIcon(QStringLiteral(":/:/images/images/camera.png")), QString(), m_screen);
    m_button->setGeometry(200, 2, 34, 34);
    m_button->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen));
    QCoreApplication::processEvents();
}

void TestMetaScreenShot::cleanupTestCase()
{
    delete m_screen;
}

QStringList TestMetaScreenShot::screenshotsOnCard() const
{
    return QDir(cardFolder()).entryList({QStringLiteral("*.png")}, QDir::Files);
}

MetaScreenShot* TestMetaScreenShot::metaScreenShot()
{
    // Looked for among top-level widgets, since the meta image is a parentless window; the result
    // is null until the button has created one.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* meta = qobject_cast<MetaScreenShot*>(window))
            return meta;
    }
    return nullptr;
}

QLabel* TestMetaScreenShot::label(const char* name)
{
    MetaScreenShot* meta = metaScreenShot();
    // Null when the meta window does not exist yet or has no label of that name, so callers must
    // check.
    return meta ? meta->findChild<QLabel*>(QLatin1String(name)) : nullptr;
}

QString TestMetaScreenShot::labelText(const char* name)
{
    const QLabel* found = label(name);
    // An empty string when the label is missing, so comparisons fail with a readable value instead
    // of dereferencing null.
    return found ? found->text() : QString();
}

void TestMetaScreenShot::insertCard()
{
    // Recreates what the card monitor looks at: a block device folder, a mounts file naming the
    // card's mount point, and the mount folder itself.
    QVERIFY(QDir().mkpath(m_fixture.root() + QStringLiteral("/sys/block/mmcblk1")));
    QVERIFY(QDir().mkpath(m_fixture.root() + QStringLiteral("/proc")));
    QVERIFY(QDir().mkpath(cardFolder()));
    QFile mounts(m_fixture.root() + QStringLiteral("/proc/mounts"));
    QVERIFY(mounts.open(QIODevice::WriteOnly));
    mounts.write("/dev/mmcblk1p1 /media/mmcblk1p1 vfat rw 0 0\n");
    mounts.close();
    // The monitor notices the card on its own, so this polls until it reports ready.
    QTRY_VERIFY(SdCardMonitor::Get()->IsCardReady());
}

void TestMetaScreenShot::modeText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("standby") << 0 << QStringLiteral("Standby");
    QTest::newRow("ambient") << 1 << QStringLiteral("Ambient");
    QTest::newRow("cw") << 2 << QStringLiteral("CW");
    QTest::newRow("echo") << 3 << QStringLiteral("Echo");
    // Only search mode appends the second argument after "Search: ".
    QTest::newRow("search") << 4 << QStringLiteral("Search: 3rd FM");
    // Any mode outside 0 to 4, above or below, gives the error text.
    QTest::newRow("past the end") << 5 << QStringLiteral("Unknown - Error");
    QTest::newRow("negative") << -1 << QStringLiteral("Unknown - Error");
}

void TestMetaScreenShot::modeText()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QCOMPARE(MetaScreenShot::modeText(mode, QStringLiteral("3rd FM")), text);
}

void TestMetaScreenShot::numberTexts()
{
    // Digits are grouped in threes with commas, up to the full 32-bit 4,294,967,295, and a
    // three-digit value gets no comma.
    QCOMPARE(MetaScreenShot::frequencyText(2404000000u), QStringLiteral("2,404,000,000"));
    QCOMPARE(MetaScreenShot::frequencyText(4294967295u), QStringLiteral("4,294,967,295"));
    QCOMPARE(MetaScreenShot::frequencyText(915000), QStringLiteral("915,000"));
    QCOMPARE(MetaScreenShot::frequencyText(999), QStringLiteral("999"));
    // 16 gives 80% and 20 gives 100%, five percent a level. At that rate 60 would be 300, and 300
    // kept to eight bits is 44.
    QCOMPARE(MetaScreenShot::outputPowerText(0), QStringLiteral("0%"));
    QCOMPARE(MetaScreenShot::outputPowerText(16), QStringLiteral("80%"));
    QCOMPARE(MetaScreenShot::outputPowerText(20), QStringLiteral("100%"));
    // Kept to eight bits as the master's levels always were.
    QCOMPARE(MetaScreenShot::outputPowerText(60), QStringLiteral("44%"));
    // 0xFFBF and 0x0040 are each other's complement in 16 bits, with 0x0040 set only in the
    // second, and the two calls pick different pictures.
    QCOMPARE(MetaScreenShot::modelPicture(0xFFBF), QStringLiteral(":/:/images/images/nomenclature_qz.png"));
    QCOMPARE(MetaScreenShot::modelPicture(0x0040), QStringLiteral(":/:/images/images/nomenclature_900.png"));
}

void TestMetaScreenShot::fileNamePattern()
{
    // Date and time are zero-padded and joined with underscores after the qvx_ prefix, and the
    // folder is prepended as given.
    QCOMPARE(
        MetaScreenShot::fileName(QStringLiteral("/media/mmcblk1p1/"), QDateTime(QDate(2025, 1, 31), QTime(13, 5, 59))),
        QStringLiteral("/media/mmcblk1p1/qvx_2025_01_31_13_05_59.png"));
    // Milliseconds are dropped, so 999 ms still names second 00.
    QCOMPARE(MetaScreenShot::fileName(QStringLiteral("/c/"), QDateTime(QDate(2031, 12, 1), QTime(0, 0, 0, 999))),
        QStringLiteral("/c/qvx_2031_12_01_00_00_00.png"));
}

void TestMetaScreenShot::withoutCardAsksForOne()
{
    QVERIFY(!SdCardMonitor::Get()->IsCardReady());
    QSignalSpy complete(m_button, &MetaScreenShotButton::ScreenShotComplete);
    QString title;
    QString text;
    bool modal = false;
    // The click below blocks inside the message box's own event loop, so this zero-delay timer
    // runs there and answers the box. If no modal box is active, the fields stay empty and the
    // comparisons fail.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("SD Card Required"));
    QCOMPARE(text, QStringLiteral("To take a screenshot, please insert a micro SD Card"));
    QVERIFY(modal);
    // Gives any late save a moment before checking that none happened and that no card folder was
    // made.
    QTest::qWait(100);
    QCOMPARE(complete.size(), 0);
    QVERIFY(!QFileInfo::exists(cardFolder()));
}

void TestMetaScreenShot::savesTheMetaImageToTheCard()
{
    insertCard();
    // freqValue is stored as a signed int: -1890967296 plus 2^32 is 2,404,000,000, the frequency
    // the label must show. Power level 16 gives 80%, and admin option 0x0040 gives the 900
    // picture.
    SettingsTestFixture::storeSettings({{QStringLiteral("operatingMode"), 4}, {QStringLiteral("audioMode"), 2},
        {QStringLiteral("freqValue"), -1890967296}, {QStringLiteral("powerLevel"), 16},
        {QStringLiteral("adminOptions"), 0x0040}});
    QSignalSpy complete(m_button, &MetaScreenShotButton::ScreenShotComplete);
    QSignalSpy failed(m_button, &MetaScreenShotButton::ScreenShotFailed);
    // The button's own colour before the click, which it must return to after flashing blue.
    const QColor normal = m_button->palette().color(m_button->backgroundRole());

    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(m_button->palette().color(m_button->backgroundRole()), QColor(Qt::blue));
    QTRY_COMPARE(m_button->palette().color(m_button->backgroundRole()), normal);
    // Up to 20 s are allowed for the save to finish.
    QTRY_COMPARE_WITH_TIMEOUT(complete.size(), 1, 20000);
    QCOMPARE(failed.size(), 0);

    QCOMPARE(labelText("modeLabel"), QStringLiteral("Search: 2nd AM"));
    QCOMPARE(labelText("freqLabel"), QStringLiteral("2,404,000,000"));
    QCOMPARE(labelText("outputPowerLabel"), QStringLiteral("80%"));
    // Parsed with Qt's default text date format, so the label must use it; the same stamp then
    // names the file.
    const QDateTime stamp = QDateTime::fromString(labelText("dateTimeLabel"));
    QVERIFY(stamp.isValid());
    const QLabel* title = label("vantorTitleLabel");
    QVERIFY(title);
    const QImage model = title->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(model, QImage(QStringLiteral(":/:/images/images/nomenclature_900.png")).convertToFormat(model.format()));

    const QStringList files = screenshotsOnCard();
    // An empty folder yields the bare file name that entryList returns, and exactly one png may be
    // on the card.
    QCOMPARE(files, QStringList {MetaScreenShot::fileName(QString(), stamp)});
    QImageReader reader(cardFolder() + files.first());
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage saved = reader.read();
    // The saved picture is 480 by 640, larger than the 240 by 320 screen, and below its pixels are
    // addressed in the meta window's coordinates.
    QCOMPARE(saved.size(), QSize(480, 640));
    // The screen grab is in the picture, where the form puts it.
    const QLabel* grab = label("screenShotLabel");
    QVERIFY(grab);
    const QPoint inGrab = grab->mapTo(grab->window(), grab->rect().center());
    QCOMPARE(saved.pixelColor(inGrab), QColor(Qt::magenta));
    // A point outside the grab must not be magenta, so the grab does not fill the whole picture.
    QVERIFY(saved.pixelColor(5, 600) != QColor(Qt::magenta));
}

void TestMetaScreenShot::unwritableFileIsNotReportedAsSaved()
{
    const QImage image(QSize(8, 8), QImage::Format_RGB888);
    // An unknown format and a missing folder both return false; only the plain case returns true.
    QVERIFY(!SaveImageToFileAndSync(cardFolder() + QStringLiteral("bad.img"), image, QStringLiteral("no-such-format")));
    QVERIFY(!SaveImageToFileAndSync(cardFolder() + QStringLiteral("gone/x.png"), image, QStringLiteral("png")));
    QVERIFY(SaveImageToFileAndSync(cardFolder() + QStringLiteral("good.png"), image, QStringLiteral("png")));

    // The card's folder vanished between the check and the save: a pulled card.
    QVERIFY(QDir(cardFolder()).removeRecursively());
    QSignalSpy complete(m_button, &MetaScreenShotButton::ScreenShotComplete);
    QSignalSpy failed(m_button, &MetaScreenShotButton::ScreenShotFailed);
    QTest::mouseClick(m_button, Qt::LeftButton);
    // The failure arrives through the button's signal, with no completion alongside it.
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QCOMPARE(complete.size(), 0);
}

QTEST_MAIN(TestMetaScreenShot)
#include "tst_metascreenshot.moc"
