/*
 * Connects a pseudo-terminal server, a line object that paces the board's replies, the board model
 * and a line log. Bytes the server reads pass through receive into the line; the line's finished
 * lines and replies go to the log, and its outgoing bytes go back to the server. start loads
 * stored values from the store file when that file exists, sets the line's timing, opens the
 * device and optionally makes a link; when any of these steps fails it sets an error text and
 * leaves the device closed. After each batch of received bytes, a change in the board's store
 * count writes the stored values back to the file.
 */
#include "sim/boardsim.h"

#include "sim/storedvalues.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

BoardSim::BoardSim(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &PtyServer::received, this, &BoardSim::receive);
    connect(&m_server, &PtyServer::clientOpened, this, [this] { m_log.opened(); });
    connect(&m_server, &PtyServer::clientsGone, this, [this] {
        // Nobody is there to read what is still on its way.
        m_line.dropPendingReplies();
        m_log.closed();
    });
    connect(&m_line, &BoardLine::lineReceived, this, [this](const QByteArray &line) { m_log.received(line); });
    connect(&m_line, &BoardLine::bytesReady, &m_server, &PtyServer::send);
    connect(&m_line, &BoardLine::replySent, this, [this](const QByteArray &reply) { m_log.sent(reply); });
    m_log.setFailureHandler([this](const QString &reason) {
        emit problem(QStringLiteral("cannot write the log (%1); no more lines are logged").arg(reason));
    });
}

BoardSim::~BoardSim()
{
    stop();
}

bool BoardSim::start(const Options &options)
{
    // Stopping first means that a second start replaces the earlier device and link instead of
    // leaving them behind.
    stop();
    m_options = options;
    m_error.clear();
    // A store file that does not exist yet is no error: the board keeps the stored values it
    // already has.
    if (!options.storeFile.isEmpty() && QFileInfo::exists(options.storeFile)) {
        const auto values = readStoredValues(options.storeFile, &m_error);
        if (!values)
            return false;
        m_board.setStoredValues(*values);
    }
    m_line.setPaced(options.paced);
    m_line.setTrickle(options.trickle);
    m_line.setReplyDelayUs(options.replyDelayUs);
    m_line.setSilent(options.silent);

    if (!m_server.open()) {
        m_error = m_server.errorString();
        return false;
    }
    if (!options.linkPath.isEmpty() && !makeLink()) {
        m_server.close();
        return false;
    }
    m_log.begin(m_server.devicePath());
    return true;
}

void BoardSim::stop()
{
    removeLink();
    m_line.dropPendingReplies();
    m_server.close();
}

void BoardSim::receive(const QByteArray &bytes)
{
    // The store count is compared before and after, so the file is written only when a line in
    // these bytes stored values. It is written once per batch, even when several stores came in.
    const int stores = m_board.storeCount();
    m_line.receive(bytes);
    if (m_board.storeCount() != stores && !m_options.storeFile.isEmpty()) {
        QString error;
        if (!writeStoredValues(m_options.storeFile, m_board.storedValues(), &error))
            emit problem(error);
    }
}

bool BoardSim::makeLink()
{
    const QByteArray link = QFile::encodeName(m_options.linkPath);
    const QFileInfo existing(m_options.linkPath);
    // exists() is false for a dangling link, so isSymLink() also catches a link left pointing at a
    // pseudo-terminal that is gone.
    if (existing.exists() || existing.isSymLink()) {
        // Only a link to a pseudo-terminal is ours to replace (one left by a
        // simulator that was killed); a real device or file stays.
        if (!existing.isSymLink() || !existing.symLinkTarget().startsWith(QStringLiteral("/dev/pts/"))) {
            m_error = QStringLiteral("%1 exists and is not a link to a pseudo-terminal; it is left alone")
                          .arg(m_options.linkPath);
            return false;
        }
        ::unlink(link.constData());
    }
    // m_linkMade is set only after the link exists, so removeLink never deletes a path this
    // simulator did not create.
    if (::symlink(QFile::encodeName(m_server.devicePath()).constData(), link.constData()) != 0) {
        m_error = QStringLiteral("cannot make the link %1: %2")
                      .arg(m_options.linkPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_linkMade = true;
    return true;
}

void BoardSim::removeLink()
{
    if (!m_linkMade)
        return;
    // Cleared before the check, so a second stop does nothing.
    m_linkMade = false;
    // Only while it still leads to this simulator's device.
    if (QFileInfo(m_options.linkPath).symLinkTarget() == m_server.devicePath())
        ::unlink(QFile::encodeName(m_options.linkPath).constData());
}
