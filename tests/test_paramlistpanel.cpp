// The saved parameter list panel on the real window: listing the file,
// loading a row into the new value boxes, deleting a row, saving the boxes
// as a new row, the notice about an empty row, that a write that fails is
// reported and leaves the file as it was, that a list file that is no plain
// list neither stops the start nor loses its rows, and a list of a million
// rows.
#include "app/terminal.h"
#include "paramlist/paramlistpanel.h"
#include "support/fakedevice.h"
#include "support/fifowatchdog.h"
#include "support/filesizelimit.h"
#include "support/nonewfilefolder.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"
#include "ui/listbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <sys/stat.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// Drives the terminal's real main window through Qt Test to check the saved parameter list panel
// against a list file in a temporary folder. A test writes the file with writeListFile, starts a
// Terminal over a FakeDevice and a ScriptedDialogs with startTerminal, then clicks rows and
// buttons and compares the file bytes, the list rows, the selection and the dialogs
// ScriptedDialogs recorded in shown. init makes a fresh folder, device and dialog script for each
// test, and cleanup destroys the terminal before requiring that no dialog went unscripted.
// FileSizeLimit, FolderTakesNoNewFile and FifoWatchdog are scoped objects kept in a block that
// ends right after the click or start they guard.
const QByteArray ExampleRow =
    "< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>";
// The full text expected after a failed load. It spells the same row as ExampleRow out again
// rather than building on it, and its line breaks are "\n\r" pairs.
const QString LoadFailure = QStringLiteral(
    "Hibás vagy nem teljes paraméterlista .\n\r\n\rBetölthető paraméterlista példa :\n\r"
    "< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>");
// The confirmation every click on Command30 shows first, in the tests below even with no file or
// no selection; confirmAnswers scripts its answer.
const QString DeleteQuestion = QStringLiteral("Biztos, hogy töröljem a paramétersort ?");
// Shown when the operator selects an empty row by mouse or keys, but not when the program selects
// one (selectionByProgramShowsNoNotice).
const QString EmptyRowNotice = QStringLiteral("Üres paramétersor nem betölthető.");
// One empty string per new value box, Text10 to Text17, used both to clear the boxes and to expect
// them cleared.
const QStringList EightEmpty{"", "", "", "", "", "", "", ""};

// The system's text box colour in these tests: not white, so that it can be
// told from Text10's own white start colour.
const QColor SystemBase(0xFF, 0xFF, 0xE0);

// Ends both the changed-file delete warning and the unwritable-file delete warning; the expected
// texts are built with it.
const QString RefreshAdvice =
    QStringLiteral("A \"Paraméterlista frissítés\" a file szerint tölti újra a listát.");
// Follows the native path in the start warning for both the sparse file and the CR file, so a file
// over the byte limit and one over the row limit get the same message. It starts with a blank
// because it is appended straight after the path.
const QString TooLargeSuffix = QStringLiteral(
    " file túl nagy, ezért nem töltöm be: egy paraméterlista legfeljebb 64 MiB és 1 000 000 sor lehet. "
    "A paraméterlista üres marad, a file változatlan.");

// 64 MiB is 67 108 864 bytes; makeOddFile resizes to one byte more, 67 108 865.
constexpr qint64 MaxListBytes = qint64(64) * 1024 * 1024;

// Builds a full row with the given comment and P0, the other parameters as in ExampleRow;
// row("egy", 1) gives "< egy > P0:1,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>".
QByteArray row(const char *comment, int p0)
{
    return "< " + QByteArray(comment) + " > P0:" + QByteArray::number(p0)
           + ",P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>";
}

// Returns the raw stat of path, so tests can compare type, inode, size and modification time
// before and after an action.
struct stat statOf(const QString &path)
{
    // Zero-initialised, and st_mode is forced to 0 when stat fails, so a vanished path compares as
    // a change of mode.
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

// Puts something other than the list file written by the test at path.
void makeOddFile(const QString &path, const QString &kind)
{
    // Encoded once for mkfifo, which takes the file system's byte form of the path.
    const QByteArray name = QFile::encodeName(path);
    // Removed first because mkfifo fails on an existing path; in the other cases it also gives the
    // new file a new inode.
    QFile::remove(path);
    if (kind == QLatin1String("FIFO")) {
        // The FIFO case returns before any QFile is opened, since opening a FIFO for writing would
        // wait for a reader.
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        return;
    }
    // Opening WriteOnly creates or truncates, so a kind that matches neither branch below leaves
    // an empty file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The kind strings are the data tags of the tests that call this.
    if (kind == QLatin1String("beyond 64 MiB"))
        QVERIFY(file.resize(MaxListBytes + 1)); // sparse: no room taken on the disk
    else if (kind == QLatin1String("1 000 001 CR bytes"))
        QCOMPARE(file.write(QByteArray(1'000'001, '\r')), 1'000'001);
}


} // namespace

// Qt Test runs each private slot as a test with init before and cleanup after it; a slot ending in
// _data feeds named rows to the slot of the same name, read there with QFETCH.
class TestParamListPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsEveryLineOfTheFile();
    void missingFileAtStart();
    void unreadableFileLeavesListEmpty();

    void loadsExampleRow();
    void doubleClickLoadsRow();
    void loadFailureEmptiesAllBoxes_data();
    void loadFailureEmptiesAllBoxes();
    void loadsRowWithAWordAsOneValue();

    void deletesSelectedRow_data();
    void deletesSelectedRow();
    void deletingOnlyRowKeepsItInFile();
    void emptyFileShowsOneEmptyRow();
    void deleteAnsweredNoChangesNothing();
    void deleteAsksBeforeLookingAtSelection();
    void deleteWhoseRewriteFailsKeepsFile();

    void savesRowFromBoxes();
    void saveKeepsLongComment();
    void saveWithoutAnyValueOfAParameter_data();
    void saveWithoutAnyValueOfAParameter();
    void saveWithoutComment_data();
    void saveWithoutComment();
    void saveRefusesCommentThatCannotBeStored_data();
    void saveRefusesCommentThatCannotBeStored();
    void saveThatCannotWriteChangesNothing_data();
    void saveThatCannotWriteChangesNothing();

    void emptyRowSelectedByMouseShowsNotice();
    void emptyRowSelectedByKeysShowsNotice();
    void selectionByProgramShowsNoNotice();
    void operatorCannotClearSelection();
    void rowsAreOneLineHighAndAsWideAsTheWidest();

    void startWithListThatCannotBeLoaded_data();
    void startWithListThatCannotBeLoaded();
    void deleteLeavesFileChangedSinceListWasRead_data();
    void deleteLeavesFileChangedSinceListWasRead();
    void inPlaceWriteThatFailsLeavesFileAsItWas_data();
    void inPlaceWriteThatFailsLeavesFileAsItWas();
    void millionRows();

