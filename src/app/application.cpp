/*
 * Checks for a display before building QApplication. Without one it prints the advice on stderr
 * and returns null; otherwise it installs the Hungarian translation on the new application.
 */
#include "app/application.h"

#include "ui/displaycheck.h"
#include "ui/hungariantranslation.h"

#include <cstdio>

std::unique_ptr<QApplication> makeApplication(int &argc, char **argv)
{
    if (const QString advice = missingDisplayAdvice(QString::fromLocal8Bit(argv[0])); !advice.isEmpty()) {
        std::fputs(advice.toLocal8Bit().constData(), stderr);
        return nullptr;
    }
    auto app = std::make_unique<QApplication>(argc, argv);
    installHungarianTranslation();
    return app;
}
