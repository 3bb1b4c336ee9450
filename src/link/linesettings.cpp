/*
 * Parses the classic "baud,parity,data,stop" text, such as "38400, n ,8,1", into LineSettings. The
 * text needs exactly four comma-separated fields; each is trimmed, and the parity letter may be
 * either case. Any field out of range gives no value rather than a default.
 */
#include "link/linesettings.h"

#include <QStringList>

std::optional<LineSettings> LineSettings::parse(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    bool ok = false;
    LineSettings settings;
    settings.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || settings.baudRate <= 0)
        return std::nullopt;
    const QString parity = parts[1].trimmed().toUpper();
    // The parity must be one letter from N, E, O, M or S; a field such as "NE" fails the size
    // check.
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return std::nullopt;
    settings.parity = char(parity.front().unicode());
    settings.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || settings.dataBits < 5 || settings.dataBits > 8)
        return std::nullopt;
    settings.stopBits = parts[3].trimmed().toInt(&ok);
    if (!ok || (settings.stopBits != 1 && settings.stopBits != 2))
        return std::nullopt;
    return settings;
}