private:
    // The list path checked by every test; with another program folder passed to startTerminal,
    // the terminal may look elsewhere while the tests still check this path.
    QString filePath() const { return m_folder->filePath(QStringLiteral("ZEMparam.txt")); }
    void writeListFile(const QByteArray &bytes);
    QByteArray listFileBytes() const;
    // An empty programFolder stands for the temporary folder itself.
    void startTerminal(const QString &programFolder = QString());
    Form1 &window() { return m_terminal->window(); }
    QStringList listRows();
    QList<int> selectedRows();
    void clickRow(int row);
    void setNewValues(const QStringList &values);
    void setCurrentValues(const QStringList &values);
    QStringList newValues();

    // init replaces the folder, device and dialogs for each test, and the terminal is built from
    // them in startTerminal.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FakeDevice> m_device;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<Terminal> m_terminal;
};

// Runs once before all tests, so the locale and palette hold for every test.
void TestParamListPanel::initTestCase()
{
    // Fixed so any locale-dependent formatting is the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QPalette palette = QApplication::palette();
    // SystemBase becomes the application's text box colour, which loadsExampleRow expects after a
    // load.
    palette.setColor(QPalette::Base, SystemBase);
    QApplication::setPalette(palette);
}

void TestParamListPanel::init()
{
    // A new QTemporaryDir per test; the previous one is removed with its contents when the pointer
    // is replaced.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_device = std::make_unique<FakeDevice>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestParamListPanel::cleanup()
{
    // The terminal goes first, before the counter is read, so every dialog it showed up to its end
    // has been counted.
    m_terminal.reset();
    // Every dialog must have had a scripted answer; saveWithoutComment resets the counter because
    // its cancel counts as unscripted.
    QCOMPARE(m_dialogs->unscripted, 0);
}

void TestParamListPanel::writeListFile(const QByteArray &bytes)
{
    // Not opened in Text mode, so the bytes, CR LF pairs included, reach the file unchanged.
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestParamListPanel::listFileBytes() const
{
    QFile file(filePath());
    // A text no test writes, so a missing file never equals expected content, the empty QByteArray
    // included.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no file)");
    return file.readAll();
}

void TestParamListPanel::startTerminal(const QString &programFolder)
{
    // The Environment gets the device, the dialogs, the program folder and an empty callable.
    m_terminal = std::make_unique<Terminal>(Terminal::Environment{
        *m_device, *m_dialogs, programFolder.isEmpty() ? m_folder->path() : programFolder, [] {}});
    QVERIFY(m_terminal->start());
    // Waiting for the window to be exposed lets later clicks land on laid-out widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

QStringList TestParamListPanel::listRows()
{
    QStringList rows;
    // rowText gives the text of row i as the list holds it.
    for (int i = 0; i < window().List1->count(); ++i)
        rows << window().List1->rowText(i);
    return rows;
}

QList<int> TestParamListPanel::selectedRows()
{
    QList<int> rows;
    // One index per selected row; the tests expect at most one.
    for (const QModelIndex &index : window().List1->selectionModel()->selectedIndexes())
        rows << index.row();
    return rows;
}

void TestParamListPanel::clickRow(int row)
{
    ListBox *list = window().List1;
    // Clicks at the centre of the row's rectangle in viewport coordinates, since the viewport
    // receives the list's mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

void TestParamListPanel::setNewValues(const QStringList &values)
{
    // Text10 to Text17 hold P0 to P7 in this order; loadsExampleRow shows P0:1000 landing in
    // Text10.
    QLineEdit *boxes[] = {window().Text10, window().Text11, window().Text12, window().Text13,
                          window().Text14, window().Text15, window().Text16, window().Text17};
    for (int k = 0; k < 8; ++k)
        boxes[k]->setText(values[k]);
}

void TestParamListPanel::setCurrentValues(const QStringList &values)
{
    // Text1 to Text8 are the current value boxes; savesRowFromBoxes shows a current value filling
    // a parameter whose new box is empty.
    QLineEdit *boxes[] = {window().Text1, window().Text2, window().Text3, window().Text4,
                          window().Text5, window().Text6, window().Text7, window().Text8};
    for (int k = 0; k < 8; ++k)
        boxes[k]->setText(values[k]);
}

QStringList TestParamListPanel::newValues()
{
    // Read back in the same P0 to P7 order as setNewValues writes them.
    return {window().Text10->text(), window().Text11->text(), window().Text12->text(), window().Text13->text(),
            window().Text14->text(), window().Text15->text(), window().Text16->text(), window().Text17->text()};
}

// ---------------------------------------------------------------- listing

void TestParamListPanel::listsEveryLineOfTheFile()
{
    // CR LF ends a row, a lone LF stays inside its row and a last CR LF adds no empty row, giving
    // three rows; the high bytes come out as the test expects, ő, é and í.
    writeListFile("< \xF5szi > P0:1\r\n\r\nk\xE9zzel\n\xEDrt\r\n");
    startTerminal();
    QVERIFY(m_dialogs->shown.isEmpty());
    QCOMPARE(listRows(), (QStringList{QStringLiteral("< őszi > P0:1"), "", QStringLiteral("kézzel\nírt")}));
    // Starting selects no row.
    QVERIFY(selectedRows().isEmpty());

    // "Paraméterlista frissítés" reads the file again and selects nothing.
    clickRow(0);
    // The new content has no CR LF after its last row, and "more" is still listed.
    writeListFile(ExampleRow + "\r\nmore");
    QTest::mouseClick(window().Command29, Qt::LeftButton);
    // fromLatin1 is enough because ExampleRow is plain ASCII.
    QCOMPARE(listRows(), (QStringList{QString::fromLatin1(ExampleRow), "more"}));
    QVERIFY(selectedRows().isEmpty());
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestParamListPanel::missingFileAtStart()
{
    startTerminal();
    // Built by hand with native separators, the way the app shows paths.
    const QString path = QDir::toNativeSeparators(m_folder->path() + QStringLiteral("/ZEMparam.txt"));
    // One Inform with an empty title, and the start does not create the file.
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].kind, Kind::Inform);
    QCOMPARE(m_dialogs->shown[0].text, path + QStringLiteral(" file nem elérhető ."));
    QCOMPARE(m_dialogs->shown[0].title, QString());
    QCOMPARE(window().List1->count(), 0);
    QVERIFY(!QFileInfo::exists(filePath()));

    m_dialogs->clear();
    // Values in every box, so the emptying by a load with nothing listed is visible.
    setNewValues({"1", "2", "3", "4", "5", "6", "7", "8"});
    QTest::mouseClick(window().Command36, Qt::LeftButton);
    QCOMPARE(newValues(), EightEmpty);
    QCOMPARE(m_dialogs->texts(), QStringList{LoadFailure});

    m_dialogs->clear();
    // With no file the delete still asks first, then asks for a row to be chosen, and still
    // creates no file.
    m_dialogs->confirmAnswers = {true};
    QTest::mouseClick(window().Command30, Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), (QStringList{DeleteQuestion, QStringLiteral("Válassz törlendő paramétersort.")}));
    QVERIFY(!QFileInfo::exists(filePath()));
}

void TestParamListPanel::unreadableFileLeavesListEmpty()
{
    // A folder in the file's place: the path exists but cannot be read as a file, giving one Warn
    // that names the path.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("ZEMparam.txt")));
    startTerminal();
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].kind, Kind::Warn);
    QVERIFY2(m_dialogs->shown[0].text.contains(QDir::toNativeSeparators(filePath())),
             qPrintable(m_dialogs->shown[0].text));
    QCOMPARE(window().List1->count(), 0);
}

