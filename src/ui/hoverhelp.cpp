#include "ui/hoverhelp.h"

#include "ui/form1.h"
#include "ui/statusbar.h"

#include <QLabel>

HoverHelp::HoverHelp(Form1 &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

void HoverHelp::setHelpText(const QString &text)
{
    m_window.StatusBar1->helpPanel->setText(text);
}
