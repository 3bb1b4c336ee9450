/*
 * Every dialog call first goes through record, which appends it to shown and then runs onShow.
 * After that, confirm and askText take their answers from the front of their queues.
 */
#include "support/scripteddialogs.h"

QStringList ScriptedDialogs::texts() const
{
    QStringList all;
    for (const Shown &s : shown)
        all << s.text;
    return all;
}

void ScriptedDialogs::record(Kind kind, const QString &text, const QString &title)
{
    shown.append({kind, text, title});
    if (onShow)
        onShow(shown.back());
}

void ScriptedDialogs::inform(const QString &text, const QString &title)
{
    record(Kind::Inform, text, title);
}

bool ScriptedDialogs::confirm(const QString &text, const QString &title)
{
    record(Kind::Confirm, text, title);
    // An empty queue answers No here, or an empty string in askText, and counts one unscripted
    // call.
    if (confirmAnswers.isEmpty()) {
        ++unscripted;
        return false;
    }
    return confirmAnswers.takeFirst();
}

QString ScriptedDialogs::askText(const QString &prompt, const QString &title)
{
    record(Kind::AskText, prompt, title);
    if (textAnswers.isEmpty()) {
        ++unscripted;
        return QString();
    }
    return textAnswers.takeFirst();
}

void ScriptedDialogs::warn(const QString &text, const QString &title)
{
    record(Kind::Warn, text, title);
}