// ---------------------------------------------------------------- loading

void TestParamListPanel::loadsExampleRow()
{
    // A first row in front, so that loading row 1 shows the load takes the selected row and not
    // the first one.
    writeListFile("first\r\n" + ExampleRow + "\r\n");
    startTerminal();
    clickRow(1);
    QTest::mouseClick(window().Command36, Qt::LeftButton);

    // Each Pn value goes to its box in order, and the selection stays on row 1.
    QCOMPARE(newValues(), (QStringList{"1000", "5130", "1300", "120", "240", "600", "256", "1"}));
    QVERIFY(m_dialogs->shown.isEmpty());
    QCOMPARE(selectedRows(), QList<int>{1});
    // Text10 starts white; a load gives all eight the system's colour.
    QCOMPARE(window().Text10->palette().color(QPalette::Base), SystemBase);
    QCOMPARE(window().Text17->palette().color(QPalette::Base), SystemBase);
    // Loading only fills the boxes; nothing is sent to the device.
    QVERIFY(m_device->writes.isEmpty());
}

void TestParamListPanel::doubleClickLoadsRow()
{
    // No comment and no commas, yet the keys P0 to P7 and the end mark are enough to load 11 to
    // 18.
    writeListFile("x\r\nP0:11P1:12P2:13P3:14P4:15P5:16P6:17P7:18<end>\r\n");
    startTerminal();
    // What the window system delivers for a double-click: press, release,
    // double-click, release.
    ListBox *list = window().List1;
    // The same point for every event, so all of them hit row 1.
    const QPoint at = list->rowRect(1).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);

    // The double-click alone loads the row; Command36 is never clicked.
    QCOMPARE(newValues(), (QStringList{"11", "12", "13", "14", "15", "16", "17", "18"}));
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestParamListPanel::loadFailureEmptiesAllBoxes_data()
{
    // The row to list and whether it is clicked before the load.
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("select");

    // Rows that fail to load: no end mark, lower-case keys, and ExampleRow with no selection,
    // where the row is fine but nothing is chosen.
    QTest::newRow("no end mark")
        << QByteArray("< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1") << true;
    QTest::newRow("lower-case keys")
        << QByteArray("< Komment > p0:1000,p1:5130,p2:1300,p3:120,p4:240,p5:600,p6:256,p7:1<end>") << true;
    QTest::newRow("no row selected") << ExampleRow << false;
}

void TestParamListPanel::loadFailureEmptiesAllBoxes()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, select);
    writeListFile(row + "\r\n");
    startTerminal();
    if (select)
        clickRow(0);
    // Sevens in every box, so the emptying is visible.
    setNewValues({"7", "7", "7", "7", "7", "7", "7", "7"});
    QTest::mouseClick(window().Command36, Qt::LeftButton);

    QCOMPARE(newValues(), EightEmpty);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].kind, Kind::Inform);
    QCOMPARE(m_dialogs->shown[0].text, LoadFailure);
    QCOMPARE(m_dialogs->shown[0].title, QStringLiteral("Hibás paramétersor betöltés"));
    // A failed load keeps whatever selection there was.
    QCOMPARE(selectedRows(), select ? QList<int>{0} : QList<int>{});
}

void TestParamListPanel::loadsRowWithAWordAsOneValue()
{
    // P2 holds a word instead of a number.
    writeListFile("< w > P0:1000,P1:5130,P2:abc,P3:120,P4:240,P5:600,P6:256,P7:1<end>\r\n");
    startTerminal();
    clickRow(0);
    QTest::mouseClick(window().Command36, Qt::LeftButton);

    // The word leaves Text12 empty while the other seven load, and no dialog is shown.
    QCOMPARE(newValues(), (QStringList{"1000", "5130", "", "120", "240", "600", "256", "1"}));
    QVERIFY(m_dialogs->shown.isEmpty());
}

// ---------------------------------------------------------------- deleting

void TestParamListPanel::deletesSelectedRow_data()
{
    // The file before, the row clicked, the file after and the rows listed after.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("rows");

    // Deleting r2 rewrites the file without it; the CR LF pairs of the other rows stay.
    QTest::newRow("middle of three")
        << QByteArray("r1\r\nr2\r\nr3\r\n") << 1 << QByteArray("r1\r\nr3\r\n") << QStringList{"r1", "r3"};
    // Row 3, r4, has no CR LF; after deleting it the file ends with r3's CR LF, and the empty row
    // 1 stays.
    QTest::newRow("empty line in the middle stays")
        << QByteArray("r1\r\n\r\nr3\r\nr4") << 3 << QByteArray("r1\r\n\r\nr3\r\n") << QStringList{"r1", "", "r3"};
    // The kept row's high bytes go back to the file unchanged and are listed as ő and ű.
    QTest::newRow("first row, Windows-1250 row kept")
        << QByteArray("r1\r\n< \xF5 \xFB >\r\n") << 0 << QByteArray("< \xF5 \xFB >\r\n")
        << QStringList{QStringLiteral("< ő ű >")};
}

