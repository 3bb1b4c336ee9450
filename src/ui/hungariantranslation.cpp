/*
 * Loads qtbase_hu into a translator owned by the application object and installs it; when either
 * step fails it deletes the translator, writes one line to standard error and returns false.
 */
#include "ui/hungariantranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

bool installHungarianTranslation(const QString &folder)
{
    const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Installing is tried only after a successful load, and either failure takes the same path.
    if (!translator->load(QStringLiteral("qtbase_hu"), where) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        std::fprintf(stderr, "%s: Qt's Hungarian translation (qtbase_hu) is not in %s; standard buttons stay English\n",
                     qPrintable(QCoreApplication::applicationName()),
                     qPrintable(QDir::toNativeSeparators(where)));
        return false;
    }
    return true;
}
