// The list file ZEMparam.txt: its line rules and code page when read, the
// bytes written by an append and a rewrite, and that no failed write ever
// costs the file a line it held.
#include "paramlist/paramlistfile.h"

#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}


} // namespace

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

    void appendsLine_data();
    void appendsLine();
    void rewritesLines_data();
    void rewritesLines();
    void refusesTextThatIsNotOneStorableLine_data();
    void refusesTextThatIsNotOneStorableLine();
    void writeThatCannotStartChangesNothing();
    void writeFailingMidwayLeavesOldContent();

private:
    QString filePath() const { return m_folder->filePath(QStringLiteral("ZEMparam.txt")); }
    void writeFile(const QByteArray &bytes);
    QByteArray fileBytes() const;
    QStringList folderEntries() const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestParamListFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestParamListFile::writeFile(const QByteArray &bytes)
{
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestParamListFile::fileBytes() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no file)");
    return file.readAll();
}

QStringList TestParamListFile::folderEntries() const
{
    return QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void TestParamListFile::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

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
    QCOMPARE(fileBytes(), bytes);
}

void TestParamListFile::rewriteAfterReadKeepsEveryLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("rewritten");

    QByteArray everyByte; // every byte value but CR, on one line
    for (int b = 0; b < 256; ++b)
        if (b != '\r')
            everyByte.append(char(b));

    const QByteArray windows1250 = fixture("zemparam_windows1250.txt");
    QTest::newRow("Windows-1250 rows, empty line between") << windows1250 << windows1250;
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
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("ZEMparam.txt")));
    QStringList lines{"left over"};
    QCOMPARE(ParamListFile(m_folder->path()).readLines(lines), ParamListFile::ReadResult::Unreadable);
    QVERIFY(lines.isEmpty());
}

void TestParamListFile::appendsLine_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");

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
    if (exists && !before.isEmpty())
        QCOMPARE(file.readLines(linesBefore), ParamListFile::ReadResult::Read);

    QCOMPARE(file.appendLine(text), ParamListFile::WriteResult::Written);
    QCOMPARE(fileBytes(), after);

    // Every line read before is still there, and the text is a line of its own.
    QStringList linesAfter;
    QCOMPARE(file.readLines(linesAfter), ParamListFile::ReadResult::Read);
    QCOMPARE(linesAfter, linesBefore + QStringList{text});
    QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});
}

void TestParamListFile::rewritesLines_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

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
    const ParamListFile file(m_folder->path());
    QCOMPARE(file.appendLine(QStringLiteral("row")), ParamListFile::WriteResult::Failed);
    QCOMPARE(file.rewriteLines({"row"}), ParamListFile::WriteResult::Failed);
    QVERIFY(QFileInfo(filePath()).isDir());
    QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});

    // A program folder under a regular file.
    QVERIFY(QDir(filePath()).removeRecursively());
    writeFile("a\r\n");
    const ParamListFile underFile(filePath());
    QCOMPARE(underFile.appendLine(QStringLiteral("row")), ParamListFile::WriteResult::Failed);
    QCOMPARE(underFile.rewriteLines({"row"}), ParamListFile::WriteResult::Failed);
    QCOMPARE(fileBytes(), QByteArray("a\r\n"));
}

void TestParamListFile::writeFailingMidwayLeavesOldContent()
{
    const QByteArray before = fixture("zemparam_windows1250.txt");
    writeFile(before);
    const ParamListFile file(m_folder->path());
    const QString longRow(4000, u'r');
    {
        // Room for a part of the new content only: the write stops midway.
        const FileSizeLimit limit(before.size() + 100);
        QCOMPARE(file.rewriteLines({longRow, longRow}), ParamListFile::WriteResult::Failed);
        QCOMPARE(file.appendLine(longRow), ParamListFile::WriteResult::Failed);
    }
    QCOMPARE(fileBytes(), before);
    QCOMPARE(folderEntries(), QStringList{"ZEMparam.txt"});

    // Without the limit the same writes succeed.
    QCOMPARE(file.appendLine(longRow), ParamListFile::WriteResult::Written);
    QCOMPARE(fileBytes(), before + longRow.toLatin1() + "\r\n");
}

QTEST_APPLESS_MAIN(TestParamListFile)
#include "test_paramlistfile.moc"