void TestParamListPanel::deletesSelectedRow()
{
    QFETCH(QByteArray, before);
    QFETCH(int, row);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, rows);
    writeListFile(before);
    startTerminal();
    clickRow(row);

    m_dialogs->confirmAnswers = {true};
    QTest::mouseClick(window().Command30, Qt::LeftButton);

    // Only the confirmation is shown; a successful delete adds no message.
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].kind, Kind::Confirm);
    QCOMPARE(m_dialogs->shown[0].text, DeleteQuestion);
    QCOMPARE(m_dialogs->shown[0].title, QStringLiteral("Törlés"));
    QCOMPARE(listFileBytes(), after);
    QCOMPARE(listRows(), rows);
    // After a delete the last row is selected: in "middle of three" that is row 1, now r3.
    QCOMPARE(selectedRows(), QList<int>{int(rows.size()) - 1});
    // The pointer is back to the default once the delete is done.
    QCOMPARE(window().mousePointer(), Form1::MousePointer::Default);
}

void TestParamListPanel::deletingOnlyRowKeepsItInFile()
{
    writeListFile(ExampleRow + "\r\n");
    startTerminal();
    clickRow(0);
    QList<Form1::MousePointer> pointers;
    // Records the pointer at each dialog, so pointers[1] shows what the second dialog saw.
    m_dialogs->onShow = [&](const ScriptedDialogs::Shown &) { pointers << window().mousePointer(); };

    m_dialogs->confirmAnswers = {true};
    QTest::mouseClick(window().Command30, Qt::LeftButton);

    // Deleting the only row empties the list but leaves the file as it was and reports this after
    // the question.
    QCOMPARE(m_dialogs->texts(), (QStringList{DeleteQuestion, QStringLiteral("Nincs törölhető paraméterlista.")}));
    // The second dialog comes while the pointer shows busy; it returns to the default afterwards.
    QCOMPARE(pointers[1], Form1::MousePointer::Busy);
    QCOMPARE(window().mousePointer(), Form1::MousePointer::Default);
    QCOMPARE(window().List1->count(), 0);
    QCOMPARE(listFileBytes(), ExampleRow + "\r\n");

    // A refresh brings the row back from the unchanged file.
    QTest::mouseClick(window().Command29, Qt::LeftButton);
    QCOMPARE(listRows(), QStringList{QString::fromLatin1(ExampleRow)});
}

void TestParamListPanel::emptyFileShowsOneEmptyRow()
{
    writeListFile("");
    startTerminal();
    // An empty file is listed as one empty row, not as no rows.
    QCOMPARE(listRows(), QStringList{""});

    clickRow(0);
    // Clicking that row gives the empty row notice.
    QCOMPARE(m_dialogs->texts(), QStringList{EmptyRowNotice});

    m_dialogs->clear();
    QTest::mouseClick(window().Command36, Qt::LeftButton);
    // Loading it fails like any bad row.
    QCOMPARE(m_dialogs->texts(), QStringList{LoadFailure});

    m_dialogs->clear();
    m_dialogs->confirmAnswers = {true};
    QTest::mouseClick(window().Command30, Qt::LeftButton);
    // Deleting it is refused like deleting the only row, and the file stays empty.
    QCOMPARE(m_dialogs->texts(), (QStringList{DeleteQuestion, QStringLiteral("Nincs törölhető paraméterlista.")}));
    QCOMPARE(listFileBytes(), QByteArray());
}

void TestParamListPanel::deleteAnsweredNoChangesNothing()
{
    writeListFile("r1\r\nr2\r\n");
    startTerminal();
    clickRow(1);
    // Busy beforehand, so the return to the default pointer after the refused delete is visible.
    window().setMousePointer(Form1::MousePointer::Busy);

    m_dialogs->confirmAnswers = {false};
    // Answering no leaves list, selection and file as they were.
    QTest::mouseClick(window().Command30, Qt::LeftButton);

    QCOMPARE(m_dialogs->texts(), QStringList{DeleteQuestion});
    QCOMPARE(listRows(), (QStringList{"r1", "r2"}));
    QCOMPARE(selectedRows(), QList<int>{1});
    QCOMPARE(listFileBytes(), QByteArray("r1\r\nr2\r\n"));
    QCOMPARE(window().mousePointer(), Form1::MousePointer::Default);
}

void TestParamListPanel::deleteAsksBeforeLookingAtSelection()
{
    writeListFile("r1\r\nr2\r\n");
    startTerminal();
    QList<Form1::MousePointer> pointers;
    m_dialogs->onShow = [&](const ScriptedDialogs::Shown &) { pointers << window().mousePointer(); };

    m_dialogs->confirmAnswers = {true};
    // With no row selected the question still comes first; only after a yes is the missing
    // selection reported.
    QTest::mouseClick(window().Command30, Qt::LeftButton);

    QCOMPARE(m_dialogs->texts(), (QStringList{DeleteQuestion, QStringLiteral("Válassz törlendő paramétersort.")}));
    // The second message has an empty title, and it comes while the pointer shows busy.
    QCOMPARE(m_dialogs->shown[1].title, QString());
    QCOMPARE(pointers[1], Form1::MousePointer::Busy);
    QCOMPARE(window().mousePointer(), Form1::MousePointer::Default);
    QCOMPARE(listRows(), (QStringList{"r1", "r2"}));
    QCOMPARE(listFileBytes(), QByteArray("r1\r\nr2\r\n"));
}

void TestParamListPanel::deleteWhoseRewriteFailsKeepsFile()
{
    // Three rows of 75 bytes each with CR LF, 225 bytes; without row 1 the new content is 150
    // bytes, which a limit of 100 cuts off.
    const QByteArray before = ExampleRow + "\r\n" + ExampleRow + "\r\n" + ExampleRow + "\r\n";
    writeListFile(before);
    startTerminal();
    clickRow(1);
    m_dialogs->confirmAnswers = {true};
    {
        // Room for the first row of the new content only.
        const FileSizeLimit limit(100);
        // The limit lives only for this click, so the checks below and the refresh read the file
        // freely.
        QTest::mouseClick(window().Command30, Qt::LeftButton);
    }

    // The question, then a Warn naming the file.
    QCOMPARE(m_dialogs->shown.size(), 2);
    QCOMPARE(m_dialogs->shown[1].kind, Kind::Warn);
    QVERIFY2(m_dialogs->shown[1].text.contains(QDir::toNativeSeparators(filePath())),
             qPrintable(m_dialogs->shown[1].text));
    // The cut-off write leaves the old 225 bytes in place.
    QCOMPARE(listFileBytes(), before);
    // No other file, hidden ones included, is left beside the list.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ZEMparam.txt"});
    // The list drops the row even though the file kept it; a refresh shows all three again.
    QCOMPARE(window().List1->count(), 2);
    // No row is left selected that the operator did not choose.
    QCOMPARE(selectedRows(), QList<int>{});
    QCOMPARE(window().mousePointer(), Form1::MousePointer::Default);

    QTest::mouseClick(window().Command29, Qt::LeftButton);
    QCOMPARE(window().List1->count(), 3);
}

