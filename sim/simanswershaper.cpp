#include "simanswershaper.h"

void SimAnswerShaper::setDelay(quint8 nodeId, int ms)
{
    if (ms > 0)
        m_delays.insert(nodeId, ms);
    else
        m_delays.remove(nodeId);
}

void SimAnswerShaper::drop(quint8 nodeId, int command, int count)
{
    if (count > 0)
        m_drops.insert(Key(nodeId, command), count);
    else
        m_drops.remove(Key(nodeId, command));
}

void SimAnswerShaper::doubleNext(quint8 nodeId, int command)
{
    m_doubles.insert(Key(nodeId, command));
}

int SimAnswerShaper::copiesOf(quint8 nodeId, int command)
{
    const Key key(nodeId, command);
    const auto drop = m_drops.find(key);
    if (drop != m_drops.end()) {
        if (--drop.value() == 0)
            m_drops.erase(drop);
        return 0;
    }
    return m_doubles.remove(key) ? 2 : 1;
}
