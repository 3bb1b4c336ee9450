// The list file ZEMparam.txt: its line rules and code page when read, the
// bytes written by an append and a rewrite, that no failed write ever costs
// the file a line it held, and that what is no plain list (a FIFO, a device,
// a file beyond the bounds) is refused without waiting or reading it whole.
#include "paramlist/paramlistfile.h"

#include "support/boundedchild.h"
#include "support/filesizelimit.h"
#include "support/nonewfilefolder.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>

// Lets ReadResult be a QTest data column in refusesListBeyondTheBounds_data.
Q_DECLARE_METATYPE(ParamListFile::ReadResult)

namespace {

// Reads a file from the fixtures folder found by QFINDTESTDATA. A missing fixture stops the whole
// run, so no test goes on with empty bytes.
QByteArray fixture(const char *name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// When stat fails, st_mode is 0 and the rest stays zeroed, so two stats of a missing path compare
// equal. Tests compare a before and an after stat to show the path was left as it was.
struct stat statOf(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

// A file of the given size that takes no room on the disk.
bool makeSparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// 4000 characters, so two of them, or one, overrun the 100 bytes of room FileSizeLimit leaves in
// writeFailingMidwayLeavesOldContent.
const QString LongRow(4000, u'r');

} // namespace

// Each test works on ZEMparam.txt in a fresh temporary folder. The helpers write and read its raw
// bytes, so results are compared byte for byte.
class TestParamListFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsLines_data();
    void readsLines();
    void rewriteAfterReadKeepsEveryLine_data();
    void rewriteAfterReadKeepsEveryLine();
    void handlesLongLinesAndManyLines();
    void readingMissingFileCreatesNothing();
    void readingFolderOfThatNameFails();
    void decodesEveryByteAsTheCodePageDoes();
    void refusesWhatIsNotAPlainFile_data();
    void refusesWhatIsNotAPlainFile();
    void refusesListBeyondTheBounds_data();
    void refusesListBeyondTheBounds();

    void appendsLine_data();
    void appendsLine();
    void rewritesLines_data();
    void rewritesLines();
    void refusesTextThatIsNotOneStorableLine_data();
    void refusesTextThatIsNotOneStorableLine();
    void writeThatCannotStartChangesNothing();
    void writeFailingMidwayLeavesOldContent_data();
    void writeFailingMidwayLeavesOldContent();
    void rewriteOfLinesAsReadFollowsTheFile();
    void rewriteLeavesFileChangedSinceRead_data();
    void rewriteLeavesFileChangedSinceRead();

private:
    QString filePath() const { return m_folder->filePath(QStringLiteral("ZEMparam.txt")); }
    void writeFile(const QByteArray &bytes);
    QByteArray fileBytes() const;
    QStringList folderEntries() const;

    // Replaced in each init, when the previous QTemporaryDir removes its folder.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestParamListFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Writes the bytes unconverted and truncates any earlier content.
void TestParamListFile::writeFile(const QByteArray &bytes)
{
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns "(no file)" when the file cannot be opened, so a compare against expected bytes fails
// readably instead of matching an empty file.
QByteArray TestParamListFile::fileBytes() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no file)");
    return file.readAll();
}

QStringList TestParamListFile::folderEntries() const
{
    // Hidden and system entries are listed too, so a leftover temporary file beside the list would
    // show up.
    return QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void TestParamListFile::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // The rows set the line rules. CR LF or a lone CR ends a line; LF alone is line text. A final
    // line end adds no empty line, but zero bytes read as one empty line. CR CR LF is a line end
    // followed by an empty line.
    QTest::newRow("zero bytes") << QByteArray() << QStringList{""};
    QTest::newRow("CR LF only") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("two lines, no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("two lines, final line end") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("two final line ends") << QByteArray("a\r\nb\r\n\r\n") << QStringList{"a", "b", ""};
    QTest::newRow("LF-only lines are one line") << QByteArray("a\nb\n") << QStringList{"a\nb\n"};
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QStringList{"a\n", "b"};
    QTest::newRow("empty line in the middle") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("Windows-1250 comment")
        << fixture("zemparam_windows1250.txt")
        << QStringList{QStringLiteral("< őszi próba űrhajó > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>"),
                       "", QStringLiteral("kézzel írt sor")};
    QTest::newRow("o and u double acute bytes") << QByteArray("\xF5\xFB\xD5\xDB") << QStringList{QStringLiteral("őűŐŰ")};
}

void TestParamListFile::readsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    writeFile(bytes);

    QStringList read;
    QCOMPARE(ParamListFile(m_folder->path()).readLines(read), ParamListFile::ReadResult::Read);
    QCOMPARE(read, lines);
    // Reading leaves the file's bytes untouched.
    QCOMPARE(fileBytes(), bytes);
}

void TestParamListFile::rewriteAfterReadKeepsEveryLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("rewritten");

