/*
 * Drives the SD-card update dialog end to end through UpdateFixture, whose simulated instrument
 * records every bus request. The tests check the pages shown, the progress values, the version
 * file, and the order of erases, writes, resets and pushes. Packages are built with
 * UpdatePackageWriter and written to the simulated card, and then the tests click through the
 * dialog's card and version pages. The free space reported for the card is reset before each test
 * through FakeStorageSpace. The helpers below turn recorded requests into short string traces, so
 * a whole install sequence can be compared in one step.
 */
#include "fakestoragespace.h"
#include "retriedrequest.h"
#include "sdcardmonitor.h"
#include "simcontrol.h"
#include "simdeviceroot.h"
#include "simflashnode.h"
#include "siminstrument.h"
#include "tscsdcardupdatedialog.h"
#include "updatefixture.h"
#include "updatepackagereader.h"
#include "updatepackagewriter.h"
#include "vantorbusmsgtype.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Long enough for a full install at the line's pace, such as the four-block keypad section below.
const int kInstallTimeoutMs = 40000;

// Erases, head resets and image pushes in the order they reached the instrument.
QStringList programmingTrace(const QList<VantorBusMsg>& requests)
{
    QStringList trace;
    for (const VantorBusMsg& msg : requests) {
        // MsgSetEeprom requests of subtype 2 count as erases and show the destination node and the
        // payload in hex. Resets and flash pushes show as "<type> to <node>". Other requests, data
        // records among them, are left out.
        if (msg.GetMsgType() == MsgSetEeprom && msg.GetSubType() == 2)
            trace << QStringLiteral("erase %1 %2")
                         .arg(msg.GetDestId())
                         .arg(QString::fromLatin1(msg.GetPayload().toHex()));
        else if (msg.GetMsgType() == MsgMasterReset || msg.GetMsgType() == MsgSetBBMFlash
            || msg.GetMsgType() == MsgSetLEDFlash)
            trace << QStringLiteral("%1 to %2").arg(msg.GetMsgType()).arg(msg.GetDestId());
    }
    return trace;
}

QList<QByteArray> recordsTo(const QList<VantorBusMsg>& requests, quint8 node)
{
    QList<QByteArray> records;
    for (const VantorBusMsg& msg : requests) {
        // MsgSetEeprom requests of subtype 3 to the given node are the data records, kept in
        // sending order.
        if (msg.GetMsgType() == MsgSetEeprom && msg.GetSubType() == 3 && msg.GetDestId() == node)
            records << msg.GetPayload();
    }
    return records;
}

QString eraseOf(int node, const char* blocksAndTarget, const QByteArray& header)
{
    // Builds the expected erase line: the node, then blocksAndTarget as written, then the header
    // padded or cut to 8 bytes in hex. For example, eraseOf(71, "0120", "KEY") ends in 4b4559
    // followed by ten zeros.
    return QStringLiteral("erase %1 %2%3")
        .arg(node)
        .arg(QLatin1String(blocksAndTarget))
        .arg(QString::fromLatin1(header.leftJustified(8, '\0', true).toHex()));
}
} // namespace

class TestSdCardUpdate : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with ample free space, whatever an earlier test set.
    void init() { FakeStorageSpace::freeBytes = 1000000000; }
    void installsHeadKeypadAndPushedImages();
    void bandAndTypeCodesPickTheSections();
    void unitThatDoesNotSayWhoItIsIsNotUpdated_data();
    void unitThatDoesNotSayWhoItIsIsNotUpdated();
    void emptyManifestStillRebootsTheHead();
    void packageWithoutImageOrManifestOnlyRecordsTheVersion();
    void imageIsHandedToTheUpdateScript();
    void failedScriptReportIsFinalPage();
    void cancelOnVersionPageSendsNoFirmware();
    void fourBlockSectionCompletesAtTheLinesPace();
    void simulatorInsertsAnUpdateCard();
};

