/*
 * Runs the terminal on the real serial port. It returns 0 without an event loop when start-up ends
 * the program, and 1 when no application could be made.
 */
#include "app/application.h"
#include "app/terminal.h"
#include "link/serialportdevice.h"
#include "ui/form1.h"
#include "ui/qtdialogs.h"

int main(int argc, char *argv[])
{
    const auto app = makeApplication(argc, argv);
    if (!app)
        return 1;
    SerialPortDevice port;
    QtDialogs dialogs;
    Terminal terminal({port, dialogs, QCoreApplication::applicationDirPath(), {}});
    dialogs.setWindow(&terminal.window());
    if (!terminal.start())
        return 0;
    return app->exec();
}