    // CR is left out because it would end the line; LF stays, as it is line text.
    QByteArray everyByte; // every byte value but CR, on one line
    for (int b = 0; b < 256; ++b)
        if (b != '\r')
            everyByte.append(char(b));

    const QByteArray windows1250 = fixture("zemparam_windows1250.txt");
    QTest::newRow("Windows-1250 rows, empty line between") << windows1250 << windows1250;
    // A rewrite writes each line followed by CR LF. So a missing final line end is added, a lone
    // CR becomes CR LF, and zero bytes, read as one empty line, become a single CR LF.
    QTest::newRow("every byte value") << everyByte + "\r\n" << everyByte + "\r\n";
    QTest::newRow("no final line end")
        << fixture("zemparam_no_final_line_end.txt") << fixture("zemparam_no_final_line_end.txt") + "\r\n";
    QTest::newRow("lone CR becomes CR LF") << QByteArray("a\rb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("zero bytes") << QByteArray() << QByteArray("\r\n");
}

void TestParamListFile::rewriteAfterReadKeepsEveryLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, rewritten);
    writeFile(bytes);

    const ParamListFile file(m_folder->path());
    QStringList lines;
    QCOMPARE(file.readLines(lines), ParamListFile::ReadResult::Read);
    QCOMPARE(file.rewriteLines(lines), ParamListFile::WriteResult::Written);
    QCOMPARE(fileBytes(), rewritten);
}

void TestParamListFile::handlesLongLinesAndManyLines()
{
    // One 70 000-byte line, then 40 000 numbered lines: 40 001 lines in all, and one more after
    // the append.
    QByteArray bytes(70000, 'x');
    bytes += "\r\n";
    for (int i = 0; i < 40000; ++i)
        bytes += QByteArray::number(i) + "\r\n";
    writeFile(bytes);

    const ParamListFile file(m_folder->path());
    QStringList lines;
    QCOMPARE(file.readLines(lines), ParamListFile::ReadResult::Read);
    QCOMPARE(lines.size(), 40001);
    QCOMPARE(lines.first(), QString(70000, u'x'));
    QCOMPARE(lines.last(), QStringLiteral("39999"));

    QCOMPARE(file.appendLine(QString(50000, u'y')), ParamListFile::WriteResult::Written);
    QCOMPARE(file.readLines(lines), ParamListFile::ReadResult::Read);
    QCOMPARE(lines.size(), 40002);
    QCOMPARE(lines.last(), QString(50000, u'y'));
}

void TestParamListFile::readingMissingFileCreatesNothing()
{
    // "left over" shows that the output list is emptied even when the file is missing, and that
    // reading creates nothing.
    QStringList lines{"left over"};
    const ParamListFile file(m_folder->path());
    QCOMPARE(file.readLines(lines), ParamListFile::ReadResult::Missing);
    QVERIFY(lines.isEmpty());
    QVERIFY(folderEntries().isEmpty());
    QCOMPARE(file.nativePath(), QDir::toNativeSeparators(m_folder->path() + QStringLiteral("/ZEMparam.txt")));

    // A program folder that is no folder at all.
    writeFile("x");
    const ParamListFile underFile(filePath());
    QCOMPARE(underFile.readLines(lines), ParamListFile::ReadResult::Missing);
    QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});
}

void TestParamListFile::readingFolderOfThatNameFails()
{
    // A folder named like the list reads as Unreadable, not Missing, and the list is still
    // emptied.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("ZEMparam.txt")));
    QStringList lines{"left over"};
    QCOMPARE(ParamListFile(m_folder->path()).readLines(lines), ParamListFile::ReadResult::Unreadable);
    QVERIFY(lines.isEmpty());
}

