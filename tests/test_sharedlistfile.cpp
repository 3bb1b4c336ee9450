// Saving to the list through a link. The installed program finds
// ZEMparam.txt in its own folder as a link to the list that every operator
// of the machine shares, in a setgid folder of the group dialout (see
// packaging/postinst). A save must write the shared file behind the link and
// leave the link, the file's mode and its group as they were, and leave no
// file of its own in either folder.
//
// The test lays out such a program folder and shared folder in a temporary
// folder. With ZEM_TEST_PROGRAM_FOLDER set, it saves through the link in
// that folder instead, as whichever user runs it: scripts/check-package.sh
// points it at the program folder of the unpacked package and runs it as
// root and as an operator in the group dialout.
#include "paramlist/paramlistfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

const QString SharedName = ParamListFile::FileName;

struct FileState
{
    mode_t mode = 0;
    gid_t group = 0;
};

FileState stateOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return {info.st_mode & 07777, info.st_gid};
}

// A group the shared folder and file can be given that is not the writer's
// own primary group, so that a file that takes the writer's group shows:
// dialout for root, otherwise one of the user's other groups when there is
// one.
gid_t sharedGroup()
{
    if (::geteuid() == 0) {
        if (const group *dialout = ::getgrnam("dialout"))
            return dialout->gr_gid;
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? count : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count) {
        for (gid_t group : groups) {
            if (group != ::getegid())
                return group;
        }
    }
    return ::getegid();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QByteArray crlfLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace

class TestSharedListFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveKeepsLinkModeAndGroup_data();
    void saveKeepsLinkModeAndGroup();

private:
    void layOutFolders();

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_programFolder;
};

void TestSharedListFile::init()
{
    m_programFolder = qEnvironmentVariable("ZEM_TEST_PROGRAM_FOLDER");
    if (m_programFolder.isEmpty())
        layOutFolders();
}

void TestSharedListFile::cleanup()
{
    m_root.reset();
}

// program/ZEMparam.txt -> <absolute path>/shared/ZEMparam.txt, as the
// package lays them out: the shared folder setgid and group-writable, the
// list group-writable, both in the shared group.
void TestSharedListFile::layOutFolders()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString shared = m_root->filePath(QStringLiteral("shared"));
    m_programFolder = m_root->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QDir().mkpath(m_programFolder));

    const QString sharedFile = shared + u'/' + SharedName;
    QFile file(sharedFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(crlfLines({QStringLiteral("< elso > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>"),
                                  QStringLiteral("a line typed in by hand")}))
            > 0);
    file.close();

    const gid_t group = sharedGroup();
    const QByteArray sharedPath = QFile::encodeName(shared);
    const QByteArray sharedFilePath = QFile::encodeName(sharedFile);
    QCOMPARE(::chown(sharedPath.constData(), uid_t(-1), group), 0);
    QCOMPARE(::chmod(sharedPath.constData(), 02775), 0);
    QCOMPARE(::chown(sharedFilePath.constData(), uid_t(-1), group), 0);
    QCOMPARE(::chmod(sharedFilePath.constData(), 0664), 0);
    QVERIFY(QFile::link(sharedFile, m_programFolder + u'/' + SharedName));
}

void TestSharedListFile::saveKeepsLinkModeAndGroup_data()
{
    QTest::addColumn<bool>("append");
    QTest::newRow("a set appended (Mind MENT)") << true;
    QTest::newRow("the list rewritten (a row deleted)") << false;
}

void TestSharedListFile::saveKeepsLinkModeAndGroup()
{
    QFETCH(bool, append);

    const QString linkPath = m_programFolder + u'/' + SharedName;
    const QFileInfo link(linkPath);
    QVERIFY2(link.isSymLink(), qPrintable(linkPath + QStringLiteral(" is not a link")));
    const QString target = link.symLinkTarget();
    const QString sharedFolder = QFileInfo(target).absolutePath();
    const FileState before = stateOf(target);
    const QStringList programEntries = entries(m_programFolder);
    const QStringList sharedEntries = entries(sharedFolder);

    ParamListFile list(m_programFolder);
    QStringList lines;
    QCOMPARE(list.readLines(lines), ParamListFile::ReadResult::Read);
    const bool zeroBytes = bytesOf(target).isEmpty(); // as the package leaves it

    const QString row = QStringLiteral("< mentett > P0:1100,P1:5000,P2:1250,P3:110,P4:230,P5:610,P6:256,P7:2<end>");
    QStringList expected;
    if (append) {
        QCOMPARE(list.appendLine(row), ParamListFile::WriteResult::Written);
        // A list of zero bytes reads as one empty line; the append makes it
        // the one row.
        if (!zeroBytes)
            expected = lines;
        expected.append(row);
    } else {
        expected = lines.mid(1);
        expected.append(row);
        QCOMPARE(list.rewriteLines(expected), ParamListFile::WriteResult::Written);
    }

    const QFileInfo after(linkPath);
    QVERIFY2(after.isSymLink(), "the save replaced the link in the program folder");
    QCOMPARE(after.symLinkTarget(), target);
    QCOMPARE(entries(m_programFolder), programEntries);
    QCOMPARE(entries(sharedFolder), sharedEntries);

    QStringList reread;
    QCOMPARE(list.readLines(reread), ParamListFile::ReadResult::Read);
    QCOMPARE(reread, expected);

    const FileState now = stateOf(target);
    QCOMPARE(QString::number(now.mode, 8), QString::number(before.mode, 8));
    QCOMPARE(now.group, before.group);
    QCOMPARE(now.group, stateOf(sharedFolder).group);
}

QTEST_GUILESS_MAIN(TestSharedListFile)
#include "test_sharedlistfile.moc"
