/*
 * Drives the SD-card update dialog through UpdateFixture against a simulated instrument and checks
 * how each failure ends: damaged or inconsistent packages, too little space, a bad checksum, a
 * pulled card, foreign or missing answers, and the master's power level afterwards. Each test
 * writes a package to the fixture's card, opens the dialog and presses through its pages, then
 * checks the page shown, the bus requests recorded by type and the version file. Waits are bounded
 * QTRY timeouts, so a stuck update fails the test instead of hanging it.
 */
#include "fakestoragespace.h"
#include "hmacsha1.h"
#include "powerlevelusersetting.h"
#include "simflashnode.h"
#include "simframecodec.h"
#include "siminstrument.h"
#include "simmaster.h"
#include "tscsdcardupdatedialog.h"
#include "updatefixture.h"
#include "updatepackageheader.h"
#include "updatepackagewriter.h"
#include "vantorbus.h"
#include "vantorbusmsgtype.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {
// The page every damaged or inconsistent package must end on, shown in place of the version page.
const QString kInvalidFile = QStringLiteral("Invalid File Detected. Try creating SD card again.");

// A package whose digest matches whatever follows it.
QByteArray signedPackage(const QByteArray& hashed)
{
    // Layout: one zero byte, the HMAC-SHA1 of the rest under the header's key, then the rest
    // itself; since the digest covers exactly the bytes that follow, any structural fault a row
    // plants still passes the signature check and must be caught later.
    return QByteArray(1, '\0') + HmacSha1::Generate(hashed, UpdatePackageHeader::hashKey()) + hashed;
}

QByteArray manifestPackage(const QByteArray& manifest, const QByteArray& data = UpdateFixture::section("MST", 20))
{
    // Fixed header bytes, four zero bytes, the manifest text and a terminating NUL come before the
    // section data, so the rows that use this differ only in their manifest.
    return signedPackage(QByteArray("\x01\x02\x03\x00\x01", 5) + QByteArray(4, '\0') + manifest + '\0' + data);
}

QByteArray validPackage()
{
    // A well-formed package with a version, an image and two sections; the damage test cuts and
    // flips it byte by byte, so each of its bytes is under test.
    UpdatePackageWriter writer;
    writer.setVersion(1, 4, 12);
    writer.setImage("img");
    writer.addSection("ha24", UpdateFixture::section("HCC", 12));
    writer.addSection("ka", UpdateFixture::section("KEY", 0));
    return writer.package();
}
} // namespace

class TestSdCardUpdateErrors : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with ample free space; spaceCheck sets a smaller figure, and this resets it
    // so that figure cannot carry into the next test.
    void init() { FakeStorageSpace::freeBytes = 1000000000; }
    void damagedPackageEndsBeforeTheVersions();
    void inconsistentPackageEndsBeforeAnyErase_data();
    void inconsistentPackageEndsBeforeAnyErase();
    void spaceCheck_data();
    void spaceCheck();
    void wrongSumStopsTheTransfer();
    void cardPulledOnTheVersionPageEndsTheUpdate();
    void cardPulledAfterTheLastImageLetsTheUpdateFinish();
    void confirmationFromAnotherNodeIsIgnored();
    void silentReceiverTimesOut();
    void receiverFallingSilentTimesOutAfterTheLastRecordLeft();
    void powerLevelComesBackOnlyWhenNothingWasFlashed_data();
    void powerLevelComesBackOnlyWhenNothingWasFlashed();
    void unansweredPushTimesOut();

private:
    // Consent, then OK on the version page; every wait is bounded.
    static void startAndAgree(UpdateFixture& f);
    // Counts requests by destination, for when one message type goes to several nodes.
    static int requestsTo(const QList<VantorBusMsg>& requests, quint8 node);
};

int TestSdCardUpdateErrors::requestsTo(const QList<VantorBusMsg>& requests, quint8 node)
{
    return static_cast<int>(std::count_if(
        requests.begin(), requests.end(), [node](const VantorBusMsg& msg) { return msg.GetDestId() == node; }));
}

void TestSdCardUpdateErrors::startAndAgree(UpdateFixture& f)
{
    f.openDialog();
    QVERIFY(f.passCardPage());
    f.clickOk();
}

