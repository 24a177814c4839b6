/*
 * Checks the bus message class in both directions: serializing a type, destination, sub-type and
 * payload to wire bytes, and parsing wire bytes back into those fields. The serialize rows fix the
 * frame layout. It is sync bytes 82 8a, then destination, source 69, type and sub-type. Next come
 * a two-byte little-endian payload length and the payload. Last is a little-endian 16-bit sum of
 * every byte after the sync pair.
 */
#include "vantorbusmsg.h"

#include <QtTest>

class TestVantorBusMsg : public QObject
{
    Q_OBJECT
private slots:
    void serializesFrames_data();
    void serializesFrames();
    void checksumWrapsTo16Bits();
    void parsesFieldsPresent_data();
    void parsesFieldsPresent();
};

void TestVantorBusMsg::serializesFrames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("subType");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");

    // Sum 72 + 69 + 120 = 261 = 0x0105, stored low byte first as 05 01.
    QTest::newRow("system data request") << 120 << 72 << 0 << QByteArray()
                                         << QByteArray::fromHex("828a4845780000000501");
    // The sub-type counts in the sum: 70 + 69 + 19 + 27 = 185 = 0xb9.
    QTest::newRow("empty payload, sub-type")
        << 19 << 70 << 27 << QByteArray() << QByteArray::fromHex("828a4645131b0000b900");
    // Length 1 goes out as 01 00, and the sum 72 + 69 + 62 + 1 + 0x85 = 337 = 0x151 includes
    // length and payload bytes.
    QTest::newRow("one payload byte") << 62 << 72 << 0 << QByteArray::fromHex("85")
                                      << QByteArray::fromHex("828a48453e000100855101");
    // 0x1a0 goes out as its low byte.
    QTest::newRow("code above 255") << 0x1a0 << 72 << 0 << QByteArray() << QByteArray::fromHex("828a4845a00000002d01");
}

void TestVantorBusMsg::serializesFrames()
{
    QFETCH(int, type);
    QFETCH(int, dest);
    QFETCH(int, subType);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);

    const VantorBusMsg msg(
        static_cast<VantorBusMsgType>(type), static_cast<char>(dest), static_cast<char>(subType), payload);
    QCOMPARE(msg.serialize().toHex(), frame.toHex());
}

void TestVantorBusMsg::checksumWrapsTo16Bits()
{
    const QByteArray payload(266, char(0xff));
    const QByteArray frame = VantorBusMsg(MsgSetSystemData, 72, 0, payload).serialize();
    // Ten framing bytes surround the 266-byte payload, so the checksum sits at offsets 274 and
    // 275.
    QCOMPARE(frame.size(), 276);
    // 72 + 69 + 122 + 0 + 10 (266 & 0xff) + 1 + 266 * 255 = 68104, minus 65536 = 2568.
    QCOMPARE(quint8(frame.at(274)), quint8(2568 & 0xff));
    QCOMPARE(quint8(frame.at(275)), quint8(2568 >> 8));
}

void TestVantorBusMsg::parsesFieldsPresent_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("subType");
    QTest::addColumn<QByteArray>("payload");

    // The trailing 0000 is not the field sum, which would be 298, so parsing takes the fields
    // without checking the checksum.
    QTest::newRow("whole frame") << QByteArray::fromHex("828a454b9500020001020000") << 69 << 75 << 149 << 0
                                 << QByteArray::fromHex("0102");
    // The length field says 5 but only two bytes follow; the payload holds just what is present.
    QTest::newRow("length claims more than present")
        << QByteArray::fromHex("828a454b95000500aabb") << 69 << 75 << 149 << 0 << QByteArray::fromHex("aabb");
    QTest::newRow("seven bytes: low length byte only")
        << QByteArray::fromHex("828a45480103ff") << 69 << 72 << 1 << 3 << QByteArray();
    // Fields whose bytes are absent read as zero: the sub-type here, source and type below as
    // well, and every field on empty input.
    QTest::newRow("five bytes") << QByteArray::fromHex("828a454811") << 69 << 72 << 17 << 0 << QByteArray();
    QTest::newRow("three bytes") << QByteArray::fromHex("828a45") << 69 << 0 << 0 << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray() << 0 << 0 << 0 << 0 << QByteArray();
}

void TestVantorBusMsg::parsesFieldsPresent()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, dest);
    QFETCH(int, source);
    QFETCH(int, type);
    QFETCH(int, subType);
    QFETCH(QByteArray, payload);

    const VantorBusMsg msg(frame);
    QCOMPARE(int(msg.GetDestId()), dest);
    QCOMPARE(int(msg.GetSourceId()), source);
    QCOMPARE(int(msg.GetMsgType()), type);
    QCOMPARE(int(msg.GetSubType()), subType);
    QCOMPARE(msg.GetPayload(), payload);
}

QTEST_GUILESS_MAIN(TestVantorBusMsg)
#include "tst_vantorbusmsg.moc"