void TestParamListFile::decodesEveryByteAsTheCodePageDoes()
{
    QByteArray everyByte; // every byte value but CR, on one line
    for (int b = 0; b < 256; ++b)
        if (b != '\r')
            everyByte.append(char(b));
    writeFile(everyByte + "\r\n" + everyByte);

    // The expected text comes from Qt's windows-1250 decoder, so every byte but CR must map as
    // that code page maps it, on both lines.
    QStringDecoder decoder("windows-1250");
    const QString expected = decoder.decode(everyByte);
    QStringList lines;
    QCOMPARE(ParamListFile(m_folder->path()).readLines(lines), ParamListFile::ReadResult::Read);
    QCOMPARE(lines, (QStringList{expected, expected}));
}

void TestParamListFile::refusesWhatIsNotAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo");
    QTest::newRow("link to a FIFO") << QStringLiteral("link to fifo");
    QTest::newRow("link to /dev/zero") << QStringLiteral("/dev/zero");
    QTest::newRow("link to /dev/null") << QStringLiteral("/dev/null");
    QTest::newRow("folder") << QStringLiteral("folder");
}

// The path becomes a FIFO, a link to a FIFO beside it, a link to either of two device nodes, or a
// folder.
void TestParamListFile::refusesWhatIsNotAPlainFile()
{
    QFETCH(QString, kind);
    const QString elsewhere = m_folder->filePath(QStringLiteral("fifo"));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(filePath()).constData(), 0644), 0);
    else if (kind == QLatin1String("link to fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(elsewhere).constData(), 0644) == 0 && QFile::link(elsewhere, filePath()));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("ZEMparam.txt")));
    else
        QVERIFY(QFile::link(kind, filePath()));
    // Taken after the path is set up, so the mode and inode can be checked afterwards.
    const struct stat before = statOf(filePath());
    // The child runs as an ordinary user, who must be let into the folder.
    QVERIFY(QFile::setPermissions(m_folder->path(), QFile::permissions(m_folder->path()) | QFile::ReadOther
                                                        | QFile::ExeOther));

    // In a child that has 20 s and 1 GiB: reading that waits for a writer
    // or reads without end fails here instead of hanging the tests.
    const BoundedChild child = BoundedChild::run(
        [this] {
            const ParamListFile file(m_folder->path());
            QStringList lines{"left over"};
            const auto read = file.readLines(lines);
            const auto append = file.appendLine(QStringLiteral("row"));
            return QByteArray::number(int(read)) + ' ' + QByteArray::number(lines.size()) + ' '
                   + QByteArray::number(int(append));
        },
        20, rlim_t(1) << 30);
    // SIGALRM means the time limit ran out.
    QVERIFY2(child.signal != SIGALRM, "the list file's reading waited on it");
    QVERIFY2(child.finished, qPrintable(QStringLiteral("the reading ended by signal %1").arg(child.signal)));
    QCOMPARE(child.output, QByteArray::number(int(ParamListFile::ReadResult::Unreadable)) + " 0 "
                               + QByteArray::number(int(ParamListFile::WriteResult::Unreadable)));

    // Left as it was.
    const struct stat after = statOf(filePath());
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    // A link stays a link, and the FIFO and folder stay what they were.
    QCOMPARE(QFileInfo(filePath()).isSymLink(), kind.startsWith(QLatin1String("link")) || kind.startsWith(u'/'));
}

void TestParamListFile::refusesListBeyondTheBounds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<ParamListFile::ReadResult>("read");
    QTest::addColumn<qsizetype>("lineCount");

    using R = ParamListFile::ReadResult;
    // Each kind is tried at its bound and one past it. Zero bytes of the bound's size, or one line
    // end per allowed line, still read; one byte or one line more gives TooLarge.
    const qint64 maxBytes = ParamListFile::MaxBytes;
    const qsizetype maxLines = ParamListFile::MaxLines;
    // Sparse files of zero bytes: one line, taking no room on the disk.
    QTest::newRow("64 MiB") << QStringLiteral("sparse") << maxBytes << R::Read << qsizetype(1);
    QTest::newRow("a byte beyond 64 MiB") << QStringLiteral("sparse") << maxBytes + 1 << R::TooLarge << qsizetype(0);
    QTest::newRow("1 000 000 CR bytes") << QStringLiteral("CR") << qint64(maxLines) << R::Read << maxLines;
    QTest::newRow("1 000 001 CR bytes") << QStringLiteral("CR") << qint64(maxLines) + 1 << R::TooLarge << qsizetype(0);
    QTest::newRow("1 000 000 lines ended by CR LF")
        << QStringLiteral("CR LF") << qint64(maxLines) << R::Read << maxLines;
    QTest::newRow("1 000 001 lines, the last without a line end")
        << QStringLiteral("CR LF, then x") << qint64(maxLines) << R::TooLarge << qsizetype(0);
}