void TestParamListPanel::operatorCannotClearSelection()
{
    writeListFile(ExampleRow + "\r\n" + ExampleRow + "\r\n");
    startTerminal();
    ListBox *list = window().List1;
    clickRow(1);
    QCOMPARE(selectedRows(), QList<int>{1});

    // Below the last row, and Ctrl on the selected row.
    const QPoint below = list->rowRect(1).bottomLeft() + QPoint(10, 20);
    QVERIFY(!list->indexAt(below).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(selectedRows(), QList<int>{1});
    // A Ctrl click on the selected row does not unselect it either.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->rowRect(1).center());
    QCOMPARE(selectedRows(), QList<int>{1});

    // A click on another row still selects it.
    clickRow(0);
    QCOMPARE(selectedRows(), QList<int>{0});
}

void TestParamListPanel::rowsAreOneLineHighAndAsWideAsTheWidest()
{
    // Rows are laid out from one size: as wide as the widest row, not the
    // last one, and one line high, also when the last row holds an LF.
    const QByteArray wide = "< " + QByteArray(300, 'W') + " >";
    writeListFile("r1\r\n" + wide + "\r\nk\xE9zzel\n\xEDrt\r\n");
    startTerminal();
    ListBox *list = window().List1;
    // Lets pending layout run before row sizes are read.
    QCoreApplication::processEvents();
    // The first row is under two lines high even though the last row holds an LF.
    QVERIFY2(list->rowRect(0).height() < 2 * list->fontMetrics().height(),
             qPrintable(QString::number(list->rowRect(0).height())));

    const int wideWidth = list->fontMetrics().horizontalAdvance(QString::fromLatin1(wide));
    // The wide row exceeds the viewport, so only scrolling can show all of it.
    QVERIFY(wideWidth > list->viewport()->width());
    // The scroll range plus the viewport width must reach the wide row's full width, so its end
    // can be scrolled into view.
    QVERIFY2(list->horizontalScrollBar()->maximum() + list->viewport()->width() >= wideWidth,
             qPrintable(QStringLiteral("scrolls to %1 of %2")
                            .arg(list->horizontalScrollBar()->maximum() + list->viewport()->width())
                            .arg(wideWidth)));
}

// ---------------------------------------------------------------- saving

void TestParamListPanel::savesRowFromBoxes()
{
    // No CR LF after the last row, so the save has to end it before adding its own.
    writeListFile("old row");
    startTerminal();
    // The new P3 box is empty and current P3 is 121, so the saved row takes 121; every other
    // parameter takes the new value, not the current 9.
    setCurrentValues({"9", "9", "9", "121", "9", "9", "9", "9"});
    setNewValues({"1000", "5130", "1300", "", "240", "600", "256", "1"});
    // A row is selected before saving; after the save none is.
    clickRow(0);

    // The comment goes in exactly as typed, blanks and marks included.
    m_dialogs->textAnswers = {QStringLiteral(" Első őszi próba, ű > ")};
    QTest::mouseClick(window().Command37, Qt::LeftButton);

    // Only the comment dialog, of kind AskText with an empty title, is shown.
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].kind, Kind::AskText);
    QCOMPARE(m_dialogs->shown[0].text, QStringLiteral("Adj kommentet a paraméterlista azonosításához."));
    QCOMPARE(m_dialogs->shown[0].title, QString());

    // The row is "< " + comment + " > ", so the comment's own blanks give the double blanks.
    const QString row = QStringLiteral(
        "<  Első őszi próba, ű >  > P0:1000,P1:5130,P2:1300,P3:121,P4:240,P5:600,P6:256,P7:1<end>");
    // The old last line keeps its own text; the new row stands on a line of its own.
    QCOMPARE(listFileBytes(),
             QByteArray("old row\r\n<  Els\xF5 \xF5szi pr\xF3" "ba, \xFB >  > "
                        "P0:1000,P1:5130,P2:1300,P3:121,P4:240,P5:600,P6:256,P7:1<end>\r\n"));
    QCOMPARE(listRows(), (QStringList{"old row", row}));
    QVERIFY(selectedRows().isEmpty());
    // The saved row's text also ends up in txtelkuld.
    QCOMPARE(window().txtelkuld->text(), row);
}

