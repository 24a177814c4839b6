/*
 * Serves the program under test through one pseudo-terminal pair. write queues bytes for the
 * program, and flush moves them as the to-program pacer allows. onReadable and readPaced pass the
 * program's bytes on through received. An inotify watch on the slave path counts the program's
 * opens and closes, and bytes meant for it while it has the line closed are counted as lost. When
 * pacing is on, both pacers follow the program's baud rate, a 1 ms tick keeps bytes moving while
 * any wait, and a one-second meter turns the byte counts into rates.
 */
#include "simpseudoterminal.h"

#include <QSocketNotifier>

#include <QFile>

#include <cerrno>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Several seconds of the result stream; beyond that nobody is reading.
constexpr int kMaxPendingBytes = 16384;
constexpr int kReadChunk = 4096;
// A byte takes 11 µs at 921,600 baud: a millisecond is ~90 bytes of line.
constexpr int kTickMs = 1;
// A pseudo-terminal counts no more unread bytes than this on its slave side.
constexpr int kCountableUnreadBytes = 4095;

// Only these speeds are known. Any other speed gives 0, which the pacers treat as no pace.
qint32 baudOf(speed_t speed)
{
    switch (speed) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    case B460800:
        return 460800;
    case B921600:
        return 921600;
    default:
        return 0;
    }
}
} // namespace

SimPseudoTerminal::SimPseudoTerminal(QObject* parent)
    : QObject(parent)
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &SimPseudoTerminal::tick);
    m_meter.setInterval(1000);
    connect(&m_meter, &QTimer::timeout, this, &SimPseudoTerminal::measure);
    m_meter.start();
    m_meterClock.start();
}

SimPseudoTerminal::~SimPseudoTerminal()
{
    // The open notifier is deleted before its descriptor is closed.
    delete m_openNotifier;
    if (m_openWatch >= 0)
        ::close(m_openWatch);
}

bool SimPseudoTerminal::open(const QString& linkPath, QString* error)
{
    auto pair = std::make_unique<PseudoTerminalPair>();
    // error must not be null here. A new pair replaces the current one only when it opens and
    // links.
    if (!pair->isValid() || !pair->linkSlaveAt(linkPath)) {
        *error = pair->errorString();
        return false;
    }
    m_pair = std::move(pair);
    m_readNotifier = new QSocketNotifier(master(), QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SimPseudoTerminal::onReadable);
    m_writeNotifier = new QSocketNotifier(master(), QSocketNotifier::Write, this);
    // Write readiness is watched only after a write to the master fails, and flush enables it
    // then.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SimPseudoTerminal::flush);
    watchProgramOpens();
    return true;
}

// The pair holds its slave open from the start, so every open seen from
// here on is the program's.
void SimPseudoTerminal::watchProgramOpens()
{
    // Without a watch (m_openWatch is -1), programHasLine always answers true.
    m_openWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_openWatch < 0)
        return;
    if (::inotify_add_watch(m_openWatch, QFile::encodeName(slavePath()).constData(), IN_OPEN | IN_CLOSE) < 0) {
        ::close(m_openWatch);
        m_openWatch = -1;
        return;
    }
    m_openNotifier = new QSocketNotifier(m_openWatch, QSocketNotifier::Read, this);
    connect(m_openNotifier, &QSocketNotifier::activated, this, &SimPseudoTerminal::followProgramOpens);
}

