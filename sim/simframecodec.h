#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

class VantorBusMsg;

// Frames on the far side of the bus. The reader takes frames addressed to
// any of the nodes we play (the program's own receiver only knows id 69), and
// the encoder writes a node's own id as the source.
class SimFrameCodec
{
public:
    explicit SimFrameCodec(const QSet<quint8>& acceptedIds);

    // Appends received bytes and returns every complete frame with a good
    // checksum for an accepted id; anything else is skipped up to the next sync.
    QList<QByteArray> feed(const QByteArray& bytes);
    // Gives up the frame begun in the buffer (its first sync byte is skipped)
    // and returns the frames found in what follows: a frame comes in one go,
    // so one still incomplete after a pause on the line is broken, most
    // often in its length.
    QList<QByteArray> dropPartialFrame();
    bool holdsPartialFrame() const { return !m_buffer.isEmpty(); }
    // Bytes skipped since construction (noise, foreign or broken frames).
    qint64 discarded() const { return m_discarded; }

    static QByteArray encode(const VantorBusMsg& msg, quint8 sourceId);

private:
    bool startsFrame() const;
    void discard(int count);

    QSet<quint8> m_acceptedIds;
    QByteArray m_buffer;
    qint64 m_discarded = 0;
};