void TestParamListPanel::saveKeepsLongComment()
{
    startTerminal();
    // The start showed the missing file message, which is cleared so that only this test's dialogs
    // are counted.
    m_dialogs->clear(); // the missing file's message
    setNewValues({"1", "2", "3", "4", "5", "6", "7", "8"});
    // 40 000 characters.
    const QString comment(40000, u'k'); // longer than a text box holds by default

    m_dialogs->textAnswers = {comment};
    QTest::mouseClick(window().Command37, Qt::LeftButton);

    const QByteArray row = "< " + QByteArray(40000, 'k') + " > P0:1,P1:2,P2:3,P3:4,P4:5,P5:6,P6:7,P7:8<end>";
    // With no file at start, the save creates one holding only the new row.
    QCOMPARE(listFileBytes(), row + "\r\n");
    QCOMPARE(listRows(), QStringList{QString::fromLatin1(row)});

    // Its values lie beyond what the list shows of a row; it loads whole.
    setNewValues(EightEmpty);
    clickRow(0);
    QTest::mouseClick(window().Command36, Qt::LeftButton);
    // The values follow 40 000 comment characters and still load in full.
    QCOMPARE(newValues(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // Only the comment dialog was shown since the clear; the load added none.
    QCOMPARE(m_dialogs->shown.size(), 1); // the comment dialog
}

void TestParamListPanel::saveWithoutAnyValueOfAParameter_data()
{
    // Which parameter is left empty, and the word the message uses for it.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");

    QTest::newRow("P0") << 0 << QStringLiteral("velocity limit");
    QTest::newRow("P1") << 1 << QStringLiteral("velocity feedback");
    QTest::newRow("P2") << 2 << QStringLiteral("P gain");
    QTest::newRow("P3") << 3 << QStringLiteral("I gain");
    QTest::newRow("P4") << 4 << QStringLiteral("torque limit");
    QTest::newRow("P5") << 5 << QStringLiteral("EMF");
    QTest::newRow("P6") << 6 << QStringLiteral("gear ratio");
    QTest::newRow("P7") << 7 << QStringLiteral("D gain");
}

void TestParamListPanel::saveWithoutAnyValueOfAParameter()
{
    QFETCH(int, n);
    QFETCH(QString, name);
    writeListFile(ExampleRow + "\r\n");
    startTerminal();
    QStringList values{"1", "2", "3", "4", "5", "6", "7", "8"};
    // Both the new and the current box of parameter n are empty, so no value is left for it.
    values[n] = QString();
    setNewValues(values);
    setCurrentValues(values);

    m_dialogs->textAnswers = {QStringLiteral("comment")};
    QTest::mouseClick(window().Command37, Qt::LeftButton);

    // The comment is asked for first; then an Inform naming the parameter, and the file and list
    // stay as they were.
    QCOMPARE(m_dialogs->shown.size(), 2);
    QCOMPARE(m_dialogs->shown[1].kind, Kind::Inform);
    QCOMPARE(m_dialogs->shown[1].text, QStringLiteral("Nincs se új se kiolvasott ") + name
                                           + QStringLiteral(" paraméter , mentés így nem lehetséges. Adj meg értéket."));
    QCOMPARE(m_dialogs->shown[1].title, QString());
    QCOMPARE(listFileBytes(), ExampleRow + "\r\n");
    QCOMPARE(listRows(), QStringList{QString::fromLatin1(ExampleRow)});
}

void TestParamListPanel::saveWithoutComment_data()
{
    // The scripted text answers: none at all, which cancels the dialog, or one empty comment.
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("cancel") << QStringList{};
    QTest::newRow("empty comment") << QStringList{""};
}

void TestParamListPanel::saveWithoutComment()
{
    QFETCH(QStringList, answers);
    writeListFile(ExampleRow + "\r\n");
    startTerminal();
    setNewValues({"1", "2", "3", "4", "5", "6", "7", "8"});

    m_dialogs->textAnswers = answers;
    // A cancel and an empty comment give the same Inform and write nothing.
    QTest::mouseClick(window().Command37, Qt::LeftButton);
    m_dialogs->unscripted = 0; // a cancelled dialog counts as unscripted

    QCOMPARE(m_dialogs->shown.size(), 2);
    QCOMPARE(m_dialogs->shown[1].kind, Kind::Inform);
    QCOMPARE(m_dialogs->shown[1].text, QStringLiteral("Nincs komment vagy paramétersor mentés elvetés."));
    QCOMPARE(listFileBytes(), ExampleRow + "\r\n");
}

void TestParamListPanel::saveRefusesCommentThatCannotBeStored_data()
{
    QTest::addColumn<QString>("comment");
    // Comments that cannot go into the file: an o with tilde, which unlike ő is refused, CJK
    // characters, and line breaks that would split the row.
    QTest::newRow("o tilde, not in the code page") << QStringLiteral("elérhetõ");
    QTest::newRow("CJK") << QStringLiteral("日本");
    QTest::newRow("LF") << QStringLiteral("two\nlines");
    QTest::newRow("CR") << QStringLiteral("two\rlines");
}

void TestParamListPanel::saveRefusesCommentThatCannotBeStored()
{
    QFETCH(QString, comment);
    writeListFile(ExampleRow + "\r\n");
    startTerminal();
    setNewValues({"1", "2", "3", "4", "5", "6", "7", "8"});

    m_dialogs->textAnswers = {comment};
    // Each is refused with a Warn starting with a fixed text, and file and list stay as they were.
    QTest::mouseClick(window().Command37, Qt::LeftButton);

    QCOMPARE(m_dialogs->shown.size(), 2);
    QCOMPARE(m_dialogs->shown[1].kind, Kind::Warn);
    QVERIFY(m_dialogs->shown[1].text.startsWith(QStringLiteral("A komment nem menthető")));
    QCOMPARE(listFileBytes(), ExampleRow + "\r\n");
    QCOMPARE(listRows(), QStringList{QString::fromLatin1(ExampleRow)});
}

void TestParamListPanel::saveThatCannotWriteChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    // Three ways the save cannot write: a file size limit hit midway, a folder named like the
    // list, and a program folder that is the list file itself.
    QTest::newRow("disk full midway") << QStringLiteral("limit");
    QTest::newRow("folder named ZEMparam.txt") << QStringLiteral("folder");
    QTest::newRow("program folder under a file") << QStringLiteral("under file");
}

void TestParamListPanel::saveThatCannotWriteChangesNothing()
{
    QFETCH(QString, how);
    const QByteArray before = ExampleRow + "\r\n" + ExampleRow + "\r\n";
    QString programFolder = m_folder->path();
    // The folder case has no list file at all; the other two write the two-row file first.
    if (how == QLatin1String("folder"))
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("ZEMparam.txt")));
    else
        writeListFile(before);
    if (how == QLatin1String("under file"))
        programFolder = filePath();
    startTerminal(programFolder);
    // Taken after start, so the check below holds whatever the start listed in each case.
    const QStringList rowsBefore = listRows();
    m_dialogs->clear();
    setNewValues({"1", "2", "3", "4", "5", "6", "7", "8"});

    m_dialogs->textAnswers = {QStringLiteral("comment")};
    {
        // Limit 150 + 20 = 170 bytes, while the new row with CR LF is 58 bytes, so the append
        // stops partway; the other cases run with no limit.
        const FileSizeLimit limit(how == QLatin1String("limit") ? before.size() + 20 : RLIM_INFINITY);
        QTest::mouseClick(window().Command37, Qt::LeftButton);
    }

    QCOMPARE(m_dialogs->shown.size(), 2);
    QCOMPARE(m_dialogs->shown[1].kind, Kind::Warn);
    QVERIFY2(m_dialogs->shown[1].text.contains(QStringLiteral("semmi nem lett mentve")),
             qPrintable(m_dialogs->shown[1].text));
    // A failed save changes neither the list nor the file.
    QCOMPARE(listRows(), rowsBefore);
    if (how == QLatin1String("folder"))
        QVERIFY(QFileInfo(filePath()).isDir());
    else
        QCOMPARE(listFileBytes(), before);
    // Nothing else, temporary or hidden, is left in the folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"ZEMparam.txt"});
}

