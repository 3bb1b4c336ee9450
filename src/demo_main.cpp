// The terminal on a simulated board inside the same process, paced like the
// real 38400-baud line, so that it can be tried without hardware.
#include "sim/simulateddevice.h"
#include "ui/form1.h"
#include "ui/qtdialogs.h"
#include "ui/terminal.h"

#include "ui/displaycheck.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (const QString advice = missingDisplayAdvice(QStringLiteral("zem-terminal-demo")); !advice.isEmpty()) {
        std::fputs(advice.toLocal8Bit().constData(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    SimulatedDevice board;
    board.setPaced(true);
    QtDialogs dialogs;
    Terminal terminal({board, dialogs, QCoreApplication::applicationDirPath(), {}});
    dialogs.setWindow(&terminal.window());
    if (!terminal.start())
        return 0;
    return app.exec();
}
