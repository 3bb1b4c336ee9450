#include "ui/statusbar.h"

#include "ui/form1.h"

#include <QLabel>

namespace {

// Panel sizes in twips. The window cannot be resized, so the panels keep
// their widths; the minimum widths only matter to anyone who resizes them.
constexpr int Height = 375;
constexpr int PortWidth = 3000;
constexpr int PortMinimumWidth = 3000;
constexpr int HelpWidth = 9570;
constexpr int HelpMinimumWidth = 1440;
constexpr int PanelGap = 30;

QLabel *makePanel(QWidget *bar, const char *name, const QString &text, const QString &toolTip,
                  int left, int width, int minimumWidth)
{
    auto *panel = new QLabel(text, bar);
    panel->setObjectName(QLatin1String(name));
    panel->setTextFormat(Qt::PlainText);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setIndent(3);
    panel->setToolTip(toolTip);
    panel->setMinimumWidth(Form1::px(minimumWidth));
    panel->setGeometry(Form1::px(left), 0, Form1::px(width), Form1::px(Height));
    return panel;
}

} // namespace

StatusBar::StatusBar(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    portPanel = makePanel(this, "portPanel", PortText, PortToolTip, 0, PortWidth, PortMinimumWidth);
    helpPanel = makePanel(this, "helpPanel", HelpStartText, HelpToolTip, PortWidth + PanelGap,
                          HelpWidth, HelpMinimumWidth);
}