void TestSdCardUpdateErrors::damagedPackageEndsBeforeTheVersions()
{
    UpdateFixture f;
    const QByteArray good = validPackage();
    QList<QPair<QString, QByteArray>> cases;
    // Every proper prefix, from empty to one byte short, must be refused; a package of n bytes
    // adds n cases.
    for (int length = 0; length < good.size(); ++length)
        cases.append({QStringLiteral("cut to %1 bytes").arg(length), good.left(length)});
    // Bit 8*20+7 = 167 flips the top bit of byte 20 (167/8 = 20, 167%8 = 7); the last value flips
    // the top bit of the final byte.
    for (int bit : {8, 8 * 20 + 7, 8 * 21, 8 * 25, 8 * 40 + 3, 8 * good.size() - 1}) {
        QByteArray flipped = good;
        flipped[bit / 8] = static_cast<char>(flipped.at(bit / 8) ^ (1 << (bit % 8)));
        cases.append({QStringLiteral("bit %1 flipped").arg(bit), flipped});
    }
    // Well-formed but signed with a different key, it must fail like a damaged package.
    UpdatePackageWriter otherKey;
    otherKey.setVersion(1, 4, 12);
    otherKey.setKey("another key");
    cases.append({QStringLiteral("another key"), otherKey.package()});

    // One fixture serves every case, so each iteration also proves a refused package leaves the
    // dialog closable and no flash request behind for the next case.
    for (const auto& damaged : cases) {
        f.writePackage(damaged.second);
        f.openDialog();
        f.clickOk();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), kInvalidFile, 5000);
        // The case name becomes the failure message; no page shown so far may mention version
        // info.
        QVERIFY2(!f.pages().join('|').contains("version info"), qPrintable(damaged.first));
        QVERIFY(f.isOkShown() && !f.isCancelShown());
        f.clickOk();
        // A result of 1 shows the dialog closed after the error's OK.
        QCOMPARE(f.dialog()->result(), 1);
        QCOMPARE(f.requestsOfType(MsgSetEeprom).size(), 0);
    }
    // Still the value from before, not a package's version: no damaged case got as far as
    // recording one.
    QCOMPARE(f.versionFile(), QByteArray("1.0.467\n"));
}

void TestSdCardUpdateErrors::inconsistentPackageEndsBeforeAnyErase_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("code");
    // Each manifest member maps a section name to three integers; each row breaks one rule: data
    // too short for a section, a negative offset, a length of 7 where the other rows use 8, a
    // non-array member, a non-integer element, or text that does not parse.
    QTest::newRow("section past the end") << manifestPackage(R"({"ka": [0, 8, 0], "master": [1, 28, 0]})") << 2;
    QTest::newRow("negative offset") << manifestPackage(R"({"master": [-1, 8, 0]})") << 2;
    QTest::newRow("length below the header") << manifestPackage(R"({"master": [0, 7, 0]})") << 2;
    QTest::newRow("member not an array") << manifestPackage(R"({"ka": [0, 8, 0], "master": true})") << 2;
    QTest::newRow("element not an integer") << manifestPackage(R"({"master": [0, 8.5, 0]})") << 2;
    QTest::newRow("not JSON") << manifestPackage("{\"master\": [0, 8, 0]") << 2;
    // Leaves out the NUL that ends the manifest.
    QTest::newRow("manifest without its end")
        << signedPackage(QByteArray("\x01\x02\x03\x00\x01", 5) + QByteArray(4, '\0') + "{}") << 2;
    // Header bytes differing from the other rows announce an image longer than the five bytes that
    // follow.
    QTest::newRow("image longer than the package")
        << signedPackage(QByteArray("\x01\x02\x03\x01\x01", 5) + QByteArray("\x00\x10\x00\x00", 4) + "short") << 2;
    QTest::newRow("no package") << QByteArray() << 1;
}

