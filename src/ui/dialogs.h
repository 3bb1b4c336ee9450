#pragma once

#include <QString>

// Every modal message box, confirmation and input dialog of the terminal goes
// through Dialogs, so that the program shows real dialogs and the tests can
// answer them by script. A message or dialog with an empty title shows the
// application title, ApplicationTitle.
class Dialogs
{
public:
    static inline const QString ApplicationTitle = QStringLiteral("RAVedeviroz");

    virtual ~Dialogs() = default;

    // A message with the OK button alone and no icon; returns when closed.
    virtual void inform(const QString &text, const QString &title = QString()) = 0;

    // A question with Yes and No, the question icon and No as the default
    // button. True when the operator answered Yes.
    virtual bool confirm(const QString &text, const QString &title = QString()) = 0;

    // An input dialog with an empty field and OK and Cancel. Returns the text
    // entered, or an empty text on Cancel.
    virtual QString askText(const QString &prompt, const QString &title = QString()) = 0;

    // A warning about a failure the operator must know of (OK, warning icon).
    virtual void warn(const QString &text, const QString &title = QString()) = 0;

    static QString titleOrApplication(const QString &title)
    {
        return title.isEmpty() ? ApplicationTitle : title;
    }
};
