#pragma once

#include <QHash>
#include <QPair>
#include <QSet>

#include <random>

// What the control socket asks of the nodes' answers on their way to the
// touch screen: a node that answers late, answers lost on the line, answers
// sent twice. Kept per node, and per command where a rule names one; or, for
// a long run, faults at random.
class SimAnswerShaper
{
public:
    // How one frame goes out: how often (0, 1 or 2) and how late.
    struct Shape
    {
        int copies = 1;
        int delayMs = 0;
    };

    explicit SimAnswerShaper(quint32 seed);

    // Every frame of the node leaves `ms` later (0: at once).
    void setDelay(quint8 nodeId, int ms);
    // The next `count` frames of the node with that command are lost.
    void drop(quint8 nodeId, int command, int count);
    // The next frame of the node with that command goes out twice.
    void doubleNext(quint8 nodeId, int command);
    // Each answer, with chance `share` (0: none), is lost, doubled or late by
    // up to 3 s, each as often. The radio's stream of results is left alone:
    // it answers no request.
    void setRandomShare(double share);
    double randomShare() const { return m_randomShare; }
    qint64 randomFaults() const { return m_randomFaults; }

    // How the node's next frame with that command goes out; a rule is used
    // up by the frame it shaped.
    Shape shapeOf(quint8 nodeId, int command);

private:
    using Key = QPair<quint8, int>;
    int copiesByRule(const Key& key);
    Shape randomShape(int command);

    QHash<quint8, int> m_delays;
    QHash<Key, int> m_drops;
    QSet<Key> m_doubles;
    std::mt19937 m_random;
    double m_randomShare = 0;
    qint64 m_randomFaults = 0;
};