void TestSdCardUpdateErrors::inconsistentPackageEndsBeforeAnyErase()
{
    QFETCH(QByteArray, package);
    QFETCH(int, code);
    UpdateFixture f;
    // With code 1 nothing is written to the card, so the dialog fails at opening the package
    // rather than at checking it.
    if (code == 1) {
        f.openDialog();
        f.clickOk();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QString("File Open Error. Try remaking SD card."), 5000);
        return;
    }
    f.writePackage(package);
    // Signed as the maker would: what is wrong is the package's own structure.
    f.writeScript("exit 0\n");
    // Refused before the versions are shown: the manifest is read ahead of the image.
    f.openDialog();
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), kInvalidFile, 10000);
    QCOMPARE(f.requestsOfType(MsgSetEeprom).size(), 0);
    QCOMPARE(f.requestsOfType(MsgMasterReset).size(), 0);
    // Nothing was unpacked to squash.sqfs on the card.
    QVERIFY(!QFile::exists(f.cardRoot() + "squash.sqfs"));
}

void TestSdCardUpdateErrors::spaceCheck_data()
{
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<QString>("page");
    // The rows pin the limit: 99,999,999 free bytes fail and 100,000,000 pass, and -1, as for a
    // missing card, counts as no space.
    QTest::newRow("99,999,999 bytes") << qint64(99999999)
                                      << "Error: No space for file system image. Try a larger SD card.";
    QTest::newRow("card pulled") << qint64(-1) << "Error: No space for file system image. Try a larger SD card.";
    QTest::newRow("one byte more") << qint64(100000000) << UpdateFixture::completePage();
}

void TestSdCardUpdateErrors::spaceCheck()
{
    QFETCH(qint64, freeBytes);
    QFETCH(QString, page);
    FakeStorageSpace::freeBytes = freeBytes;
    UpdateFixture f;
    // A package with only a version, so a passed space check leads straight to the completion
    // page.
    UpdatePackageWriter writer;
    writer.setVersion(1, 1, 0);
    f.writePackage(writer.package());
    startAndAgree(f);
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), page, 5000);
}

void TestSdCardUpdateErrors::wrongSumStopsTheTransfer()
{
    UpdateFixture f;
    // The head answers each write with a wrong sum.
    f.instrument().head()->setReportingBadSum(true);
    UpdatePackageWriter writer;
    writer.setVersion(1, 4, 12);
    writer.addSection("ha24", UpdateFixture::section("HCC", 300));
    writer.addSection("ka", UpdateFixture::section("KEY", 10));
    f.writePackage(writer.package());
    startAndAgree(f);
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), QString("Error: Bad checksum. Transmission fail. Try again."), 10000);
    // Lets any late request reach the record before counting.
    QTest::qWait(200);
    const QList<VantorBusMsg> eeprom = f.requestsOfType(MsgSetEeprom);
    // One erase and one block of 256 records, the last to the head: the wrong sum stopped the
    // transfer before a second block, before the keypad section and before any reset.
    QCOMPARE(eeprom.size(), 1 + 256);
    QCOMPARE(eeprom.last().GetDestId(), quint8(NodeHead));
    QCOMPARE(f.requestsOfType(MsgMasterReset).size(), 0);
    QCOMPARE(f.versionFile(), QByteArray("1.0.467\n"));
}

void TestSdCardUpdateErrors::cardPulledOnTheVersionPageEndsTheUpdate()
{
    UpdateFixture f;
    // No image: nothing else on the card would be written and fail.
    f.writeOneSectionPackage("ha24", UpdateFixture::section("HCC", 12));
    f.openDialog();
    QVERIFY(f.passCardPage());
    // The package was opened before the card went: reads may still succeed.
    QVERIFY(QDir(f.cardRoot()).removeRecursively());
    f.clickOk();
    // The removal shows up when OK is pressed, as the open error, before any flash request.
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), QString("File Open Error. Try remaking SD card."), 5000);
    QTest::qWait(200);
    QCOMPARE(f.requestsOfType(MsgSetEeprom).size(), 0);
    QCOMPARE(f.versionFile(), QByteArray("1.0.467\n"));
    QVERIFY(f.isOkShown());
}

