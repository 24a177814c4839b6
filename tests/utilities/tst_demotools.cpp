/*
 * Runs the built demonstration programs as child processes and checks their exit statuses and
 * output. The key dump test writes raw Linux input_event records into a regular file and passes
 * its path as the device, so the program reads a fixed event stream. Its failure rows use no
 * argument, a missing path, a folder, and a file cut off inside an event. The two signal demos run
 * side by side, and each is checked for the parent's fixed sequence with the child's reports
 * filtered out.
 */
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/input.h>

#include <memory>

namespace {
// The input_event fields the tests set; the timestamp stays zeroed.
struct KeyEvent
{
    quint16 type;
    quint16 code;
    qint32 value;
};

// Starts `program` and waits for it to end.
std::unique_ptr<QProcess> run(const QString& program, const QStringList& arguments, int timeout = 30000)
{
    auto process = std::make_unique<QProcess>();
    process->start(program, arguments);
    // The result of waitForFinished is not checked here; callers look at the state or exit status.
    process->waitForFinished(timeout);
    return process;
}

QByteArray inputEvents(const QList<KeyEvent>& events)
{
    QByteArray data;
    for (const KeyEvent& event : events) {
        // Zero-initialised so the time fields are written as zeros.
        input_event raw {};
        raw.type = event.type;
        raw.code = event.code;
        raw.value = event.value;
        data.append(reinterpret_cast<const char*>(&raw), sizeof raw);
    }
    return data;
}

bool isChildReport(const QString& line)
{
    // The lines the child's termination adds, which may or may not appear before the parent exits.
    return line == QLatin1String("Signal 17 ") || line.startsWith(QLatin1String(" Child Process("));
}
} // namespace

// Lets QTest carry a list of events in a data column.
Q_DECLARE_METATYPE(QList<KeyEvent>)

// The demonstration programs run as they ship: their command lines, exit
// statuses and output.
class TestDemoTools : public QObject
{
    Q_OBJECT
private slots:
    void screenRefreshClosesItself();
    void webViewNeedsOneUrl_data();
    void webViewNeedsOneUrl();
    void signalDemosTraceInOrder();
    void dumpsKeyPresses_data();
    void dumpsKeyPresses();
    void keyDumpFailures_data();
    void keyDumpFailures();
};

void TestDemoTools::screenRefreshClosesItself()
{
    QElapsedTimer shown;
    shown.start();
    const auto process = run(QStringLiteral(SCREEN_REFRESH_TOOL), {});
    QCOMPARE(process->state(), QProcess::NotRunning);
    // The program must stay up at least half a second before closing by itself.
    QVERIFY(shown.elapsed() >= 500);
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
}

void TestDemoTools::webViewNeedsOneUrl_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("none") << QStringList();
    QTest::newRow("two") << QStringList {"http://localhost/", "http://localhost/other"};
}

void TestDemoTools::webViewNeedsOneUrl()
{
    QFETCH(QStringList, arguments);

    const auto process = run(QStringLiteral(WEB_VIEW_TOOL), arguments);
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 1);
    // No URL and two URLs fail alike, with status 1 and the same closing message.
    QVERIFY(process->readAllStandardError().endsWith("You need to pass the URL you want to view\n"));
}

