/*
 * Classifies a bus frame by its message type. A set-EEPROM reply counts as an erase or a write
 * done by its own flags, and the erase flag wins when both are set.
 */
#include "updateanswer.h"

#include "seteeprommsgresp.h"
#include "vantorbusmsgtype.h"

UpdateAnswer::Kind UpdateAnswer::kind() const
{
    switch (m_msg.GetMsgType()) {
    case MsgSetLEDFlash:
        return HeadDisplayPushed;
    case MsgSetBBMFlash:
        return BatteryBoardPushed;
    case MsgSetEeprom: {
        const SetEepromMsgResp answer(m_msg);
        if (answer.isEraseFinished())
            return EraseDone;
        return answer.isWriteFinished() ? WriteDone : Unrelated;
    }
    default:
        return Unrelated;
    }
}

quint32 UpdateAnswer::sum() const
{
    return SetEepromMsgResp(m_msg).checkValue();
}
