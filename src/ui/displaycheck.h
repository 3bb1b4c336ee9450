#pragma once

#include <QString>

// On X11 and Wayland desktops a window needs a display. Without one (a bare
// server, an ssh session) the toolkit would abort with a terse error; the
// terminal says plainly what is missing and how to run it anyway.
// Returns an empty text when a window can be shown, the advice otherwise.
// programName: the program as it was started (its argv[0]).
QString missingDisplayAdvice(const QString &programName);