// ---------------------------------------------------------------- empty row notice

void TestParamListPanel::emptyRowSelectedByMouseShowsNotice()
{
    writeListFile("r1\r\n\r\nr3\r\n");
    startTerminal();

    // A row with text gives no notice.
    clickRow(0);
    QVERIFY(m_dialogs->shown.isEmpty());
    // The empty row gives an Inform with an empty title, and stays selected.
    clickRow(1);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].kind, Kind::Inform);
    QCOMPARE(m_dialogs->shown[0].text, EmptyRowNotice);
    QCOMPARE(m_dialogs->shown[0].title, QString());
    QCOMPARE(selectedRows(), QList<int>{1});

    // Clicking the selected empty row again selects it again.
    clickRow(1);
    QCOMPARE(m_dialogs->texts(), (QStringList{EmptyRowNotice, EmptyRowNotice}));
    // Moving to a row with text adds nothing.
    clickRow(2);
    QCOMPARE(m_dialogs->shown.size(), 2);
}

void TestParamListPanel::emptyRowSelectedByKeysShowsNotice()
{
    writeListFile("r1\r\n\r\nr3\r\n");
    startTerminal();
    clickRow(0);

    // The Down key selecting the empty row shows the notice like a click.
    QTest::keyClick(window().List1, Qt::Key_Down);
    QCOMPARE(m_dialogs->texts(), QStringList{EmptyRowNotice});
    QCOMPARE(selectedRows(), QList<int>{1});
    // Moving on to r3 adds no notice.
    QTest::keyClick(window().List1, Qt::Key_Down);
    QCOMPARE(m_dialogs->texts(), QStringList{EmptyRowNotice});
}

void TestParamListPanel::selectionByProgramShowsNoNotice()
{
    // Four rows: r1, empty, r3 and an empty last row from the final CR LF pair.
    writeListFile("r1\r\n\r\nr3\r\n\r\n");
    startTerminal();
    // The list has the focus, so the program's own selections below are made on a focused list.
    window().List1->setFocus();

    // Deleting the first row leaves its empty neighbour, then the empty last
    // row, selected by the program.
    clickRow(0);
    m_dialogs->confirmAnswers = {true};
    // Deleting r1 leaves the empty row first and selects the empty last row, yet only the question
    // is shown.
    QTest::mouseClick(window().Command30, Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), QStringList{DeleteQuestion});
    QCOMPARE(listRows(), (QStringList{"", "r3", ""}));
    QCOMPARE(selectedRows(), QList<int>{2});

    // A refresh clears the selection, and a save refreshes.
    m_dialogs->clear();
    // A refresh, then a save; the save shows only its comment dialog and leaves no row selected,
    // so neither selects an empty row.
    QTest::mouseClick(window().Command29, Qt::LeftButton);
    setNewValues({"1", "2", "3", "4", "5", "6", "7", "8"});
    m_dialogs->textAnswers = {QStringLiteral("c")};
    QTest::mouseClick(window().Command37, Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("Adj kommentet a paraméterlista azonosításához.")});
    QVERIFY(selectedRows().isEmpty());
}

// ---------------------------------------------------------------- odd list files

void TestParamListPanel::startWithListThatCannotBeLoaded_data()
{
    // The odd file to make, the end of the start warning after the path, and a part of the save
    // warning.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("messageSuffix");
    QTest::addColumn<QString>("saveMessagePart");

    QTest::newRow("FIFO") << QStringLiteral("FIFO")
                          << QStringLiteral(" file nem olvasható, a paraméterlista üres marad.")
                          << QStringLiteral(" nem közönséges file, vagy nem olvasható.");
    QTest::newRow("beyond 64 MiB") << QStringLiteral("beyond 64 MiB") << TooLargeSuffix
                                   << QStringLiteral(" file túl nagy volna: ");
    QTest::newRow("1 000 001 CR bytes") << QStringLiteral("1 000 001 CR bytes") << TooLargeSuffix
                                        << QStringLiteral(" file túl nagy volna: ");
}

void TestParamListPanel::startWithListThatCannotBeLoaded()
{
    QFETCH(QString, kind);
    QFETCH(QString, messageSuffix);
    QFETCH(QString, saveMessagePart);
    // The odd file is made and its stat taken before the terminal starts.
    makeOddFile(filePath(), kind);
    const struct stat before = statOf(filePath());
    {
        // A start that waits on the FIFO fails instead of hanging.
        std::optional<FifoWatchdog> watchdog;
        // Only the FIFO case gets a watchdog on the path.
        if (kind == QLatin1String("FIFO"))
            watchdog.emplace(filePath());
        startTerminal();
        // steppedIn being true means the start waited on the FIFO.
        if (watchdog)
            QVERIFY2(!watchdog->steppedIn(), "the start waited on the FIFO");
    }
    // Native separators, as in the app's messages.
    const QString path = QDir::toNativeSeparators(filePath());
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].kind, Kind::Warn);
    QCOMPARE(m_dialogs->shown[0].text, path + messageSuffix);
    QCOMPARE(window().List1->count(), 0);
    // One Warn, an empty list, and the window still shown: the odd file does not stop the start.
    QVERIFY(window().isVisible());

    // Saving reads the file itself and refuses it as well.
    m_dialogs->clear();
    setNewValues({"1", "2", "3", "4", "5", "6", "7", "8"});
    m_dialogs->textAnswers = {QStringLiteral("comment")};
    // The save does not rely on the empty list but reads the file itself, and refuses it with a
    // Warn ending in a fixed sentence.
    QTest::mouseClick(window().Command37, Qt::LeftButton);
    QCOMPARE(m_dialogs->shown.size(), 2);
    QCOMPARE(m_dialogs->shown[1].kind, Kind::Warn);
    QVERIFY2(m_dialogs->shown[1].text.contains(path + saveMessagePart)
                 && m_dialogs->shown[1].text.endsWith(QStringLiteral("A file-ba semmi nem lett mentve.")),
             qPrintable(m_dialogs->shown[1].text));

    // Same type, inode, size and modification time: neither the start nor the save touched the
    // file.
    const struct stat after = statOf(filePath());
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

