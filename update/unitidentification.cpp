/*
 * Asks the master, head and keypad controller to identify themselves over the bus, and collects
 * their answers as they arrive. start connects the bus listener and sends the three retried
 * requests. onMsg records the first matching answer from each node and stops that node's retries.
 * When all three have answered, or any request gives up, finish disconnects, stops every retry and
 * emits finished.
 */
#include "unitidentification.h"

#include "getselectidmsg.h"
#include "getsysinformationmsg.h"
#include "getsysinformationmsgresp.h"
#include "statusrequestmsg.h"
#include "updateplan.h"
#include "vantorbus.h"

#include <QStringList>

namespace {
// The system information's admin-options word.
constexpr int kSysInformationBytes = 4;
} // namespace

UnitIdentification::UnitIdentification(QObject* parent)
    : QObject(parent)
{
    // A single request giving up ends the whole identification; the fields still empty then show
    // in missingNodes.
    for (RetriedRequest* request : {&m_masterRequest, &m_headRequest, &m_keypadRequest})
        connect(request, &RetriedRequest::gaveUp, this, &UnitIdentification::finish);
}

void UnitIdentification::start()
{
    // UniqueConnection keeps a repeated start from delivering each frame to onMsg twice.
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &UnitIdentification::onMsg, Qt::UniqueConnection);
    m_masterRequest.send(GetSysInformationMsg());
    m_headRequest.send(StatusRequestMsg(NodeHead));
    m_keypadRequest.send(StatusRequestMsg(NodeKeypad));
}

QString UnitIdentification::missingNodes() const
{
    QStringList missing;
    if (!m_band900)
        missing << QStringLiteral("master");
    if (!m_headCode)
        missing << QStringLiteral("head");
    if (!m_keypadCode)
        missing << QStringLiteral("keypad controller");
    return missing.join(QStringLiteral(", "));
}

void UnitIdentification::onMsg(const VantorBusMsg& msg)
{
    const int source = msg.GetSourceId();
    // The size check keeps a short payload from being read for the admin-options word. The
    // empty-optional checks keep each node's first answer and ignore repeats.
    if (msg.GetMsgType() == MsgGetSysInformationResp && source == NodeMaster
        && msg.GetPayload().size() >= kSysInformationBytes && !m_band900) {
        m_band900 = GetSysInformationMsgResp(msg).nineHundredMegahertzHead();
        m_masterRequest.answered();
    } else if (msg.GetMsgType() == MsgSelectId && source == NodeHead && !m_headCode) {
        m_headCode = UpdatePlan::typeCode(GetSelectIdMsg(msg).versionText());
        m_headRequest.answered();
    } else if (msg.GetMsgType() == MsgSelectId && source == NodeKeypad && !m_keypadCode) {
        m_keypadCode = UpdatePlan::typeCode(GetSelectIdMsg(msg).versionText());
        m_keypadRequest.answered();
    } else {
        return;
    }
    finishIfComplete();
}

void UnitIdentification::finishIfComplete()
{
    if (isComplete())
        finish();
}

// Once: what comes later changes nothing the update has gone on with.
void UnitIdentification::finish()
{
    disconnect(VantorBus::Get(), &VantorBus::newMsg, this, &UnitIdentification::onMsg);
    for (RetriedRequest* request : {&m_masterRequest, &m_headRequest, &m_keypadRequest})
        request->answered();
    emit finished();
}
