/*
 * Gathers the built-in program icon from every size folder under the icon resources into one
 * QIcon.
 */
#include "ui/appicon.h"

#include <QDirIterator>

QIcon appIcon()
{
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), QDir::Dirs | QDir::NoDotAndDotDot);
    // Size folders without the PNG are skipped; with none, the icon stays empty.
    while (sizes.hasNext()) {
        const QString file = sizes.next() + QStringLiteral("/apps/zem-terminal.png");
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}
