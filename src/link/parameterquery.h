#pragma once

#include <QLocale>
#include <QString>

#include <functional>

class ControllerLink;

// What one take of the receive buffer shows after the reply parse.
struct QueryReply
{
    bool retry = false; // neither a blank nor a colon: ask again
    QString shown;      // the text left in the box
};

// The reply parse: the text between the first blank (included) and the first
// colon, floored when it reads as a number; the whole text when the blank
// and colon are missing or the colon comes first.
QueryReply parseQueryReply(const QString &taken, const QLocale &locale = QLocale());

// The most attempts one query makes before it gives up.
inline constexpr int QueryAttemptLimit = 32767;

// Asks the board for parameter Pn and shows what comes back through show():
// first the whole taken text, then the parsed result. Repeats the query line
// while a take holds neither a blank nor a colon. Ends without showing
// anything when the port is not open or is lost during the wait, when the
// wait is refused for the depth of the waits around it, and after
// QueryAttemptLimit failed attempts.
void queryParameter(ControllerLink &link, int n, const std::function<void(const QString &)> &show);
