#pragma once

#include <QFrame>

class QLabel;

// The status bar along the bottom of the window: two sunken text panels,
// portPanel with the serial settings and helpPanel with the hover help.
class StatusBar : public QFrame
{
    Q_OBJECT

public:
    static inline const QString PortText = QStringLiteral("Port beállítás : COM1,38400,N,8,1");
    static inline const QString PortToolTip = QStringLiteral("COM port beállítása");
    static inline const QString HelpStartText = QStringLiteral("Segítség helye ...");
    static inline const QString HelpToolTip = QStringLiteral("Online segítség");

    explicit StatusBar(QWidget *parent = nullptr);

    QLabel *portPanel = nullptr;
    QLabel *helpPanel = nullptr;
};
