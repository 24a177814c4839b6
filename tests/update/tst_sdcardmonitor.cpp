/*
 * Tests SdCardMonitor against a fake device tree in a fresh temporary root per test. A card counts
 * as inserted while sys/block/mmcblk1 exists, and as ready while the mount table lists mmcblk1p1
 * at its mount point. Insertion, mounting and removal each raise one CardEvent without an explicit
 * poll. UpdateDetected follows a mount that appears while the monitor runs, never a card already
 * mounted at start-up. RunUpdateScript runs the card's script, refuses a second run while one is
 * going, and reports failures through UpdateError and the error dump file.
 */
#include "devicepaths.h"
#include "devicerootsdcardslot.h"
#include "sdcardmonitor.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestSdCardMonitor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void insertionShowsPresenceThenMount();
    void cardPresentAtStartUpOffersNoUpdate();
    void unreadableMountTableMeansNotReady();
    void scriptOutcomeIsReported_data();
    void scriptOutcomeIsReported();
    void scriptThatCannotStartIsReportedAndReleased_data();
    void scriptThatCannotStartIsReportedAndReleased();

private:
    QString onRoot(const QString& path) const { return m_dir->filePath(path); }
    void insertCard() { QDir().mkpath(onRoot("sys/block/mmcblk1")); }
    void removeCard();
    void writeMountTable(const QByteArray& table);
    void mountCard() { writeMountTable("/dev/mmcblk1p1 /media/mmcblk1p1 vfat rw,relatime 0 0\n"); }
    void writeScript(const QByteArray& body, QFile::Permissions permissions);
    static std::unique_ptr<SdCardMonitor> newMonitor();

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Every test gets its own root, so the card, mount table and script of one test never leak into
// the next; DevicePaths resolves device files under it.
void TestSdCardMonitor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    DevicePaths::setRoot(m_dir->path());
    // The mount point and proc directories are made up front; the initial mount table lists only
    // the root file system, so no card is ready.
    QVERIFY(QDir().mkpath(onRoot("media/mmcblk1p1")));
    QVERIFY(QDir().mkpath(onRoot("proc")));
    writeMountTable("/dev/mmcblk0p2 / ext4 rw 0 0\n");
}

void TestSdCardMonitor::removeCard()
{
    QDir(onRoot("sys/block/mmcblk1")).removeRecursively();
    // Removal drops both the block device and the card's mount entry.
    writeMountTable("/dev/mmcblk0p2 / ext4 rw 0 0\n");
}

void TestSdCardMonitor::writeMountTable(const QByteArray& table)
{
    QFile file(DevicePaths::mountTable());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(table);
}

void TestSdCardMonitor::writeScript(const QByteArray& body, QFile::Permissions permissions)
{
    QFile script(SdCardMonitor::GetSdCardRootFolder() + "__up__vantor.sh");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body);
    script.close();
    // Permissions are set only after writing, so a test can leave out the execute bit and make the
    // script unable to start.
    QVERIFY(script.setPermissions(permissions));
}

std::unique_ptr<SdCardMonitor> TestSdCardMonitor::newMonitor()
{
    return std::make_unique<SdCardMonitor>(std::make_unique<DeviceRootSdCardSlot>());
}

