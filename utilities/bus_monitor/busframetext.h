#pragma once

#include <QByteArray>
#include <QString>

class VantorBusMsg;

// A frame of the detector bus as one line of text for an engineer: nodes,
// the vocabulary's name, header fields, payload bytes, and the payload's
// meaning where the message catalogue can read it.
class BusFrameText
{
public:
    // "72 MST  -> 69 TSC   GetFreqValueResp       cmd  49 sub   0 len   4 : 80 ba 8c 01  frequency 25999999 Hz"
    static QString describe(const QByteArray& frame);
    // "BAD 3 bytes (incoming bus device id ...): 82 8a 48"
    static QString describeBad(const QByteArray& bytes, const QString& reason);
    // Short name of a node id ("MST"); "?" for an id that is no node.
    static QString nodeName(quint8 id);
    // The payload read through the catalogue's accessors; empty where it has none.
    static QString fields(const VantorBusMsg& msg);
    static QString hex(const QByteArray& bytes);
};
