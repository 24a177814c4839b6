#pragma once

#include <QHash>
#include <QPair>
#include <QSet>

// What the control socket asks of the nodes' answers on their way to the
// touch screen: a node that answers late, answers lost on the line, answers
// sent twice. Kept per node, and per command where a rule names one.
class SimAnswerShaper
{
public:
    // Every frame of the node leaves `ms` later (0: at once).
    void setDelay(quint8 nodeId, int ms);
    int delayOf(quint8 nodeId) const { return m_delays.value(nodeId); }
    // The next `count` frames of the node with that command are lost.
    void drop(quint8 nodeId, int command, int count);
    // The next frame of the node with that command goes out twice.
    void doubleNext(quint8 nodeId, int command);

    // How often the node's next frame with that command goes out (0, 1 or
    // 2); a rule is used up by the frame it shaped.
    int copiesOf(quint8 nodeId, int command);

private:
    using Key = QPair<quint8, int>;
    QHash<quint8, int> m_delays;
    QHash<Key, int> m_drops;
    QSet<Key> m_doubles;
};