void TestSdCardUpdate::installsHeadKeypadAndPushedImages()
{
    SimConfig config;
    config.flashPushDelayMs = 10;
    UpdateFixture f(config);
    f.setBand900(false);
    const QByteArray head = UpdateFixture::section("HCC-HDR1", 300);
    // A header-only keypad section, so every keypad record written carries only zeros.
    const QByteArray keypad = UpdateFixture::section("KEY-HDR1", 0);
    UpdatePackageWriter writer;
    writer.setVersion(1, 4, 12);
    writer.addSection("ha24", head);
    writer.addSection("ka", keypad);
    writer.addSection("OR2BA", UpdateFixture::section("BBM-HDR1", 10));
    writer.addSection("OR2HA", UpdateFixture::section("HDC-HDR1", 10));
    f.writePackage(writer.package());

    TscSDCardUpdateDialog* dialog = f.openDialog();
    QList<u_int32_t> writeSums;
    connect(
        dialog, &TscSDCardUpdateDialog::EepromWriteComplete, this, [&writeSums](u_int32_t sum) { writeSums << sum; });
    QSignalSpy erases(dialog, &TscSDCardUpdateDialog::EepromEraseComplete);
    QSignalSpy batteryBoardPushes(dialog, &TscSDCardUpdateDialog::BbmPushComplete);
    QSignalSpy headDisplayPushes(dialog, &TscSDCardUpdateDialog::LedPushComplete);
    QCOMPARE(f.page(), QString("A software update has been detected. Would you like to update the software?"));
    QVERIFY(f.isOkShown() && f.isCancelShown());
    f.clickOk();
    // The version page shows the unit's current version next to the package's version, each with
    // its newline.
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), UpdateFixture::versionPage("1.0.467\n", "1.4.12\n"), 5000);
    QVERIFY(f.isOkShown() && f.isCancelShown());
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), UpdateFixture::completePage(), kInstallTimeoutMs);
    QVERIFY(f.isOkShown() && !f.isCancelShown());

    QCOMPARE(f.versionFile(), QByteArray("1.4.12\n"));
    // Progress is compared as the whole sequence, so any change in the number or order of steps
    // shows up here.
    QCOMPARE(f.progressValues(), (QList<int> {2, 5, 30, 35, 40, 45, 70, 75, 80, 85, 90, 92, 95, 100}));
    const QString please = "\n\nSome larger sections may take a while.\nPlease be patient.";
    QCOMPARE(f.pages(),
        (QStringList {"Checking for valid update file.", UpdateFixture::versionPage("1.0.467\n", "1.4.12\n"),
            "Erasing HCC", "Writing HCC" + please, "Erasing KEY", "Writing KEY" + please, "Erasing BBM",
            "Writing BBM" + please, "Erasing HDC", "Writing HDC" + please,
            "Rebooting the head. \n\n The update process will continue after the reboot.", "Sending the BBM file.",
            "Sending the HDC file.", UpdateFixture::completePage()}));
    // Sections are erased in package order: HCC, BBM and HDC on node 74 and KEY on 71. Then come
    // one reset to 74 and the two pushes to 72.
    QCOMPARE(programmingTrace(f.requests()),
        (QStringList {eraseOf(74, "0120", "HCC-HDR1"), eraseOf(71, "0120", "KEY-HDR1"), eraseOf(74, "0156", "BBM-HDR1"),
            eraseOf(74, "0154", "HDC-HDR1"), "18 to 74", "20 to 72", "21 to 72"}));

    // The 300-byte head section: data bytes 1 to 256, then the last 44 and
    // zeros, then zero records up to the erased block.
    const QList<QByteArray> headRecords = recordsTo(f.requests(), NodeHead).mid(0, 256);
    QCOMPARE(headRecords.size(), 256);
    QCOMPARE(headRecords.at(0), head.mid(8, 256));
    // 300 data bytes are 256 plus 44, so the second record holds the last 44 bytes padded with 212
    // zeros.
    QCOMPARE(headRecords.at(1), head.mid(8 + 256) + QByteArray(212, '\0'));
    // The remaining 254 records of the erased block are all zeros, which makes 256 records in all.
    for (int i = 2; i < 256; ++i)
        QCOMPARE(headRecords.at(i), QByteArray(256, '\0'));
    const QList<QByteArray> keypadRecords = recordsTo(f.requests(), NodeKeypad);
    QCOMPARE(keypadRecords.size(), 256);
    // All 256 keypad records are the same zero record, since the keypad section has no data bytes.
    QCOMPARE(QSet<QByteArray>(keypadRecords.begin(), keypadRecords.end()), QSet<QByteArray> {QByteArray(256, '\0')});
    // The head node counts three written sections (HCC, BBM and HDC), and the keypad node counts
    // one.
    QCOMPARE(f.instrument().head()->sectionsWritten(), 3);
    QCOMPARE(f.instrument().keypad()->sectionsWritten(), 1);
    // The dialog tells of every answer the engine took, the nodes' sums with the writes.
    QCOMPARE(erases.size(), 4);
    // One sum per write, in write order; the header-only keypad section sums to 0.
    QCOMPARE(writeSums,
        (QList<u_int32_t> {UpdateFixture::dataSum(head), 0,
            UpdateFixture::dataSum(UpdateFixture::section("BBM-HDR1", 10)),
            UpdateFixture::dataSum(UpdateFixture::section("HDC-HDR1", 10))}));
    QCOMPARE(batteryBoardPushes.size(), 1);
    QCOMPARE(headDisplayPushes.size(), 1);

    // OK on the last page restarts the head, then the keypad controller, and stays.
    const int resetsBefore = f.requestsOfType(MsgMasterReset).size();
    f.clickOk();
    QTRY_COMPARE(f.requestsOfType(MsgMasterReset).size(), resetsBefore + 2);
    QCOMPARE(f.requestsOfType(MsgMasterReset).at(resetsBefore).GetDestId(), quint8(NodeHead));
    QCOMPARE(f.requestsOfType(MsgMasterReset).at(resetsBefore + 1).GetDestId(), quint8(NodeKeypad));
    // The keypad's reset carries a single byte of value 1.
    QCOMPARE(f.requestsOfType(MsgMasterReset).last().GetPayload(), QByteArray(1, '\1'));
    // The dialog stays on the complete page after both resets.
    QCOMPARE(f.page(), UpdateFixture::completePage());
}