void TestParamListFile::refusesListBeyondTheBounds()
{
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(ParamListFile::ReadResult, read);
    QFETCH(qsizetype, lineCount);

    if (kind == QLatin1String("sparse")) {
        QVERIFY(makeSparseFile(filePath(), size));
    } else {
        const QByteArray lineEnd = kind == QLatin1String("CR") ? "\r" : "\r\n";
        // `size` line ends; with "then x", a final line without a line end makes one line past the
        // bound.
        QByteArray bytes = lineEnd.repeated(size);
        if (kind.endsWith(QLatin1String("then x")))
            bytes += 'x';
        writeFile(bytes);
    }
    const struct stat before = statOf(filePath());

    const ParamListFile file(m_folder->path());
    QStringList lines{"left over"};
    // On TooLarge the list is emptied; on Read it holds the lines.
    QCOMPARE(file.readLines(lines), read);
    QCOMPARE(lines.size(), lineCount);

    // Every one of these is at or beyond a bound, so one more line is too
    // many: it is refused, and the file stays as it was.
    QCOMPARE(file.appendLine(QStringLiteral("row")), ParamListFile::WriteResult::TooLarge);
    const struct stat after = statOf(filePath());
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_ino, before.st_ino);
    // Size, inode and the modification time's nanoseconds together show that the refused append
    // wrote nothing.
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

void TestParamListFile::appendsLine_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");

    // An append writes the text and CR LF. If the file's last bytes are no line end, as with no
    // final line end or LF alone, CR LF comes first. A lone CR counts as a line end, so nothing is
    // added before the row. Text is stored in the code page.
    const QByteArray noEnd = fixture("zemparam_no_final_line_end.txt");
    QTest::newRow("missing file is created") << false << QByteArray() << QStringLiteral("row") << QByteArray("row\r\n");
    QTest::newRow("zero bytes") << true << QByteArray() << QStringLiteral("row") << QByteArray("row\r\n");
    QTest::newRow("after CR LF") << true << QByteArray("a\r\n") << QStringLiteral("row") << QByteArray("a\r\nrow\r\n");
    QTest::newRow("after two final line ends")
        << true << QByteArray("a\r\n\r\n") << QStringLiteral("row") << QByteArray("a\r\n\r\nrow\r\n");
    QTest::newRow("after a lone CR") << true << QByteArray("a\r") << QStringLiteral("row") << QByteArray("a\rrow\r\n");
    // The last line keeps its text: it gets its line end before the new row.
    QTest::newRow("last line without line end")
        << true << noEnd << QStringLiteral("row") << noEnd + "\r\nrow\r\n";
    QTest::newRow("last line ending in LF alone")
        << true << QByteArray("a\nb\n") << QStringLiteral("row") << QByteArray("a\nb\n\r\nrow\r\n");
    QTest::newRow("Windows-1250 text")
        << true << QByteArray("a\r\n") << QStringLiteral("< őszi ű > P0:1") << QByteArray("a\r\n< \xF5szi \xFB > P0:1\r\n");
    QTest::newRow("empty text") << true << QByteArray("a\r\n") << QString() << QByteArray("a\r\n\r\n");
}

void TestParamListFile::appendsLine()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    if (exists)
        writeFile(before);

    const ParamListFile file(m_folder->path());
    QStringList linesBefore;
    // Only a non-empty file is read first. Zero bytes read as one empty line, yet after the append
    // "row\r\n" reads as just "row", so the lines before must stay empty for the compare below.
    if (exists && !before.isEmpty())
        QCOMPARE(file.readLines(linesBefore), ParamListFile::ReadResult::Read);

    QCOMPARE(file.appendLine(text), ParamListFile::WriteResult::Written);
    QCOMPARE(fileBytes(), after);

    // Every line read before is still there, and the text is a line of its own.
    QStringList linesAfter;
    QCOMPARE(file.readLines(linesAfter), ParamListFile::ReadResult::Read);
    // The old lines are all still there, unchanged, and the text is one line of its own after
    // them.
    QCOMPARE(linesAfter, linesBefore + QStringList{text});
    // No temporary or backup file is left beside the list.
    QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});
}