void TestSdCardMonitor::insertionShowsPresenceThenMount()
{
    writeScript("exit 0\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto monitor = newMonitor();
    QSignalSpy cardEvents(monitor.get(), &SdCardMonitor::CardEvent);
    QSignalSpy updates(monitor.get(), &SdCardMonitor::UpdateDetected);
    QVERIFY(!monitor->IsCardInserted());

    insertCard();
    // QTRY_COMPARE waits for the monitor to notice by itself. Insertion alone marks the card
    // inserted, but not ready, and offers no update.
    QTRY_COMPARE(cardEvents.count(), 1);
    QVERIFY(monitor->IsCardInserted());
    QVERIFY(!monitor->IsCardReady());
    QCOMPARE(updates.count(), 0);

    mountCard();
    QTRY_COMPARE(cardEvents.count(), 2);
    QVERIFY(monitor->IsCardReady());
    // The mount is the second event, and it offers the update exactly once.
    QCOMPARE(updates.count(), 1);

    removeCard();
    QTRY_COMPARE(cardEvents.count(), 3);
    QVERIFY(!monitor->IsCardInserted());
    QVERIFY(!monitor->IsCardReady());
    // An explicit poll after removal must find nothing new: no repeated event and no second offer.
    monitor->PollForCardStatus();
    QCOMPARE(cardEvents.count(), 3);
    QCOMPARE(updates.count(), 1);
}

void TestSdCardMonitor::cardPresentAtStartUpOffersNoUpdate()
{
    writeScript("exit 0\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    insertCard();
    mountCard();
    auto monitor = newMonitor();
    QSignalSpy cardEvents(monitor.get(), &SdCardMonitor::CardEvent);
    QSignalSpy updates(monitor.get(), &SdCardMonitor::UpdateDetected);

    // A card already mounted when the monitor is built is ready at once. Polling then raises no
    // event and offers no update, since nothing changed.
    QVERIFY(monitor->IsCardReady());
    monitor->PollForCardStatus();
    QCOMPARE(cardEvents.count(), 0);
    QCOMPARE(updates.count(), 0);
}

void TestSdCardMonitor::unreadableMountTableMeansNotReady()
{
    insertCard();
    QFile::remove(DevicePaths::mountTable());
    auto monitor = newMonitor();
    QVERIFY(monitor->IsCardInserted());
    // With no mount table at all, an inserted card is not ready.
    QVERIFY(!monitor->IsCardReady());

    // A mount of some other card must not count either.
    writeMountTable("/dev/mmcblk0p1 /media/mmcblk0p1 vfat rw 0 0\n");
    monitor->PollForCardStatus();
    QVERIFY(!monitor->IsCardReady());
}

void TestSdCardMonitor::scriptOutcomeIsReported_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("report");
    // An empty report marks success. The other rows give the expected report: the exit code in hex
    // (26 is 0x1a), then the script's stderr and stdout.
    QTest::newRow("success") << 0 << QString();
    QTest::newRow("exit 3") << 3 << "ExitCode = 0x3\n\nStdError: \nno image\n\nStdOut: \nchecking\n";
    QTest::newRow("exit 26") << 26 << "ExitCode = 0x1a\n\nStdError: \nno image\n\nStdOut: \nchecking\n";
}

void TestSdCardMonitor::scriptOutcomeIsReported()
{
    QFETCH(int, exitCode);
    QFETCH(QString, report);
    const QString dumpPath = SdCardMonitor::GetSdCardRootFolder() + "update_error_dump.txt";
    {
        // A 500-byte stale dump shows whether the monitor rewrites the dump file: it must survive
        // a success and be replaced in full on a failure.
        QFile staleDump(dumpPath);
        QVERIFY(staleDump.open(QIODevice::WriteOnly));
        staleDump.write(QByteArray(500, 'x'));
    }
    writeScript("echo checking\necho 'no image' >&2\nexit " + QByteArray::number(exitCode) + "\n",
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto monitor = newMonitor();
    QSignalSpy complete(monitor.get(), &SdCardMonitor::UpdateComplete);
    QSignalSpy errors(monitor.get(), &SdCardMonitor::UpdateError);

    QVERIFY(monitor->RunUpdateScript());
    // A second call while the first script still runs is refused.
    QVERIFY(!monitor->RunUpdateScript());
    // Exactly one of UpdateComplete or UpdateError arrives for the run.
    QTRY_COMPARE(complete.count() + errors.count(), 1);

    QFile dump(dumpPath);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    if (report.isEmpty()) {
        QCOMPARE(complete.count(), 1);
        QCOMPARE(dump.readAll(), QByteArray(500, 'x'));
    } else {
        QCOMPARE(errors.at(0).at(0).toString(), report);
        QCOMPARE(QString::fromLatin1(dump.readAll()), report);
    }
    // Once the run has finished, the monitor accepts a new one.
    QVERIFY(monitor->RunUpdateScript());
    QTRY_COMPARE(complete.count() + errors.count(), 2);
}

void TestSdCardMonitor::scriptThatCannotStartIsReportedAndReleased_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("no script") << false;
    QTest::newRow("not executable") << true;
}

void TestSdCardMonitor::scriptThatCannotStartIsReportedAndReleased()
{
    QFETCH(bool, present);
    // Without ExeOwner the script exists but cannot start; the other row writes no script at all.
    if (present)
        writeScript("exit 0\n", QFile::ReadOwner | QFile::WriteOwner);
    auto monitor = newMonitor();
    QSignalSpy errors(monitor.get(), &SdCardMonitor::UpdateError);

    // RunUpdateScript still returns true here; the failure only arrives later, as an UpdateError.
    QVERIFY(monitor->RunUpdateScript());
    QTRY_COMPARE(errors.count(), 1);
    QVERIFY(errors.at(0).at(0).toString().startsWith("The update script could not be started"));

    // A script that could not start must still release the monitor, so the next run is accepted
    // and fails the same way.
    QVERIFY(monitor->RunUpdateScript());
    QTRY_COMPARE(errors.count(), 2);
}

QTEST_GUILESS_MAIN(TestSdCardMonitor)
#include "tst_sdcardmonitor.moc"
