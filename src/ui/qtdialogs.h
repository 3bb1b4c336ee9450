#pragma once

#include "ui/dialogs.h"

#include <QPointer>
#include <QWidget>

// Dialogs shown as real Qt message boxes and input dialogs over a window.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *window = nullptr);

    void setWindow(QWidget *window) { m_window = window; }

    void inform(const QString &text, const QString &title = QString()) override;
    bool confirm(const QString &text, const QString &title = QString()) override;
    QString askText(const QString &prompt, const QString &title = QString()) override;
    void warn(const QString &text, const QString &title = QString()) override;

private:
    QPointer<QWidget> m_window;
};
