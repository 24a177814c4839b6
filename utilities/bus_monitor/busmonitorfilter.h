#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class VantorBusMsg;

// Which frames the monitor shows. Terms name nodes ("node:MST", "node:72")
// or commands ("cmd:149", "cmd:ResultResponse"); a frame is shown when it
// comes from or goes to one of the nodes named and carries one of the
// commands named (no node terms: any node; no command terms: any command).
class BusMonitorFilter
{
public:
    // Terms may be given one by one or as comma-separated lists; false, with
    // the reason in `error`, for a term that names nothing.
    bool parse(const QStringList& terms, QString* error);
    bool accepts(const VantorBusMsg& msg) const;

private:
    bool addNode(const QString& name);
    bool addCommand(const QString& name);

    QSet<int> m_nodes;
    QSet<int> m_commands;
};
