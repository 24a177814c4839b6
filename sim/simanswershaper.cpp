/*
 * Decides for each outgoing frame how many copies leave and how late. A counted drop rule for the
 * node and command takes precedence over a one-shot double. Either rule overrides the copy count
 * of the random pick, and the node's fixed delay is added to any random delay.
 */
#include "simanswershaper.h"

#include "vantorbusmsgtype.h"

namespace {
constexpr int kMinRandomDelayMs = 100;
constexpr int kMaxRandomDelayMs = 3000;
} // namespace

SimAnswerShaper::SimAnswerShaper(quint32 seed)
    : m_random(seed)
{ }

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

void SimAnswerShaper::setRandomShare(double share)
{
    m_randomShare = share;
}

// Example: the random pick gives one copy 500 ms late, a drop rule is pending, and the node's
// delay is 200 ms. The frame then gets 0 copies and 700 ms.
SimAnswerShaper::Shape SimAnswerShaper::shapeOf(quint8 nodeId, int command)
{
    Shape shape = randomShape(command);
    const int copies = copiesByRule(Key(nodeId, command));
    if (copies != 1)
        shape.copies = copies;
    shape.delayMs += m_delays.value(nodeId);
    return shape;
}

int SimAnswerShaper::copiesByRule(const Key& key)
{
    const auto drop = m_drops.find(key);
    if (drop != m_drops.end()) {
        // With a count of 3, three frames are lost, and the rule is erased together with the
        // third.
        if (--drop.value() == 0)
            m_drops.erase(drop);
        return 0;
    }
    return m_doubles.remove(key) ? 2 : 1;
}

SimAnswerShaper::Shape SimAnswerShaper::randomShape(int command)
{
    // Result responses return before a random number is drawn, so they are never faulted and are
    // not counted in randomFaults.
    if (m_randomShare <= 0 || command == MsgResultResponse
        || std::uniform_real_distribution<double>(0, 1)(m_random) >= m_randomShare)
        return Shape();
    ++m_randomFaults;
    switch (std::uniform_int_distribution<int>(0, 2)(m_random)) {
    case 0:
        return Shape {0, 0};
    case 1:
        return Shape {2, 0};
    default:
        return Shape {1, std::uniform_int_distribution<int>(kMinRandomDelayMs, kMaxRandomDelayMs)(m_random)};
    }
}
