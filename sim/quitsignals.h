#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal, so that a program can
// end cleanly from its event loop: the handler only writes the signal's
// number into a pipe, which a socket notifier reads. Before its event loop
// runs, a program asks requested() between its steps. One at a time.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // False when the pipe or a handler could not be set up. The signals are
    // let through even when the parent started the program with them blocked.
    bool install();

    // One of the signals has come since install().
    static bool requested();

signals:
    void quitRequested(int signalNumber);

private:
    void readPipe();

    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
