// Writing a file whole: a new file put in its place, through a symbolic link
// when the path is one, or, where the folder takes no new file, the file
// itself written in place and given its old bytes back when that fails.
#include "common/atomicfile.h"

#include "support/fifowatchdog.h"
#include "support/filesizelimit.h"
#include "support/nonewfilefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(AtomicWrite::Result)

namespace {

// An open file for the in-place write whose writes, resizing, syncing and
// reading can be made to fail, one call at a time: the failures a real disk
// gives only by chance.
class FailingFile : public InPlaceFile
{
public:
    QByteArray content;
    // For each write call in turn: how many bytes it writes before it fails
    // (-1: it does not fail). Calls beyond the list do not fail.
    QList<int> writeAllowances;
    int resizeFailures = 0; // the first so many resize calls fail
    bool syncFails = false;
    bool readFails = false;

    bool readAll(qint64 maxBytes, QByteArray &bytes) override
    {
        if (readFails || content.size() > maxBytes)
            return false;
        bytes = content;
        return true;
    }

    bool writeAt(qint64 offset, QByteArrayView bytes) override
    {
        const int allowance = writeAllowances.isEmpty() ? -1 : writeAllowances.takeFirst();
        const qsizetype count = allowance < 0 ? bytes.size() : std::min<qsizetype>(allowance, bytes.size());
        if (content.size() < offset + count)
            content.resize(offset + count);
        std::copy_n(bytes.data(), count, content.data() + offset);
        return count == bytes.size();
    }

    bool resize(qint64 size) override
    {
        if (resizeFailures > 0) {
            --resizeFailures;
            return false;
        }
        content.resize(size);
        return true;
    }

    bool sync() override { return !syncFails; }
};

const QByteArray ThreeRows = "< A > P0:1\r\n< B > P0:2\r\n< C > P0:3\r\n";
const QByteArray RowsAandC = "< A > P0:1\r\n< C > P0:3\r\n";

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void inPlaceFailureGivesOldBytesBack_data();
    void inPlaceFailureGivesOldBytesBack();
    void writesInPlaceWhereFolderTakesNoNewFile();
    void withoutFallbackFolderThatTakesNoNewFileFails();
    void inPlaceLeavesWhatIsNotAPlainFile();
    void writesThroughSymbolicLink();

private:
    QString filePath() const { return m_folder->filePath(QStringLiteral("list.txt")); }
    void writeFile(const QByteArray &bytes);
    QByteArray fileBytes() const;
    ino_t inode() const;
    QStringList folderEntries() const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestAtomicFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestAtomicFile::writeFile(const QByteArray &bytes)
{
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestAtomicFile::fileBytes() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no file)");
    return file.readAll();
}

ino_t TestAtomicFile::inode() const
{
    struct stat info{};
    return ::stat(QFile::encodeName(filePath()).constData(), &info) == 0 ? info.st_ino : 0;
}

QStringList TestAtomicFile::folderEntries() const
{
    return QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void TestAtomicFile::inPlaceFailureGivesOldBytesBack_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QList<int>>("writeAllowances");
    QTest::addColumn<int>("resizeFailures");
    QTest::addColumn<bool>("syncFails");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<AtomicWrite::Result>("result");
    QTest::addColumn<QByteArray>("content");

    using R = AtomicWrite::Result;
    QTest::newRow("written") << ThreeRows << RowsAandC << QList<int>{} << 0 << false << false << R::Written
                             << RowsAandC;
    QTest::newRow("a row taken out, the write stops midway")
        << ThreeRows << RowsAandC << QList<int>{4} << 0 << false << false << R::Failed << ThreeRows;
    QTest::newRow("a row appended, the write stops midway")
        << RowsAandC << RowsAandC + "< D > P0:4\r\n" << QList<int>{3} << 0 << false << false << R::Failed
        << RowsAandC;
    QTest::newRow("the file cannot be shortened")
        << ThreeRows << RowsAandC << QList<int>{} << 1 << false << false << R::Failed << ThreeRows;
    QTest::newRow("nothing reaches the disk")
        << ThreeRows << RowsAandC << QList<int>{} << 0 << true << false << R::Failed << ThreeRows;
    // The old bytes cannot be written back: the part of the new row that
    // was written stays.
    QTest::newRow("the old bytes cannot be put back")
        << ThreeRows << RowsAandC << QList<int>{4, 0} << 0 << false << false << R::Damaged
        << QByteArray("< A > P0:1\r\n< C > P0:2\r\n< C > P0:3\r\n");
    // Given back, but not read again: nothing may be said about it.
    QTest::newRow("the file cannot be read back")
        << ThreeRows << RowsAandC << QList<int>{4} << 0 << false << true << R::Damaged << ThreeRows;
}

