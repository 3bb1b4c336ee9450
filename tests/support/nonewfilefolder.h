#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

// While it lives, a folder takes no new file, but the plain files already in
// it may still be written: the folder is made read-only. Permissions do not
// stop root, so a test running as root acts meanwhile as an ordinary user
// (its effective user id becomes nobody's, which root can take back), and
// the files in the folder are made writable for everyone.
class FolderTakesNoNewFile
{
public:
    static constexpr uid_t Nobody = 65534;

    explicit FolderTakesNoNewFile(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        struct stat info{};
        if (::stat(m_folder.constData(), &info) != 0)
            return;
        m_folderMode = info.st_mode & 07777;
        const bool root = ::geteuid() == 0;
        if (root) {
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                const QByteArray file = QFile::encodeName(QDir(folder).filePath(name));
                if (::stat(file.constData(), &info) == 0 && ::chmod(file.constData(), 0666) == 0)
                    m_files.append({file, mode_t(info.st_mode & 07777)});
            }
        }
        if (::chmod(m_folder.constData(), 0555) != 0)
            return;
        m_valid = !root || ::seteuid(Nobody) == 0;
        m_wasRoot = root && m_valid;
    }

    ~FolderTakesNoNewFile()
    {
        if (m_wasRoot && ::seteuid(0) != 0)
            return;
        ::chmod(m_folder.constData(), m_folderMode);
        for (const auto &[file, mode] : m_files)
            ::chmod(file.constData(), mode);
    }

    FolderTakesNoNewFile(const FolderTakesNoNewFile &) = delete;
    FolderTakesNoNewFile &operator=(const FolderTakesNoNewFile &) = delete;

    // False when the folder could not be made so (then nothing was changed
    // that the destructor does not put back).
    bool isValid() const { return m_valid; }

private:
    QByteArray m_folder;
    mode_t m_folderMode = 0700;
    QList<std::pair<QByteArray, mode_t>> m_files;
    bool m_valid = false;
    bool m_wasRoot = false;
};