void TestDemoTools::signalDemosTraceInOrder()
{
    // The child works for nine seconds: both variants run side by side.
    QProcess sleeping;
    QProcess spinning;
    sleeping.start(QStringLiteral(SIGNAL_DEMO_PARENT), QStringList());
    spinning.start(QStringLiteral(SIGNAL_DEMO_CHILD), QStringList());
    for (QProcess* demo : {&sleeping, &spinning}) {
        QVERIFY(demo->waitForFinished(60000));
        QCOMPARE(demo->exitStatus(), QProcess::NormalExit);
        QCOMPARE(demo->exitCode(), 0);

        const QStringList lines = QString::fromUtf8(demo->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QStringList mainFlow = lines;
        // Drops the child's report lines so only the parent's sequence is compared.
        mainFlow.erase(std::remove_if(mainFlow.begin(), mainFlow.end(), isChildReport), mainFlow.end());
        QCOMPARE(mainFlow,
            (QStringList {"child process starting", "Parent blocks and waits for signal from child", "Signal 14 ",
                "Got signal from child", "done"}));
        // The end of the child, when reported before the parent left, comes
        // after its alarm and with its exit status.
        const int childEnd = lines.indexOf("Signal 17 ");
        // Checked only when the child's end was reported.
        if (childEnd >= 0) {
            QVERIFY(childEnd > lines.indexOf("Signal 14 "));
            QVERIFY(lines.value(childEnd + 1)
                        .contains(QRegularExpression(R"(^ Child Process\(\d+\) terminated with a status of 0$)")));
        }
    }
}

void TestDemoTools::dumpsKeyPresses_data()
{
    QTest::addColumn<QList<KeyEvent>>("events");
    QTest::addColumn<QString>("expected");

    // Only presses, value 1, print. Releases (0) and repeats (2) print nothing, and a code without
    // a name prints its code and state.
    QTest::newRow("named keys") << QList<KeyEvent> {{EV_KEY, 200, 1}, {EV_KEY, 166, 1}, {EV_KEY, 201, 1},
        {EV_KEY, 163, 1}, {EV_KEY, 165, 1}, {EV_KEY, 168, 1}, {EV_KEY, 208, 1}}
                                << "PLAY\nSTOP\nPAUSE\nFORWARD\nBACKWARD\nREWIND\nFAST FORWARD\n";
    QTest::newRow("releases and repeats")
        << QList<KeyEvent> {{EV_KEY, 200, 0}, {EV_KEY, 166, 2}, {EV_KEY, 30, 0}} << QString();
    QTest::newRow("unknown key") << QList<KeyEvent> {{EV_KEY, 30, 1}, {EV_KEY, 30, 2}, {EV_KEY, 30, 0}}
                                 << "Key 30 State 1\n";
    // Events of other types are ignored, even with the codes of named keys.
    QTest::newRow("other event types") << QList<KeyEvent> {{EV_SYN, 0, 0}, {EV_MSC, 200, 1}, {EV_REL, 166, 1}}
                                       << QString();
    QTest::newRow("presses among other events") << QList<KeyEvent> {{EV_MSC, 4, 30}, {EV_KEY, 200, 1}, {EV_SYN, 0, 0},
        {EV_KEY, 200, 0}, {EV_KEY, 2, 1}} << "PLAY\nKey 2 State 1\n";
}

void TestDemoTools::dumpsKeyPresses()
{
    QFETCH(QList<KeyEvent>, events);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    QFile device(folder.filePath("event0"));
    QVERIFY(device.open(QIODevice::WriteOnly));
    // The events go into a regular file whose path is passed as the device.
    device.write(inputEvents(events));
    device.close();

    const auto process = run(QStringLiteral(KEY_EVENT_DUMP), {device.fileName()});
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process->readAllStandardOutput()), expected);
}

void TestDemoTools::keyDumpFailures_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("expectedOutput");
    QTest::addColumn<QString>("expectedError");

    // The usage line goes to standard output. The other failures go to standard error, with %1
    // filled in by the full path.
    QTest::newRow("no device") << QString() << "usage: " KEY_EVENT_DUMP " <device>\n" << QString();
    QTest::newRow("missing device") << "missing" << QString() << "Can't open %1: No such file or directory\n";
    QTest::newRow("unreadable device") << "." << QString() << "Can't read %1: Is a directory\n";
    QTest::newRow("torn event") << "torn" << QString() << "Can't read %1: incomplete event\n";
}

void TestDemoTools::keyDumpFailures()
{
    QFETCH(QString, device);
    QFETCH(QString, expectedOutput);
    QFETCH(QString, expectedError);

    QTemporaryDir folder;
    QFile torn(folder.filePath("torn"));
    QVERIFY(torn.open(QIODevice::WriteOnly));
    // Ten bytes, less than one whole input_event, so the read is incomplete.
    torn.write(inputEvents({{EV_KEY, 200, 1}}).left(10));
    torn.close();
    const QString path = folder.filePath(device);

    // The "no device" row passes no argument at all.
    const auto process = run(QStringLiteral(KEY_EVENT_DUMP), device.isEmpty() ? QStringList() : QStringList {path});
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process->readAllStandardOutput()), expectedOutput);
    QCOMPARE(QString::fromUtf8(process->readAllStandardError()), expectedError.arg(path));
}

QTEST_GUILESS_MAIN(TestDemoTools)
#include "tst_demotools.moc"
