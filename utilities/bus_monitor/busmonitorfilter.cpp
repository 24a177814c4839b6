/*
 * Turns filter terms into two sets, node ids and command codes, and tests messages against them.
 * parse fills the sets through addNode and addCommand, and accepts only reads them, so parse must
 * run first for the filter to narrow anything.
 */
#include "busmonitorfilter.h"

#include "busframetext.h"
#include "vantorbusmsg.h"
#include "vantorbusvocabulary.h"

bool BusMonitorFilter::parse(const QStringList& terms, QString* error)
{
    for (const QString& list : terms) {
        for (const QString& term : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Everything after the first colon is the value, so "node:MST" gives kind "node" and
            // value "MST"; a term with no colon keeps its whole text as kind and matches neither
            // kind.
            const QString value = term.section(QLatin1Char(':'), 1).trimmed();
            const QString kind = term.section(QLatin1Char(':'), 0, 0).trimmed();
            const bool known = (kind == QLatin1String("node") && addNode(value))
                || (kind == QLatin1String("cmd") && addCommand(value));
            // The first term that names nothing stops parsing; terms added before it stay in the
            // sets.
            if (!known) {
                *error = QStringLiteral("--filter: \"%1\" names no node or command (node:MST, node:72, cmd:149, "
                                        "cmd:ResultResponse)")
                             .arg(term);
                return false;
            }
        }
    }
    return true;
}

bool BusMonitorFilter::accepts(const VantorBusMsg& msg) const
{
    // An empty set means no restriction, and a node matches either end, so "node:MST" shows frames
    // both from and to it.
    const bool node = m_nodes.isEmpty() || m_nodes.contains(msg.GetSourceId()) || m_nodes.contains(msg.GetDestId());
    return node && (m_commands.isEmpty() || m_commands.contains(msg.GetMsgType()));
}

bool BusMonitorFilter::addNode(const QString& name)
{
    bool isNumber = false;
    const int id = name.toInt(&isNumber);
    // A number counts only if that node has a name other than "?"; a name matches
    // case-insensitively and the lowest id with it wins.
    for (int node = 0; node < 256; ++node) {
        const QString nodeName = BusFrameText::nodeName(quint8(node));
        if (nodeName != QLatin1String("?")
            && (isNumber ? node == id : nodeName.compare(name, Qt::CaseInsensitive) == 0)) {
            m_nodes.insert(node);
            return true;
        }
    }
    return false;
}

bool BusMonitorFilter::addCommand(const QString& name)
{
    bool isNumber = false;
    const int code = name.toInt(&isNumber);
    // Any code from 0 to 255 is taken even without a vocabulary word; other text, an out-of-range
    // number included, goes on to the name search.
    if (isNumber && code >= 0 && code < 256) {
        m_commands.insert(code);
        return true;
    }
    for (int command = 0; command < 256; ++command) {
        const VantorBusVocabulary::Word* word = VantorBusVocabulary::find(command);
        if (word && name.compare(QLatin1String(word->name), Qt::CaseInsensitive) == 0) {
            m_commands.insert(command);
            return true;
        }
    }
    return false;
}
