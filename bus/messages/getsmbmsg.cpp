#include "getsmbmsg.h"

#include <QDebug>

quint16 GetSmbMsg::GetWordResult() const
{
    if (GetPayload().size() != 2) {
        qDebug() << "GetSmbMsg::GetWordResult() -- invalid size!!";
        return 0;
    }
    return static_cast<quint16>(littleEndianAt(0, 2));
}

QString GetSmbMsg::GetStringResult() const
{
    // A short answer is suspicious but still the best text we have.
    if (GetPayload().size() <= 2)
        qDebug() << "GetSmbMsg::GetStringResult() -- unexpected size!!";
    // fromLatin1 stops at the first zero byte.
    return QString::fromLatin1(GetPayload());
}
