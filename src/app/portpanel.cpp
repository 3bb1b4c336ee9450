/*
 * Keeps three pieces of state: open, the last failure and the wait-limit flag. Each show call
 * updates part of it, and refresh rewrites the label's text and tool tip from all three. The
 * static helpers turn a Failure into Hungarian panel text, a tool tip with advice, and an English
 * log line.
 */
#include "app/portpanel.h"

#include "ui/statusbar.h"

#include <QLabel>

namespace {

using Problem = SerialDevice::Problem;

const QString RestartAdvice = QStringLiteral("majd indítsd újra a programot.");

} // namespace

void PortPanel::showOpen()
{
    m_open = true;
    // Clears the stored failure, so a closed state shown later always comes from a new
    // showFailure.
    m_failure = {};
    refresh();
}

void PortPanel::showFailure(const SerialDevice::Failure &failure)
{
    m_open = false;
    m_failure = failure;
    refresh();
}

void PortPanel::showWaitLimit(bool reached)
{
    m_waitLimit = reached;
    refresh();
}

void PortPanel::refresh()
{
    // The wait-limit notice outranks the port state. With m_open false and m_waitLimit true, the
    // panel shows the notice until showWaitLimit(false) brings back the failure text.
    if (m_waitLimit) {
        m_panel->setText(WaitLimitText);
        m_panel->setToolTip(WaitLimitToolTip);
    } else if (m_open) {
        m_panel->setText(StatusBar::PortText);
        m_panel->setToolTip(StatusBar::PortToolTip);
    } else {
        m_panel->setText(failureText(m_failure));
        m_panel->setToolTip(failureToolTip(m_failure));
    }
}

// Short enough for the panel's 200 pixels: no wider than the line settings.
QString PortPanel::failureText(const SerialDevice::Failure &failure)
{
    // A lost port names only Missing and HungUp; a failed open names only Missing and NoAccess.
    // Every other problem falls to the generic "rendszerhiba" text.
    if (failure.lost) {
        switch (failure.problem) {
        case Problem::Missing: return QStringLiteral("COM1 elveszett: az eszköz eltűnt");
        case Problem::HungUp: return QStringLiteral("COM1 elveszett: a vonal bontva");
        default: return QStringLiteral("COM1 elveszett: rendszerhiba");
        }
    }
    switch (failure.problem) {
    case Problem::Missing: return QStringLiteral("COM1 zárva: nincs ilyen eszköz");
    case Problem::NoAccess: return QStringLiteral("COM1 zárva: nincs hozzáférés");
    default: return QStringLiteral("COM1 zárva: rendszerhiba");
    }
}

QString PortPanel::failureToolTip(const SerialDevice::Failure &failure)
{
    QString advice;
    if (failure.lost) {
        switch (failure.problem) {
        case Problem::Missing:
            advice = QStringLiteral("A COM1 eszköz eltűnt a rendszerből. Ellenőrizd a kábelt vagy az adaptert, ");
            break;
        case Problem::HungUp:
            advice = QStringLiteral("A vonal másik vége bontotta a kapcsolatot. "
                                    "Ellenőrizd a kábelt vagy az adaptert, ");
            break;
        default:
            advice = QStringLiteral("A COM1 port használhatatlanná vált. Ellenőrizd a kábelt vagy az adaptert, ");
            break;
        }
    } else {
        switch (failure.problem) {
        case Problem::Missing:
            advice = QStringLiteral("Nincs COM1 soros port. Csatlakoztasd a kábelt vagy az USB-soros adaptert, ");
            break;
        case Problem::NoAccess:
            advice = QStringLiteral("Nincs jogod a COM1 porthoz. Vedd fel a felhasználódat a dialout csoportba "
                                    "(sudo usermod -aG dialout $USER), jelentkezz be újra, ");
            break;
        default:
            advice = QStringLiteral("A COM1 port nem nyitható meg. Ellenőrizd a kábelt vagy az adaptert "
                                    "és a dialout csoport tagságot, ");
            break;
        }
    }
    // Each advice string ends in a comma and a space, so it runs into the shared restart sentence.
    // The system's own text is added on a new line only when there is some.
    advice += RestartAdvice;
    if (!failure.systemText.isEmpty())
        advice += QStringLiteral("\nA rendszer üzenete: ") + failure.systemText;
    return advice;
}

QString PortPanel::logLine(const QString &device, const SerialDevice::Failure &failure)
{
    const QString what = failure.lost ? QStringLiteral("lost") : QStringLiteral("not open");
    // E.g. device "/dev/ttyS0" and a lost port with system text "Input/output error" give "COM1
    // (/dev/ttyS0) lost: Input/output error".
    QString line = QStringLiteral("COM1 (%1) %2").arg(device, what);
    if (!failure.systemText.isEmpty())
        line += QStringLiteral(": ") + failure.systemText;
    return line;
}
