#include "ui/displaycheck.h"

#include <QtGlobal>

QString missingDisplayAdvice(const QString &programName)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return QString();
    return QStringLiteral(
               "%1: there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
               "Run it from a desktop session, or on a virtual display:\n"
               "    xvfb-run -a %1\n"
               "(apt-get install xvfb provides xvfb-run.)\n")
        .arg(programName);
#else
    Q_UNUSED(programName);
    return QString();
#endif
}
