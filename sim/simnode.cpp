/*
 * Base of each simulated bus node. receive drops requests while the reboot timer runs, answers the
 * status request from the stored text when there is one, and passes everything else to the
 * subclass's handleRequest. send addresses answers to the touch screen and stays silent while
 * rebooting.
 */
#include "simnode.h"

#include "vantorbusmsgtype.h"

namespace {
constexpr int kTypeCodeColumn = 17;
}

SimNode::SimNode(quint8 id, const QString& statusText, QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_statusText(statusText)
{
    m_rebootTimer.setSingleShot(true);
}

void SimNode::receive(const VantorBusMsg& request)
{
    if (isRebooting())
        return;
    if (request.GetMsgType() == MsgStatusRequest && !m_statusText.isEmpty())
        send(MsgSelectId, 0, m_statusText.toLatin1());
    else
        handleRequest(request);
}

QString SimNode::statusText(const QString& nameAndVersion, const QString& typeCode)
{
    // A name longer than 17 characters is cut, so the type code always starts at column 17.
    return nameAndVersion.leftJustified(kTypeCodeColumn, QLatin1Char(' '), true) + typeCode + QStringLiteral(" READY");
}

void SimNode::reboot(int ms)
{
    // State is reset at the start of the silent period, before any request is refused.
    powerOn();
    m_rebootTimer.start(ms);
}

void SimNode::send(int command, quint8 subType, const QByteArray& payload)
{
    if (isRebooting())
        return;
    emit sent(VantorBusMsg(static_cast<VantorBusMsgType>(command), static_cast<char>(NodeTouchScreen),
        static_cast<char>(subType), payload));
}