void TestParamListPanel::deleteLeavesFileChangedSinceListWasRead_data()
{
    QTest::addColumn<QString>("change");
    // Three ways the file changes after the list was read: another program appends r4, a FIFO
    // replaces it, or a sparse file beyond 64 MiB replaces it.
    QTest::newRow("a row added by another program") << QStringLiteral("append");
    QTest::newRow("replaced by a FIFO") << QStringLiteral("FIFO");
    QTest::newRow("grown beyond 64 MiB") << QStringLiteral("beyond 64 MiB");
}

void TestParamListPanel::deleteLeavesFileChangedSinceListWasRead()
{
    QFETCH(QString, change);
    writeListFile("r1\r\nr2\r\nr3\r\n");
    startTerminal();
    clickRow(1);
    if (change == QLatin1String("append")) {
        // Append keeps the inode; the other two make a new file at the path.
        QFile other(filePath());
        QVERIFY(other.open(QIODevice::Append));
        other.write("r4\r\n");
    } else {
        makeOddFile(filePath(), change);
    }
    // Taken after the change, so the checks below show the delete left the changed file alone.
    const struct stat before = statOf(filePath());

    m_dialogs->confirmAnswers = {true};
    QTest::mouseClick(window().Command30, Qt::LeftButton);

    QCOMPARE(m_dialogs->shown.size(), 2);
    QCOMPARE(m_dialogs->shown[1].kind, Kind::Warn);
    // The delete compares the file with the one it listed, finds it changed, writes nothing and
    // advises a refresh.
    QCOMPARE(m_dialogs->shown[1].text,
             QStringLiteral("A ") + QDir::toNativeSeparators(filePath())
                 + QStringLiteral(" file megváltozott, mióta a lista betöltődött, ezért nem írom felül: "
                                  "a file-ból semmi nem lett törölve. ")
                 + RefreshAdvice);
    const struct stat after = statOf(filePath());
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    // For the append the other program's row must still be there.
    if (change == QLatin1String("append"))
        QCOMPARE(listFileBytes(), QByteArray("r1\r\nr2\r\nr3\r\nr4\r\n"));
    // The row is gone from the list, which keeps no selection.
    QCOMPARE(listRows(), (QStringList{"r1", "r3"}));
    QCOMPARE(selectedRows(), QList<int>{});
    QCOMPARE(window().mousePointer(), Form1::MousePointer::Default);
}

void TestParamListPanel::inPlaceWriteThatFailsLeavesFileAsItWas_data()
{
    // Whether the failing write is a save, else a delete, and how the warning ends after the path.
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("message");

    QTest::newRow("delete") << false
                            << QStringLiteral(" file nem írható, ezért a file-ból semmi nem lett törölve, "
                                              "a tartalma változatlan. ")
                                   + RefreshAdvice;
    QTest::newRow("save") << true
                          << QStringLiteral(" file nem írható. A file-ba semmi nem lett mentve, a tartalma változatlan.");
}

void TestParamListPanel::inPlaceWriteThatFailsLeavesFileAsItWas()
{
    QFETCH(bool, save);
    QFETCH(QString, message);
    // Three rows built by row(); the first is 68 bytes with its CR LF.
    const QByteArray before = row("egy", 1) + "\r\n" + row("kettő", 2) + "\r\n" + row("három", 3) + "\r\n";
    writeListFile(before);
    startTerminal();
    // Taken before the write, to show the same file is still there afterwards rather than a new
    // one in its place.
    const ino_t inode = statOf(filePath()).st_ino;
    clickRow(1);
    setNewValues({"1", "2", "3", "4", "5", "6", "7", "8"});
    m_dialogs->confirmAnswers = {true};
    m_dialogs->textAnswers = {QStringLiteral("comment")};
    {
        // With no new file allowed in the folder, only the existing file can be written; isValid
        // checks this was set up.
        const FolderTakesNoNewFile noNewFile(m_folder->path());
        QVERIFY(noNewFile.isValid());
        // Deleting the middle row rewrites the file from the second row on,
        // which is cut short before its end; a saved row is cut short too.
        const FileSizeLimit limit(save ? before.size() + 20 : 100);
        // Both the confirmation and the comment are scripted; only the dialog of the clicked
        // button is used.
        QTest::mouseClick(save ? window().Command37 : window().Command30, Qt::LeftButton);
    }

    // The first dialog, then a Warn ending in the path and the case's message.
    QCOMPARE(m_dialogs->shown.size(), 2);
    QCOMPARE(m_dialogs->shown[1].kind, Kind::Warn);
    QVERIFY2(m_dialogs->shown[1].text.endsWith(QDir::toNativeSeparators(filePath()) + message),
             qPrintable(m_dialogs->shown[1].text));
    // Same bytes and same inode: the cut-off write was undone in the file itself.
    QCOMPARE(listFileBytes(), before);
    QCOMPARE(statOf(filePath()).st_ino, inode);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"ZEMparam.txt"});
}

void TestParamListPanel::millionRows()
{
    constexpr int Rows = 1'000'000;
    QByteArray bytes;
    // The longest row, "r999999" with CR LF, is 9 bytes, so this reserves enough for all rows.
    bytes.reserve(Rows * 9);
    for (int i = 0; i < Rows; ++i)
        bytes += "r" + QByteArray::number(i) + "\r\n";
    writeListFile(bytes);
    startTerminal();
    ListBox *list = window().List1;
    // All million rows are listed, the last one intact.
    QCOMPARE(list->count(), Rows);
    QCOMPARE(list->rowText(Rows - 1), QStringLiteral("r999999"));

    // The last row, reached by the keys, then deleted.
    clickRow(0);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(selectedRows(), QList<int>{Rows - 1});
    // The program then moves the current row to 500 000, which is the row the delete removes.
    list->setCurrentRow(500'000);
    m_dialogs->confirmAnswers = {true};
    QTest::mouseClick(window().Command30, Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), QStringList{DeleteQuestion});
    QCOMPARE(list->count(), Rows - 1);
    // 999 999 rows remain, with the last one, 999 998, selected.
    QCOMPARE(selectedRows(), QList<int>{Rows - 2});

    // Anchored on the LF before it so the search finds that row's start; the 9 bytes "r500000" and
    // CR LF are cut to give the expected file.
    bytes.remove(bytes.indexOf("\nr500000\r\n") + 1, 9);
    QCOMPARE(listFileBytes(), bytes);
    // The next row moves up into row 500 000.
    QCOMPARE(list->rowText(500'000), QStringLiteral("r500001"));
}

QTEST_MAIN(TestParamListPanel)
#include "test_paramlistpanel.moc"
