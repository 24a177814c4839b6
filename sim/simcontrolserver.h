#pragma once

#include <QByteArray>
#include <QObject>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;
class SimControl;

// Takes control commands, one a line, from clients of a local socket and
// from standard input, and writes each reply back where the command came from.
class SimControlServer : public QObject
{
    Q_OBJECT
public:
    SimControlServer(SimControl* control, QObject* parent = nullptr);

    bool listen(const QString& socketPath, QString* error);
    void readStandardInput();

private:
    void acceptClient();
    void serveClient(QLocalSocket* client);
    void readStandardInputLines();

    SimControl* m_control;
    QLocalServer* m_server;
    QSocketNotifier* m_standardInput = nullptr;
    QByteArray m_standardInputBuffer;
};