void TestParamListFile::rewritesLines_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    // A rewrite replaces the whole content, here the three old lines, with the given lines each
    // ended by CR LF. It creates a missing file.
    QTest::newRow("one empty line") << true << QStringList{""} << QByteArray("\r\n");
    QTest::newRow("missing file is created") << false << QStringList{"a"} << QByteArray("a\r\n");
    QTest::newRow("rows in order, empty line kept")
        << true << QStringList{"first", "", QStringLiteral("harmadik ő")}
        << QByteArray("first\r\n\r\nharmadik \xF5\r\n");
}

void TestParamListFile::rewritesLines()
{
    QFETCH(bool, exists);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    if (exists)
        writeFile("old 1\r\nold 2\r\nold 3\r\n");

    QCOMPARE(ParamListFile(m_folder->path()).rewriteLines(lines), ParamListFile::WriteResult::Written);
    QCOMPARE(fileBytes(), bytes);
    QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});
}

void TestParamListFile::refusesTextThatIsNotOneStorableLine_data()
{
    QTest::addColumn<QString>("text");

    // Characters the code page cannot hold, and any CR, alone or in CR LF, make text unstorable.
    QTest::newRow("o tilde, not in the code page") << QStringLiteral("elérhetõ");
    QTest::newRow("CJK") << QStringLiteral("日本");
    QTest::newRow("emoji") << QStringLiteral("ok \U0001F600");
    QTest::newRow("CR") << QStringLiteral("a\rb");
    QTest::newRow("CR LF") << QStringLiteral("a\r\n");
}

void TestParamListFile::refusesTextThatIsNotOneStorableLine()
{
    QFETCH(QString, text);
    const QByteArray before = fixture("zemparam_windows1250.txt");
    writeFile(before);

    const ParamListFile file(m_folder->path());
    // One unstorable line refuses the whole rewrite as well as the append, and neither touches the
    // file or the folder.
    QVERIFY(!ParamListFile::isStorableLine(text));
    QCOMPARE(file.appendLine(text), ParamListFile::WriteResult::NotStorable);
    QCOMPARE(file.rewriteLines({"a", text, "b"}), ParamListFile::WriteResult::NotStorable);
    QCOMPARE(fileBytes(), before);
    QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});
}

void TestParamListFile::writeThatCannotStartChangesNothing()
{
    // A folder in the file's place.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("ZEMparam.txt")));
    // With a folder in the file's place, append reports Unreadable and rewrite reports Failed; the
    // folder stays.
    const ParamListFile file(m_folder->path());
    QCOMPARE(file.appendLine(QStringLiteral("row")), ParamListFile::WriteResult::Unreadable);
    QCOMPARE(file.rewriteLines({"row"}), ParamListFile::WriteResult::Failed);
    QVERIFY(QFileInfo(filePath()).isDir());
    QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});

    // A program folder under a regular file.
    QVERIFY(QDir(filePath()).removeRecursively());
    writeFile("a\r\n");
    // A program folder that is a regular file makes both writes fail, and that file keeps its
    // bytes.
    const ParamListFile underFile(filePath());
    QCOMPARE(underFile.appendLine(QStringLiteral("row")), ParamListFile::WriteResult::Failed);
    QCOMPARE(underFile.rewriteLines({"row"}), ParamListFile::WriteResult::Failed);
    QCOMPARE(fileBytes(), QByteArray("a\r\n"));
}

void TestParamListFile::writeFailingMidwayLeavesOldContent_data()
{
    // Without the guard, the rewrite may build a new file beside the list. With
    // FolderTakesNoNewFile, the write has to go into the existing file.
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("new file beside it") << false;
    QTest::newRow("in place, the folder takes no new file") << true;
}

