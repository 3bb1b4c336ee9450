#include "app/terminal.h"
#include "link/serialportdevice.h"
#include "ui/displaycheck.h"
#include "ui/form1.h"
#include "ui/hungariantranslation.h"
#include "ui/qtdialogs.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const QString advice = missingDisplayAdvice(QString::fromLocal8Bit(argv[0])); !advice.isEmpty()) {
        std::fputs(advice.toLocal8Bit().constData(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    installHungarianTranslation();
    SerialPortDevice port;
    QtDialogs dialogs;
    Terminal terminal({port, dialogs, QCoreApplication::applicationDirPath(), {}});
    dialogs.setWindow(&terminal.window());
    if (!terminal.start())
        return 0;
    return app.exec();
}