void TestSdCardUpdate::bandAndTypeCodesPickTheSections()
{
    SimConfig config;
    config.band900 = true;
    config.keypadTypeCode = "03";
    UpdateFixture f(config);
    // A fresh or reset unit: the store still holds the default band. The
    // master's answer in this run decides.
    f.setBand900(false);
    UpdatePackageWriter writer;
    writer.setVersion(3, 1, 0);
    writer.addSection("ha24", UpdateFixture::section("HCC24", 20));
    writer.addSection("ha900", UpdateFixture::section("HCC900", 20));
    writer.addSection("radio24", UpdateFixture::section("RCC24", 20));
    writer.addSection("ka", UpdateFixture::section("KEYPLAIN", 20));
    writer.addSection("ka_any_xc7s25", UpdateFixture::section("KEY7S25", 20));
    f.writePackage(writer.package());

    f.openDialog();
    QVERIFY(f.passCardPage());
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), UpdateFixture::completePage(), kInstallTimeoutMs);
    // The master reports band 900, so ha900 is used instead of ha24, and keypad type code 03
    // selects ka_any_xc7s25 over plain ka. radio24 produces no erase.
    QCOMPARE(programmingTrace(f.requests()),
        (QStringList {eraseOf(74, "0120", "HCC900"), eraseOf(71, "0120", "KEY7S25"), "18 to 74"}));
}

void TestSdCardUpdate::unitThatDoesNotSayWhoItIsIsNotUpdated_data()
{
    QTest::addColumn<QString>("headCode");
    QTest::addColumn<QString>("keypadCode");
    QTest::addColumn<bool>("keypadSilent");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("page");
    const QString notIdentified = "Update refused: the instrument did not tell its band and the types of its head "
                                  "and keypad. Nothing was changed. Try again.";
    const QString unknownType = "Update refused: the head or the keypad controller did not report its type, and "
                                "the package's images depend on it. Nothing was changed.";
    // A silent keypad refuses the update even for a battery-board image. An empty or malformed
    // type code refuses a package whose member depends on that type.
    QTest::newRow("keypad silent") << "01"
                                   << "02" << true << "OR2BA" << notIdentified;
    QTest::newRow("keypad without a type code, keypad image") << "01"
                                                              << "" << false << "ka" << unknownType;
    QTest::newRow("head type not a code, head image") << "x?"
                                                      << "02" << false << "ha24" << unknownType;
}

