#pragma once

#include <QObject>

class Form1;

// The help texts in the status bar's help panel, shown as the mouse moves
// over the window's controls.
class HoverHelp : public QObject
{
    Q_OBJECT

public:
    explicit HoverHelp(Form1 &window, QObject *parent = nullptr);

    void setHelpText(const QString &text);

private:
    Form1 &m_window;
};