void TestAtomicFile::inPlaceFailureGivesOldBytesBack()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QList<int>, writeAllowances);
    QFETCH(int, resizeFailures);
    QFETCH(bool, syncFails);
    QFETCH(bool, readFails);
    QFETCH(AtomicWrite::Result, result);
    QFETCH(QByteArray, content);

    FailingFile file;
    file.content = before;
    file.writeAllowances = writeAllowances;
    file.resizeFailures = resizeFailures;
    file.syncFails = syncFails;
    file.readFails = readFails;
    QCOMPARE(replaceInPlace(file, before, after), result);
    QCOMPARE(file.content, content);
}

void TestAtomicFile::writesInPlaceWhereFolderTakesNoNewFile()
{
    writeFile(ThreeRows);
    const ino_t before = inode();
    const AtomicWrite writer{.inPlaceFallback = true};
    {
        const FolderTakesNoNewFile guard(m_folder->path());
        QVERIFY(guard.isValid());
        {
            // Room for a few bytes beyond the old content: an appended row
            // stops midway.
            const FileSizeLimit limit(ThreeRows.size() + 5);
            QCOMPARE(writer.write(filePath(), ThreeRows + "< D > P0:4\r\n"), AtomicWrite::Result::Failed);
            QCOMPARE(fileBytes(), ThreeRows);
            // Less room than the old content: the changed rows stop midway.
            const FileSizeLimit less(16);
            QCOMPARE(writer.write(filePath(), RowsAandC + "< E > P0:5\r\n"), AtomicWrite::Result::Failed);
            QCOMPARE(fileBytes(), ThreeRows);
        }
        QCOMPARE(writer.write(filePath(), RowsAandC), AtomicWrite::Result::Written);
    }
    QCOMPARE(fileBytes(), RowsAandC);
    QCOMPARE(inode(), before);
    QCOMPARE(folderEntries(), QStringList{"list.txt"});
}

void TestAtomicFile::withoutFallbackFolderThatTakesNoNewFileFails()
{
    writeFile(ThreeRows);
    {
        const FolderTakesNoNewFile guard(m_folder->path());
        QVERIFY(guard.isValid());
        QString error;
        QCOMPARE(AtomicWrite().write(filePath(), RowsAandC, &error), AtomicWrite::Result::Failed);
        QVERIFY(!error.isEmpty());
    }
    QCOMPARE(fileBytes(), ThreeRows);
    QCOMPARE(folderEntries(), QStringList{"list.txt"});
}

void TestAtomicFile::inPlaceLeavesWhatIsNotAPlainFile()
{
    const QByteArray fifo = QFile::encodeName(filePath());
    QCOMPARE(::mkfifo(fifo.constData(), 0666), 0);
    QCOMPARE(::chmod(fifo.constData(), 0666), 0);
    {
        const FolderTakesNoNewFile guard(m_folder->path());
        QVERIFY(guard.isValid());
        const FifoWatchdog watchdog(filePath());
        QCOMPARE(AtomicWrite{.inPlaceFallback = true}.write(filePath(), RowsAandC), AtomicWrite::Result::Failed);
        QVERIFY2(!watchdog.steppedIn(), "the write waited on the FIFO");
    }
    struct stat info{};
    QCOMPARE(::stat(fifo.constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void TestAtomicFile::writesThroughSymbolicLink()
{
    // The link in one folder, the file it leads to in another.
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    const QString target = shared.filePath(QStringLiteral("shared.txt"));
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ThreeRows);
    }
    QVERIFY(QFile::link(target, filePath()));

    QCOMPARE(AtomicWrite{.inPlaceFallback = true}.write(filePath(), RowsAandC), AtomicWrite::Result::Written);
    QVERIFY(QFileInfo(filePath()).isSymLink());
    QCOMPARE(QFileInfo(filePath()).symLinkTarget(), target);
    QCOMPARE(fileBytes(), RowsAandC);
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"shared.txt"});
}

QTEST_APPLESS_MAIN(TestAtomicFile)
#include "test_atomicfile.moc"
