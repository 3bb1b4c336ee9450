/*
 * Turns a take of the receive buffer into the text shown for a parameter. It also repeats the
 * query Pn until a take holds a blank or a colon.
 */
#include "link/parameterquery.h"

#include "common/numbers.h"
#include "link/commandlines.h"
#include "link/controllerlink.h"

QueryReply parseQueryReply(const QString &taken, const QLocale &locale)
{
    // Both indices are one past the character found, so 0 means absent; c equals b only when
    // neither character is there.
    const qsizetype b = taken.indexOf(u' ') + 1;
    const qsizetype c = taken.indexOf(u':') + 1;
    if (c - b == 0)
        return {true, taken};

    QString value = taken;
    // For "P1 123:" the blank is at 2 and the colon at 6, so b is 3, c is 7, and mid(2, 4) gives "
    // 123" with its blank.
    if (b >= 1 && c > b)
        value = taken.mid(b - 1, c - b);
    if (auto whole = readWholeNumberText(value, locale))
        return {false, *whole};
    return {false, value};
}

void queryParameter(ControllerLink &link, int n, const std::function<void(const QString &)> &show)
{
    for (int attempt = 1; attempt <= QueryAttemptLimit; ++attempt) {
        if (!link.isOpen())
            return;
        link.sendLine(QueryLine(n));
        // No byte to take: the port closed or was lost meanwhile, or this
        // wait would have nested too deep. Nothing is shown.
        if (!link.waitForReply())
            return;
        const QString taken = link.takeInput();
        show(taken);
        const QueryReply reply = parseQueryReply(taken);
        if (reply.retry)
            continue;
        if (reply.shown != taken)
            show(reply.shown);
        return;
    }
}