void TestSdCardUpdateErrors::cardPulledAfterTheLastImageLetsTheUpdateFinish()
{
    UpdateFixture f;
    f.writeOneSectionPackage("ha24", UpdateFixture::section("HCC", 12));
    startAndAgree(f);
    // Waits until the last image is written and the head is rebooting, then pulls the card; the
    // rest of the update does not need it and the new version is still recorded.
    QTRY_VERIFY_WITH_TIMEOUT(f.page().startsWith("Rebooting the head."), 10000);
    QVERIFY(QDir(f.cardRoot()).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), UpdateFixture::completePage(), 25000);
    QCOMPARE(f.versionFile(), QByteArray("1.4.12\n"));
}

// An erase-done that claims to come from the head does not move a keypad
// update on; the keypad's own does.
void TestSdCardUpdateErrors::confirmationFromAnotherNodeIsIgnored()
{
    UpdateFixture f;
    f.writeOneSectionPackage("ka", UpdateFixture::section("KEY", 10));
    f.openDialog();
    // Silent once the unit has told who it is (the version page).
    QVERIFY(f.passCardPage());
    f.instrument().setSilenced(NodeKeypad, true);
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), QString("Erasing KEY"), 10000);
    // An erase-done answer (sub-type 2 of the flash command) for the touch screen, encoded below
    // once with the head and once with the keypad as source.
    const VantorBusMsg eraseDone(MsgSetEeprom, static_cast<char>(NodeTouchScreen), 2, QByteArray());
    f.dialog()->onNewRawMsg(VantorBusMsg(SimFrameCodec::encode(eraseDone, NodeHead)));
    // Half a second for the foreign frame to act; the page and the single erase request show it
    // did not.
    QTest::qWait(500);
    QCOMPARE(f.page(), QString("Erasing KEY"));
    QCOMPARE(f.requestsOfType(MsgSetEeprom).size(), 1);
    f.dialog()->onNewRawMsg(VantorBusMsg(SimFrameCodec::encode(eraseDone, NodeKeypad)));
    QTRY_VERIFY_WITH_TIMEOUT(f.page().startsWith("Writing KEY"), 5000);
}

void TestSdCardUpdateErrors::silentReceiverTimesOut()
{
    UpdateFixture f;
    f.writeOneSectionPackage("ka", UpdateFixture::section("KEY", 10));
    f.openDialog();
    // Silent once the unit has told who it is (the version page).
    QVERIFY(f.passCardPage());
    f.instrument().setSilenced(NodeKeypad, true);
    // Started just before OK, so the elapsed time covers the erase and the wait that follows.
    QElapsedTimer waited;
    waited.start();
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(
        f.page(), QString("Error: No response from micro controller. Transmission fail. Try again."), 30000);
    // At least 19 s passed before the error, so the no-response time is not cut short.
    QVERIFY(waited.elapsed() >= 19000);
    // The erase went out and nothing followed it.
    QCOMPARE(f.requestsOfType(MsgSetEeprom).size(), 1);
    QCOMPARE(f.requestsOfType(MsgSetEeprom).first().GetSubType(), quint8(2));
    QCOMPARE(f.requestsOfType(MsgMasterReset).size(), 0);
    f.clickOk();
    QCOMPARE(f.dialog()->result(), 1);
}

