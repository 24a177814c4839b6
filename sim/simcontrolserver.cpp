/*
 * Turns newline-ended command lines from local-socket clients and from standard input into calls
 * to SimControl::execute, and writes each non-empty reply back to where its command came from.
 * listen and readStandardInput are independent, so either source can be used alone.
 */
#include "simcontrolserver.h"

#include "simcontrol.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

SimControlServer::SimControlServer(SimControl* control, QObject* parent)
    : QObject(parent)
    , m_control(control)
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &SimControlServer::acceptClient);
}

bool SimControlServer::listen(const QString& socketPath, QString* error)
{
    // A socket left by a simulator that did not end cleanly.
    QLocalServer::removeServer(socketPath);
    if (m_server->listen(socketPath))
        return true;
    *error = m_server->errorString();
    return false;
}

void SimControlServer::readStandardInput()
{
    m_standardInput = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_standardInput, &QSocketNotifier::activated, this, &SimControlServer::readStandardInputLines);
}

void SimControlServer::acceptClient()
{
    // Takes every queued connection, not just one, since one signal can stand for several clients;
    // each socket deletes itself once it disconnects.
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::readyRead, this, [this, client] { serveClient(client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
}

void SimControlServer::serveClient(QLocalSocket* client)
{
    // Only whole lines are run; the rest of a line stays in the socket until its newline arrives.
    while (client->canReadLine()) {
        const QString reply = m_control->execute(QString::fromUtf8(client->readLine()));
        if (!reply.isEmpty())
            client->write(reply.toUtf8() + '\n');
    }
}

void SimControlServer::readStandardInputLines()
{
    char buffer[1024];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // End of input (or a closed terminal): the socket still takes commands.
        m_standardInput->setEnabled(false);
        return;
    }
    // A read may end mid-line, so bytes are kept across reads and only lines ending in a newline
    // are run.
    m_standardInputBuffer.append(buffer, static_cast<int>(n));
    int end;
    while ((end = m_standardInputBuffer.indexOf('\n')) >= 0) {
        const QString reply = m_control->execute(QString::fromUtf8(m_standardInputBuffer.left(end)));
        m_standardInputBuffer.remove(0, end + 1);
        if (!reply.isEmpty()) {
            std::fputs(qPrintable(reply + QLatin1Char('\n')), stdout);
            // Flushed at once so a script reading through a pipe gets each reply before it sends
            // its next command.
            std::fflush(stdout);
        }
    }
}
