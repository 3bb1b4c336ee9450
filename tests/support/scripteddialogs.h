#pragma once

#include "ui/dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// Dialogs answered by script. Records every dialog that was asked for; a
// confirmation without a scripted answer is answered No, an input dialog
// without one is cancelled, and both are counted as unscripted.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Inform, Confirm, AskText, Warn };

    struct Shown
    {
        Kind kind;
        QString text;
        QString title; // as asked for: empty means the application title
    };

    QList<Shown> shown;
    QList<bool> confirmAnswers;
    QStringList textAnswers;
    int unscripted = 0;

    // Runs while a dialog is "open", before it is answered.
    std::function<void(const Shown &)> onShow;

    QStringList texts() const;
    void clear() { shown.clear(); }

    void inform(const QString &text, const QString &title = QString()) override;
    bool confirm(const QString &text, const QString &title = QString()) override;
    QString askText(const QString &prompt, const QString &title = QString()) override;
    void warn(const QString &text, const QString &title = QString()) override;

private:
    void record(Kind kind, const QString &text, const QString &title);
};