void TestSdCardUpdateErrors::receiverFallingSilentTimesOutAfterTheLastRecordLeft()
{
    UpdateFixture f;
    // 4 * 65536 bytes gives 1024 records below, so 256 bytes each, enough to keep the line busy
    // for seconds.
    f.writeOneSectionPackage("ka", UpdateFixture::section("KEY", 4 * 65536));
    QElapsedTimer clock;
    clock.start();
    qint64 lastFrameLeftMs = -1;
    // context holds the connection for the test's length; each time the bus reports its queued
    // frames written, the time is kept, so at the end it holds when the last record left.
    QObject context;
    connect(VantorBus::Get(), &VantorBus::allFramesWritten, &context,
        [&clock, &lastFrameLeftMs] { lastFrameLeftMs = clock.elapsed(); });
    startAndAgree(f);
    QTRY_VERIFY_WITH_TIMEOUT(f.page().startsWith("Writing KEY"), 10000);
    const qint64 writingFromMs = clock.elapsed();
    // Silenced only once writing has begun: the erase was answered and records are still leaving.
    f.instrument().setSilenced(NodeKeypad, true);
    QTRY_COMPARE_WITH_TIMEOUT(
        f.page(), QString("Error: No response from micro controller. Transmission fail. Try again."), 15000);
    const qint64 errorMs = clock.elapsed();
    // Every record went out, about 3 s of line, and the time ran from the last.
    QCOMPARE(requestsTo(f.requestsOfType(MsgSetEeprom), NodeKeypad), 1 + 1024);
    // At least 4.5 s after writing began, so the time did not run from the start of writing.
    QVERIFY2(errorMs - writingFromMs >= 4500, qPrintable(QString::number(errorMs - writingFromMs)));
    // Between 1.9 and 3 s after the last frame left: the no-response time ran from there.
    QVERIFY2(errorMs - lastFrameLeftMs >= 1900 && errorMs - lastFrameLeftMs <= 3000,
        qPrintable(QString::number(errorMs - lastFrameLeftMs)));
}

void TestSdCardUpdateErrors::powerLevelComesBackOnlyWhenNothingWasFlashed_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("restored");
    QTest::newRow("cancel on the version page") << "cancel" << true;
    QTest::newRow("error before the first erase") << "card pulled" << true;
    QTest::newRow("error after an erase") << "bad sum" << false;
}

void TestSdCardUpdateErrors::powerLevelComesBackOnlyWhenNothingWasFlashed()
{
    QFETCH(QString, ending);
    QFETCH(bool, restored);
    UpdateFixture f;
    const SimMaster* master = f.instrument().master();
    const quint8 before = master->powerLevel();
    // A zero level at the start would make restored and not restored look alike.
    QVERIFY(before > 0);
    // The store mirrors the master.
    PowerLevelUserSetting().SyncWithMasterValue(before);
    f.instrument().head()->setReportingBadSum(ending == "bad sum");
    f.writeOneSectionPackage("ha24", UpdateFixture::section("HCC", 12));
    f.openDialog();
    QVERIFY(f.passCardPage());
    // Passing the card page drops both the master's level and the stored setting to zero.
    QTRY_COMPARE(master->powerLevel(), quint8(0));
    QCOMPARE(PowerLevelUserSetting().Get(), 0);

    if (ending == "cancel") {
        f.clickCancel();
    } else {
        if (ending == "card pulled")
            QVERIFY(QDir(f.cardRoot()).removeRecursively());
        f.clickOk();
        QTRY_VERIFY_WITH_TIMEOUT(
            f.page().startsWith(ending == "bad sum" ? "Error: Bad checksum" : "File Open Error"), 10000);
    }
    // Only endings where nothing was erased bring the old level back; after an erase it stays 0.
    const quint8 expected = restored ? before : 0;
    QTRY_COMPARE(master->powerLevel(), expected);
    QCOMPARE(PowerLevelUserSetting().Get(), expected);
}

void TestSdCardUpdateErrors::unansweredPushTimesOut()
{
    UpdateFixture f;
    f.writeOneSectionPackage("OR2BA", UpdateFixture::section("BBM", 10));
    f.openDialog();
    QVERIFY(f.passCardPage());
    // The master stops answering, so the push gets no reply.
    f.instrument().setSilenced(NodeMaster, true);
    f.clickOk();
    QTRY_COMPARE_WITH_TIMEOUT(f.page(), QString("Sending the BBM file."), 25000);
    // The clock starts once the push page shows, so the 19 s check measures the push's own wait.
    QElapsedTimer waited;
    waited.start();
    QTRY_COMPARE_WITH_TIMEOUT(
        f.page(), QString("Error: No response from micro controller. Transmission fail. Try again."), 30000);
    QVERIFY(waited.elapsed() >= 19000);
    // After the failed push, the head-display push never went out.
    QCOMPARE(f.requestsOfType(MsgSetLEDFlash).size(), 0);
    QCOMPARE(f.versionFile(), QByteArray("1.0.467\n"));
}

QTEST_MAIN(TestSdCardUpdateErrors)
#include "tst_sdcardupdate_errors.moc"