// Nothing is erased by a guess: the band and the type codes come from the
// nodes in this run, or the update is refused before the versions are shown.
void TestSdCardUpdate::unitThatDoesNotSayWhoItIsIsNotUpdated()
{
    QFETCH(QString, headCode);
    QFETCH(QString, keypadCode);
    QFETCH(bool, keypadSilent);
    QFETCH(QString, member);
    QFETCH(QString, page);
    SimConfig config;
    config.headTypeCode = headCode;
    config.keypadTypeCode = keypadCode;
    UpdateFixture f(config);
    f.instrument().setSilenced(NodeKeypad, keypadSilent);
    f.writeOneSectionPackage(member, UpdateFixture::section("IMAGE", 20));
    f.openDialog();
    f.clickOk();
    // The refusal can take several retried requests, so the wait allows five RetriedRequest
    // intervals.
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), page, 5 * RetriedRequest::kIntervalMs);
    // Nothing may be erased or reset, and the version file keeps the unit's old version.
    QCOMPARE(f.requestsOfType(MsgSetEeprom).size(), 0);
    QCOMPARE(f.requestsOfType(MsgMasterReset).size(), 0);
    QCOMPARE(f.versionFile(), QByteArray("1.0.467\n"));
}

void TestSdCardUpdate::emptyManifestStillRebootsTheHead()
{
    UpdateFixture f;
    UpdatePackageWriter writer;
    writer.setVersion(1, 5, 0);
    writer.setManifestText("{}");
    f.writePackage(writer.package());

    f.openDialog();
    QVERIFY(f.passCardPage());
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), UpdateFixture::completePage(), kInstallTimeoutMs);
    // An empty manifest installs nothing, yet the head is still rebooted and the new version is
    // recorded.
    QCOMPARE(programmingTrace(f.requests()), QStringList {"18 to 74"});
    QCOMPARE(f.versionFile(), QByteArray("1.5.0\n"));
}

void TestSdCardUpdate::packageWithoutImageOrManifestOnlyRecordsTheVersion()
{
    UpdateFixture f;
    UpdatePackageWriter writer;
    writer.setVersion(1, 4, 12);
    f.writePackage(writer.package());

    f.openDialog();
    QVERIFY(f.passCardPage());
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), UpdateFixture::completePage(), 5000);
    QCOMPARE(f.versionFile(), QByteArray("1.4.12\n"));
    // With no image and no manifest, no programming request goes out and progress jumps from 5 to
    // 100.
    QCOMPARE(programmingTrace(f.requests()), QStringList());
    QCOMPARE(f.progressValues(), (QList<int> {2, 5, 100}));
}

void TestSdCardUpdate::imageIsHandedToTheUpdateScript()
{
    UpdateFixture f;
    QByteArray image;
    // 5000 bytes cycling through 0 to 250, so the content is not uniform.
    for (int i = 0; i < 5000; ++i)
        image.append(static_cast<char>(i % 251));
    UpdatePackageWriter writer;
    writer.setVersion(2, 0, 0);
    writer.setImage(image);
    f.writePackage(writer.package());
    // A stale image already on the card must not be what the script receives.
    QFile stale(f.cardRoot() + "squash.sqfs");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("an older image");
    stale.close();
    // The script keeps what it was given to install, once it is what the package carried.
    f.writeScript("[ \"$(sha256sum < \"$DETECTOR_UI_IMAGE\" | cut -d' ' -f1)\" = \"$DETECTOR_UI_IMAGE_SHA256\" ] && "
                  "cp \"$DETECTOR_UI_IMAGE\" \"$(dirname \"$DETECTOR_UI_IMAGE\")/installed.sqfs\"\n");

    f.openDialog();
    QVERIFY(f.passCardPage());
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), UpdateFixture::completePage(), 10000);
    // installed.sqfs exists only if the script found that the file's sha256 matched the hash it
    // was given. Matching bytes therefore prove that both the image and its hash reached the
    // script.
    QFile installed(f.cardRoot() + "installed.sqfs");
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), image);
    QVERIFY(f.pages().contains("Building the file system image."));
    QVERIFY(f.pages().contains("Overwriting file system. \n\nThis may take a while.\nPlease be patient."));
    // The image path adds two steps, 10 and 15, between the start and 100.
    QCOMPARE(f.progressValues(), (QList<int> {2, 5, 10, 15, 100}));
    QCOMPARE(f.versionFile(), QByteArray("2.0.0\n"));
}