void SimPseudoTerminal::followProgramOpens()
{
    alignas(inotify_event) char buffer[1024];
    ssize_t n;
    // The descriptor is non-blocking, so the loop ends when no events are left. A close never
    // takes the count below 0.
    while ((n = ::read(m_openWatch, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN)
                ++m_programOpens;
            if (event->mask & IN_CLOSE)
                m_programOpens = qMax(m_programOpens - 1, 0);
            // Each event is its fixed header followed by len bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// Read the events now: the program's open comes before anything it writes,
// and its answer must not be taken for bytes to a closed line.
bool SimPseudoTerminal::programHasLine()
{
    if (m_openWatch < 0)
        return true;
    followProgramOpens();
    return m_programOpens > 0;
}

void SimPseudoTerminal::setPaced(bool paced)
{
    m_paced = paced;
    followProgramBaudRate();
}

// The slave's settings are the program's; on Linux the master side reads them.
qint32 SimPseudoTerminal::baudRate() const
{
    termios settings = {};
    // Gives 0 when the master is closed or its settings can't be read, which leaves the line
    // unpaced.
    if (master() < 0 || ::tcgetattr(master(), &settings) != 0)
        return 0;
    return baudOf(::cfgetospeed(&settings));
}

void SimPseudoTerminal::followProgramBaudRate()
{
    // Unpaced, both pacers get rate 0, so their allowance is unlimited.
    const qint32 rate = m_paced ? baudRate() : 0;
    m_toProgram.setBaudRate(rate);
    m_fromProgram.setBaudRate(rate);
}

void SimPseudoTerminal::write(const QByteArray& bytes)
{
    if (!m_pair)
        return;
    if (!programHasLine()) {
        m_bytesLostWhileClosed += bytes.size();
        return;
    }
    // A write that would push the queue past 16384 bytes is dropped whole. overflowed is emitted
    // only for the first drop in a run, until a write fits again.
    if (m_pending.size() + bytes.size() > kMaxPendingBytes) {
        if (!m_overflowing)
            emit overflowed(bytes.size());
        m_overflowing = true;
        return;
    }
    m_overflowing = false;
    m_pending.append(bytes);
    // The rate is read again on each write, since the program may have changed it.
    followProgramBaudRate();
    flush();
}

void SimPseudoTerminal::flush()
{
    m_writeNotifier->setEnabled(false);
    // If the program has closed the line, everything queued is discarded and counted as lost.
    if (!programHasLine()) {
        m_bytesLostWhileClosed += m_pending.size();
        m_pending.clear();
    }
    while (!m_pending.isEmpty()) {
        // Example: at 115200 baud, 1 ms into a busy period the allowance is 11 bytes (115200 ×
        // 0.001 / 10 = 11.52, truncated).
        const qint64 count = qMin<qint64>(m_pending.size(), m_toProgram.allowance());
        if (count == 0)
            break;
        // On a paced line with a receive buffer set, bytes move at line speed whether or not the
        // program reads.
        if (m_toProgram.isPaced() && m_receiveBufferBytes > 0) {
            writeCarried(count);
            continue;
        }
        const ssize_t n = ::write(master(), m_pending.constData(), static_cast<size_t>(count));
        if (n > 0) {
            m_pending.remove(0, static_cast<int>(n));
            m_toProgram.take(n);
            m_movedToProgram += n;
        } else if (n < 0 && errno != EINTR) {
            // The program's side is full: the line stalls until it reads.
            m_toProgram.idle();
            // Write readiness calls flush again once the program reads. The busy period has
            // already ended, so the stalled time gives no burst.
            m_writeNotifier->setEnabled(true);
            return;
        }
    }
    // An empty queue ends the busy period. Otherwise the tick retries once the pacer allows more.
    if (m_pending.isEmpty())
        m_toProgram.idle();
    else if (!m_tick.isActive())
        m_tick.start();
}

// The line carried `count` bytes whether the program reads or not: what its
// receive buffer has room for reaches it, the rest is lost.
void SimPseudoTerminal::writeCarried(qint64 count)
{
    const qint64 fits = qMin(count, roomAtProgram());
    const ssize_t n = fits > 0 ? ::write(master(), m_pending.constData(), static_cast<size_t>(fits)) : 0;
    const qint64 written = qMax<qint64>(n, 0);
    m_bytesOverrun += count - written;
    // All count bytes leave the queue and count against the pacer, even when fewer were written.
    m_pending.remove(0, static_cast<int>(count));
    m_toProgram.take(count);
    m_movedToProgram += written;
}

qint64 SimPseudoTerminal::roomAtProgram() const
{
    int unread = 0;
    if (::ioctl(m_pair->slaveFd(), FIONREAD, &unread) != 0)
        unread = 0;
    // Example: with a buffer of 8192 and 1000 bytes unread, the buffer is counted as 4095, which
    // leaves room for 3095.
    return qMax(qMin(m_receiveBufferBytes, kCountableUnreadBytes) - unread, 0);
}

void SimPseudoTerminal::onReadable()
{
    followProgramBaudRate();
    // Unpaced, all that is available is read at once. Paced, the read notifier is switched off and
    // the tick drains the backlog.
    if (!m_paced) {
        readAll();
        return;
    }
    m_readNotifier->setEnabled(false);
    m_readBacklog = true;
    readPaced();
    if (!m_tick.isActive())
        m_tick.start();
}

void SimPseudoTerminal::readAll()
{
    char buffer[kReadChunk];
    QByteArray bytes;
    ssize_t n;
    while ((n = ::read(master(), buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<int>(n));
    m_movedFromProgram += bytes.size();
    if (!bytes.isEmpty())
        emit received(bytes);
}

void SimPseudoTerminal::readPaced()
{
    int available = 0;
    // With nothing left to read, the busy period ends and the notifier waits for new bytes again.
    if (::ioctl(master(), FIONREAD, &available) != 0 || available <= 0) {
        m_fromProgram.idle();
        m_readBacklog = false;
        m_readNotifier->setEnabled(true);
        return;
    }
    // Reads no more than one chunk, what is available, and what the pacer allows. A zero allowance
    // waits for the next tick.
    const qint64 count = qMin<qint64>(qMin(available, kReadChunk), m_fromProgram.allowance());
    if (count == 0)
        return;
    char buffer[kReadChunk];
    const ssize_t n = ::read(master(), buffer, static_cast<size_t>(count));
    if (n <= 0)
        return;
    m_fromProgram.take(n);
    m_movedFromProgram += n;
    emit received(QByteArray(buffer, static_cast<int>(n)));
}

void SimPseudoTerminal::tick()
{
    followProgramBaudRate();
    if (m_readBacklog)
        readPaced();
    flush();
    // The tick stops only when neither direction has anything waiting.
    if (!m_readBacklog && m_pending.isEmpty())
        m_tick.stop();
}

void SimPseudoTerminal::measure()
{
    // Elapsed time is at least 1 ms, so the division never fails. Rates are in bytes a second:
    // 1500 bytes over 1000 ms gives 1500.
    const qint64 elapsedMs = qMax<qint64>(m_meterClock.restart(), 1);
    m_rateToProgram = m_movedToProgram * 1000 / elapsedMs;
    m_rateFromProgram = m_movedFromProgram * 1000 / elapsedMs;
    m_movedToProgram = 0;
    m_movedFromProgram = 0;
}
