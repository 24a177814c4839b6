/*
 * Checks that CardFile::create opens a fresh regular file at a card name, whatever stood there
 * before. Each case writes "new" through the created file, then checks that the name is no longer
 * a link, reads back exactly "new", and sees whether a file outside the card was touched.
 */
#include "cardfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Whatever stands at a name on the card, what the program writes lands in a
// new regular file there and nowhere else.
class TestCardFile : public QObject
{
    Q_OBJECT
private slots:
    void writesANewFileAtTheName_data();
    void writesANewFileAtTheName();
    void folderAtTheNameIsNotWritten();
};

void TestCardFile::writesANewFileAtTheName_data()
{
    QTest::addColumn<QString>("atTheName");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("an older, longer file") << "file";
    QTest::newRow("a link to a file off the card") << "link";
    QTest::newRow("a link to a name off the card") << "dangling link";
}

void TestCardFile::writesANewFileAtTheName()
{
    QFETCH(QString, atTheName);
    QTemporaryDir root;
    const QString card = root.filePath("card");
    const QString outside = root.filePath("outside.txt");
    const QString name = card + "/update_error_dump.txt";
    QVERIFY(QDir().mkpath(card));
    // The old content is longer than "new", so a write that did not truncate would leave a tail.
    if (atTheName == "file" || atTheName == "link") {
        QFile existing(atTheName == "file" ? name : outside);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("precious and longer than what comes");
    }
    // A dangling link points at outside.txt, which was never created.
    if (atTheName.contains("link"))
        QVERIFY(QFile::link(outside, name));

    QFile file(name);
    QVERIFY(CardFile::create(&file));
    QCOMPARE(file.write("new"), qint64(3));
    file.close();

    QVERIFY(!QFileInfo(name).isSymLink());
    QFile written(name);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("new"));
    QFile off(outside);
    // A followed link would have overwritten the outside file, or created it in the dangling case.
    if (atTheName == "link") {
        QVERIFY(off.open(QIODevice::ReadOnly));
        QCOMPARE(off.readAll(), QByteArray("precious and longer than what comes"));
    } else {
        QVERIFY(!off.exists());
    }
}

void TestCardFile::folderAtTheNameIsNotWritten()
{
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath("card/squash.sqfs")));
    QFile file(root.filePath("card/squash.sqfs"));
    // A directory at the name makes create fail, and the directory stays in place.
    QVERIFY(!CardFile::create(&file));
    QVERIFY(QFileInfo(file.fileName()).isDir());
}

QTEST_GUILESS_MAIN(TestCardFile)
#include "tst_cardfile.moc"