void TestSdCardUpdate::failedScriptReportIsFinalPage()
{
    UpdateFixture f;
    UpdatePackageWriter writer;
    writer.setVersion(2, 0, 0);
    writer.setImage("image");
    writer.addSection("ka", UpdateFixture::section("KEY", 4));
    f.writePackage(writer.package());
    f.writeScript("echo 'no room on the root' >&2\nexit 3\n");

    f.openDialog();
    QVERIFY(f.passCardPage());
    f.clickOk();
    // The script's report becomes the final page, starting with its exit code in hex and its
    // stderr.
    QTRY_VERIFY_WITH_TIMEOUT(f.page().startsWith("ExitCode = 0x3\n\nStdError: \nno room on the root"), 10000);
    QVERIFY(f.isOkShown());
    QVERIFY(!f.isCancelShown());
    f.clickOk();
    // OK on the report closes the dialog with result 1.
    QCOMPARE(f.dialog()->result(), 1);
    // The failed script stops the update before the keypad section is erased, and the old version
    // stays.
    QCOMPARE(f.requestsOfType(MsgSetEeprom).size(), 0);
    QCOMPARE(f.versionFile(), QByteArray("1.0.467\n"));
}

void TestSdCardUpdate::cancelOnVersionPageSendsNoFirmware()
{
    UpdateFixture f;
    f.writeOneSectionPackage("ha24", UpdateFixture::section("HCC", 100));

    f.openDialog();
    QVERIFY(f.passCardPage());
    f.clickCancel();
    QCOMPARE(f.dialog()->result(), 1);
    // Gives any late requests time to arrive before the recorded traffic is checked.
    QTest::qWait(100);
    QList<int> toHeadOrKeypad;
    for (const VantorBusMsg& msg : f.requests()) {
        // Status requests are allowed; any other request to the head or keypad would mean the
        // update went on after Cancel.
        if ((msg.GetDestId() == NodeHead || msg.GetDestId() == NodeKeypad) && msg.GetMsgType() != MsgStatusRequest)
            toHeadOrKeypad << msg.GetMsgType();
    }
    QCOMPARE(toHeadOrKeypad, QList<int>());
    QCOMPARE(f.versionFile(), QByteArray("1.0.467\n"));
}

// The records take about 3 s to go out at 921,600 baud, longer than the
// no-response time of a write: that time runs from the last record on.
void TestSdCardUpdate::fourBlockSectionCompletesAtTheLinesPace()
{
    UpdateFixture f;
    // 4 * 65536 data bytes fill four blocks, so the erase asks for four ("0420") and 1024 records
    // of 256 bytes go out.
    f.writeOneSectionPackage("ka", UpdateFixture::section("KEY", 4 * 65536));
    f.openDialog();
    QVERIFY(f.passCardPage());
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), UpdateFixture::completePage(), kInstallTimeoutMs);
    QCOMPARE(programmingTrace(f.requests()), (QStringList {eraseOf(71, "0420", "KEY"), "18 to 74"}));
    QCOMPARE(recordsTo(f.requests(), NodeKeypad).size(), 4 * 256);
    QCOMPARE(f.instrument().keypad()->sectionsWritten(), 1);
    QCOMPARE(f.versionFile(), QByteArray("1.4.12\n"));
}

void TestSdCardUpdate::simulatorInsertsAnUpdateCard()
{
    UpdateFixture f;
    SimControl control(&f.instrument(), 10);
    QSignalSpy offered(SdCardMonitor::Get(), &SdCardMonitor::UpdateDetected);
    // The card update command writes a package of the given version and an executable update
    // script to the card root, then mounts the card, so the monitor offers the update.
    QVERIFY(control.execute("card update " + f.cardRoot() + " 1.2.3").startsWith("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(offered.size(), 1, 5000);
    QVERIFY(SimDeviceRoot::isCardMounted());

    QFile package(f.cardRoot() + "qvx_vantor_update.bin");
    QVERIFY(package.open(QIODevice::ReadOnly));
    const UpdatePackageReader::Contents contents
        = UpdatePackageReader::inspect(package.readAll(), UpdatePackageHeader::hashKey(), false);
    QVERIFY(contents.valid);
    QCOMPARE(contents.header.versionText(), QString("1.2.3\n"));
    QVERIFY(contents.header.hasImage());
    QVERIFY(contents.table.isPresent(UpdateSectionTable::Hcc));
    QVERIFY(contents.table.isPresent(UpdateSectionTable::Key));
    QVERIFY(QFileInfo(f.cardRoot() + "__up__vantor.sh").isExecutable());
    // A patch number of 300 is refused here, as the package builder also refuses it.
    QVERIFY(control.execute("card update " + f.cardRoot() + " 1.2.300").startsWith("error"));
}

QTEST_MAIN(TestSdCardUpdate)
#include "tst_sdcardupdate.moc"