void TestParamListFile::writeFailingMidwayLeavesOldContent()
{
    QFETCH(bool, inPlace);
    const QByteArray before = fixture("zemparam_windows1250.txt");
    writeFile(before);
    const ino_t inode = statOf(filePath()).st_ino;
    const ParamListFile file(m_folder->path());
    {
        // The guard is set up only for the in-place row and lasts to the end of the block,
        // covering the successful append too.
        std::optional<FolderTakesNoNewFile> noNewFile;
        if (inPlace) {
            noNewFile.emplace(m_folder->path());
            QVERIFY(noNewFile->isValid());
        }
        {
            // Room for a part of the new content only: the write stops midway.
            const FileSizeLimit limit(before.size() + 100);
            // Both writes overrun the room and fail; the old content must survive each of them.
            QCOMPARE(file.rewriteLines({LongRow, LongRow}), ParamListFile::WriteResult::Failed);
            QCOMPARE(file.appendLine(LongRow), ParamListFile::WriteResult::Failed);
        }
        QCOMPARE(fileBytes(), before);
        QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});

        // Without the limit the same writes succeed.
        QCOMPARE(file.appendLine(LongRow), ParamListFile::WriteResult::Written);
    }
    // The old bytes plus one LongRow and CR LF: the failed attempts left nothing behind.
    QCOMPARE(fileBytes(), before + LongRow.toLatin1() + "\r\n");
    QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});
    // In place means the same file, not a new one in its place.
    QCOMPARE(statOf(filePath()).st_ino == inode, inPlace);
}

void TestParamListFile::rewriteOfLinesAsReadFollowsTheFile()
{
    // The lone CR and missing final line end give four lines: r1, r2, r3 and r4.
    writeFile("r1\r\nr2\r\nr3\rr4");
    const ParamListFile file(m_folder->path());
    ListLines lines;
    // Filled by read and handed to rewriteLines, which checks it against the file before writing.
    ParamListFile::Stamp stamp;
    QCOMPARE(file.read(lines, &stamp), ParamListFile::ReadResult::Read);

    lines.removeAt(1);
    QCOMPARE(file.rewriteLines(lines, stamp), ParamListFile::WriteResult::Written);
    // Lines are written back with CR LF, so the lone CR and the missing final line end are gone.
    QCOMPARE(fileBytes(), QByteArray("r1\r\nr3\r\nr4\r\n"));
    // The stamp is the rewritten file's: the next rewrite goes ahead too.
    lines.removeAt(0);
    QCOMPARE(file.rewriteLines(lines, stamp), ParamListFile::WriteResult::Written);
    QCOMPARE(fileBytes(), QByteArray("r3\r\nr4\r\n"));
}

void TestParamListFile::rewriteLeavesFileChangedSinceRead_data()
{
    // Each change happens between the read and the rewrite.
    QTest::addColumn<QString>("change");
    QTest::newRow("a row added by another program") << QStringLiteral("append");
    QTest::newRow("replaced by a FIFO") << QStringLiteral("fifo");
    QTest::newRow("grown beyond the bounds") << QStringLiteral("grow");
    QTest::newRow("removed") << QStringLiteral("remove");
}

void TestParamListFile::rewriteLeavesFileChangedSinceRead()
{
    QFETCH(QString, change);
    writeFile("r1\r\nr2\r\nr3\r\n");
    const ParamListFile file(m_folder->path());
    ListLines lines;
    ParamListFile::Stamp stamp;
    QCOMPARE(file.read(lines, &stamp), ParamListFile::ReadResult::Read);
    lines.removeAt(1);

    if (change == QLatin1String("append")) {
        QFile other(filePath());
        QVERIFY(other.open(QIODevice::Append));
        other.write("r4\r\n");
    } else if (change == QLatin1String("fifo")) {
        QVERIFY(QFile::remove(filePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(filePath()).constData(), 0644), 0);
    } else if (change == QLatin1String("grow")) {
        QVERIFY(makeSparseFile(filePath(), ParamListFile::MaxBytes + 1));
    } else {
        QVERIFY(QFile::remove(filePath()));
    }
    const struct stat before = statOf(filePath());

    // The rewrite reports Changed and leaves the path as the change left it: same mode, size and
    // inode. A removed file is not recreated, since both stats then fail alike.
    QCOMPARE(file.rewriteLines(lines, stamp), ParamListFile::WriteResult::Changed);
    const struct stat after = statOf(filePath());
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_ino, before.st_ino);
    // The other program's row stays in the file.
    if (change == QLatin1String("append"))
        QCOMPARE(fileBytes(), QByteArray("r1\r\nr2\r\nr3\r\nr4\r\n"));
}

// These tests build no widgets, so no QApplication is made.
QTEST_APPLESS_MAIN(TestParamListFile)
#include "test_paramlistfile.moc"
