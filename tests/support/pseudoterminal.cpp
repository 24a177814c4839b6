/*
 * Moves bytes through the master side of a pseudo-terminal pair. Both calls keep the event loop
 * running while waiting, so the code on the other end can keep working.
 */
#include "pseudoterminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <unistd.h>

void PseudoTerminal::write(const QByteArray& bytes) const
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_pair.masterFd(), bytes.constData() + done, bytes.size() - done);
        // If nothing was written, events are processed for up to 5 ms before retrying. This
        // continues until every byte is written.
        if (n > 0)
            done += n;
        else
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

QByteArray PseudoTerminal::read(int atLeast, int timeoutMs) const
{
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    char buffer[4096];
    while (true) {
        ssize_t n;
        // Drains everything currently readable in 4 KiB chunks. The result may exceed `atLeast`,
        // or fall short of it when the timeout ends the wait.
        while ((n = ::read(m_pair.masterFd(), buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<int>(n));
        if (bytes.size() >= atLeast || timer.elapsed() >= timeoutMs)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return bytes;
}
