#pragma once

#include "link/serialdevice.h"

#include <QByteArray>
#include <QList>

#include <functional>

class BoardModel;

// A SerialDevice for tests. Every write is recorded as its own chunk, so
// "one write" can be checked. Replies come from a responder, or are pushed
// by the test, and are delivered through the event loop like a real port's.
class FakeDevice : public SerialDevice
{
    Q_OBJECT

public:
    using Responder = std::function<QByteArray(const QByteArray &written)>;

    explicit FakeDevice(QObject *parent = nullptr);

    // What the next open() returns, and why when it fails.
    OpenResult openResult = OpenResult::Opened;
    Failure openFailure{Problem::Missing, false, QStringLiteral("No such file or directory")};
    int openCalls = 0;
    QString lastPortName;
    LineSettings lastSettings;

    // Every write, one entry per write call.
    QList<QByteArray> writes;
    // Called at the moment of each write, before the responder.
    std::function<void(const QByteArray &)> onWrite;

    // Answers each write; an empty answer sends nothing (a silent board).
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Answers every line as the simulated board does.
    void answerWith(BoardModel &board);
    // Answers nothing.
    void beSilent() { m_responder = nullptr; }

    // Bytes arriving later, through the event loop.
    void deliverLater(const QByteArray &bytes);
    // Bytes already waiting in the receive buffer.
    void deliverNow(const QByteArray &bytes) { m_buffer += bytes; }
    // The device goes away, as an unplugged adapter does: it closes itself,
    // forgets what it had received and reports the loss.
    void disappear(Problem problem = Problem::Missing,
                   const QString &systemText = QStringLiteral("the device was removed"));

    // All written bytes joined; the written lines split at each CR.
    QByteArray written() const;
    QList<QByteArray> writtenLines() const;

    OpenResult open(const QString &portName, const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    void write(const QByteArray &bytes) override;
    qint64 bytesWaiting() const override { return m_buffer.size(); }
    QByteArray takeAll() override;

private:
    Responder m_responder;
    QByteArray m_buffer;
    bool m_open = false;
};
