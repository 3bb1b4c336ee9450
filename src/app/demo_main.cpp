// The terminal on a simulated board inside the same process, paced like the
// real 38400-baud line, so that it can be tried without hardware.
//
// Beside the program it puts an example ZEMparam.txt when there is none, so
// that a new user finds a row to load in the list. With ZEM_DEMO_SCREENSHOT
// set to a file name it reads the board's values once ("Mind KIOLVAS"),
// saves a picture of the window to that file (PNG) and ends.
#include "app/application.h"
#include "app/terminal.h"
#include "sim/simulateddevice.h"
#include "ui/form1.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

const QByteArray ExampleRow = "< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>\r\n";

void seedListFile(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("ZEMparam.txt")));
    if (file.exists())
        return;
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.write(ExampleRow);
}

} // namespace

int main(int argc, char *argv[])
{
    const auto app = makeApplication(argc, argv);
    if (!app)
        return 1;
    const QString programFolder = QCoreApplication::applicationDirPath();
    seedListFile(programFolder);

    SimulatedDevice board;
    board.setPaced(true);
    QtDialogs dialogs;
    Terminal terminal({board, dialogs, programFolder, {}});
    dialogs.setWindow(&terminal.window());
    if (!terminal.start())
        return 0;

    const QString screenshot = qEnvironmentVariable("ZEM_DEMO_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(0, app.get(), [&terminal, screenshot] {
            Form1 &window = terminal.window();
            window.Command3->click(); // "Mind KIOLVAS": returns when the values are in
            if (!window.grab().save(screenshot, "PNG")) {
                std::fprintf(stderr, "zem-terminal-demo: cannot save %s\n", qPrintable(screenshot));
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::exit(0);
        });
    }
    return app->exec();
}
