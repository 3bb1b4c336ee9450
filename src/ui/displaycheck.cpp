/*
 * Builds the advice printed when no display is available for the window, or an empty text when
 * there is one.
 */
#include "ui/displaycheck.h"

#include <QtGlobal>

QString missingDisplayAdvice(const QString &programName)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Any one of the three variables counts as enough for a window, QT_QPA_PLATFORM included,
    // since it names the platform plugin itself.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return QString();
    // Both %1 places receive programName, once in the opening and once in the xvfb-run command
    // line.
    return QStringLiteral(
               "%1: there is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
               "Run it in a desktop session, or over ssh -X from one.\n"
               "Without any screen it still runs on a virtual display (for a screenshot, say):\n"
               "    xvfb-run -a %1\n"
               "(apt-get install xvfb provides xvfb-run.)\n")
        .arg(programName);
#else
    // Other platforms always get an empty text.
    Q_UNUSED(programName);
    return QString();
#endif
}
