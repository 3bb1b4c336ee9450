#pragma once

#include "link/serialdevice.h"

#include <QString>

class QLabel;

// What the status bar's port panel says: the line settings while COM1 is
// open; that it is closed and why, when the open failed or the device was
// lost; and, over either, a notice while the waits for the board are nested
// as deep as they may go. The tool tip says what to do.
class PortPanel
{
public:
    static inline const QString WaitLimitText = QStringLiteral("Túl sok várakozó művelet");
    static inline const QString WaitLimitToolTip = QStringLiteral(
        "Túl sok egymásba ágyazott művelet vár a tábla válaszára, újabb nem indul el. "
        "Várd meg a tábla válaszát, vagy lépj ki a programból.");

    explicit PortPanel(QLabel *panel) : m_panel(panel) {}

    void showOpen();
    void showFailure(const SerialDevice::Failure &failure);
    void showWaitLimit(bool reached);

    static QString failureText(const SerialDevice::Failure &failure);
    static QString failureToolTip(const SerialDevice::Failure &failure);
    // One line for standard error: the port, its device and the system's words.
    static QString logLine(const QString &device, const SerialDevice::Failure &failure);

private:
    void refresh();

    QLabel *m_panel;
    bool m_open = true;
    SerialDevice::Failure m_failure;
    bool m_waitLimit = false;
};
