// The terminal as a Hungarian operator sees it: Qt's own buttons and menus
// in Hungarian through Qt's translation (English when it is missing), the
// example row of the load failure message on one line of the real message
// box, and "ő" (never the look-alike "õ") in the program's fixed texts.
#include "paramlist/parameterrow.h"
#include "paramlist/paramlistpanel.h"
#include "ui/form1.h"
#include "ui/hungariantranslation.h"
#include "support/modalanswer.h"
#include "ui/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QString translationFile()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_hu.qm");
}

// The label that shows a message box's text.
QLabel *messageLabel(QMessageBox *box)
{
    const QList<QLabel *> labels = box->findChildren<QLabel *>();
    for (QLabel *label : labels)
        if (label->text() == box->text())
            return label;
    return nullptr;
}

} // namespace

class TestHungarian : public QObject
{
    Q_OBJECT

private slots:
    // First: no translation is installed yet.
    void englishStaysWhenTranslationIsMissing();

    void questionSaysIgenNem();
    void commentDialogSaysMegse();
    void textBoxMenuIsHungarian();
    void loadFailureExampleRowOnOneLine();
    void noOTildeInFixedTexts();

private:
    // Installs Qt's Hungarian translation once; false (and the test
    // skipped) only where Debian's translation file is not installed.
    bool hungarian();
    bool m_hungarian = false;
    QWidget m_window;
};

bool TestHungarian::hungarian()
{
    if (m_hungarian)
        return true;
    if (!QFile::exists(translationFile()))
        return false;
    m_hungarian = installHungarianTranslation();
    return m_hungarian;
}

void TestHungarian::englishStaysWhenTranslationIsMissing()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QVERIFY(!installHungarianTranslation(empty.path()));

    QtDialogs dialogs(&m_window);
    QString yes, no;
    const ModalAnswer answer({}, [&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box || !box->button(QMessageBox::Yes) || !box->button(QMessageBox::No))
            return;
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!dialogs.confirm(QStringLiteral("Biztos, hogy kilép?"), QStringLiteral("Kilépés")));
    QVERIFY(answer.answered());
    QVERIFY(!answer.timedOut());
    QCOMPARE(withoutMnemonic(yes), QStringLiteral("Yes"));
    QCOMPARE(withoutMnemonic(no), QStringLiteral("No"));
}

void TestHungarian::questionSaysIgenNem()
{
    if (!QFile::exists(translationFile()))
        QSKIP("Qt's Hungarian translation is not installed (apt-get install qt6-translations-l10n)");
    QVERIFY(hungarian());

    QtDialogs dialogs(&m_window);
    QString yes, no, defaultButton;
    const ModalAnswer answer({}, [&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box || !box->button(QMessageBox::Yes) || !box->button(QMessageBox::No) || !box->defaultButton())
            return;
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        defaultButton = box->defaultButton()->text();
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!dialogs.confirm(QStringLiteral("Biztos, hogy kilép?"), QStringLiteral("Kilépés")));
    QVERIFY(answer.answered());
    QVERIFY(!answer.timedOut());
    QCOMPARE(withoutMnemonic(yes), QStringLiteral("Igen"));
    QCOMPARE(withoutMnemonic(no), QStringLiteral("Nem"));
    QCOMPARE(withoutMnemonic(defaultButton), QStringLiteral("Nem"));
}

void TestHungarian::commentDialogSaysMegse()
{
    if (!QFile::exists(translationFile()))
        QSKIP("Qt's Hungarian translation is not installed (apt-get install qt6-translations-l10n)");
    QVERIFY(hungarian());

    QtDialogs dialogs(&m_window);
    QStringList buttons;
    const ModalAnswer answer({}, [&](QWidget *widget) {
        auto *modal = qobject_cast<QDialog *>(widget);
        if (!qobject_cast<QInputDialog *>(modal))
            return;
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
            buttons << withoutMnemonic(button->text());
        modal->reject();
    });
    QCOMPARE(dialogs.askText(QStringLiteral("Adj kommentet a paraméterlista azonosításához.")), QString());
    QVERIFY(answer.answered());
    QVERIFY(!answer.timedOut());
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("Mégse"), QStringLiteral("OK")}));
}

void TestHungarian::textBoxMenuIsHungarian()
{
    if (!QFile::exists(translationFile()))
        QSKIP("Qt's Hungarian translation is not installed (apt-get install qt6-translations-l10n)");
    QVERIFY(hungarian());

    Form1 window;
    const std::unique_ptr<QMenu> menu(window.Text9->createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            entries << withoutMnemonic(action->text().section(QLatin1Char('\t'), 0, 0));
    QVERIFY2(entries.contains(QStringLiteral("Másolás")), qPrintable(entries.join(QLatin1String(", "))));
    QVERIFY2(entries.contains(QStringLiteral("Beillesztés")), qPrintable(entries.join(QLatin1String(", "))));
}

// The message box shows the example row whole, on one line, as an operator
// would copy it into the list file: at the width the box gives its text, the
// text takes no more lines than it has, and the row fits that width.
void TestHungarian::loadFailureExampleRowOnOneLine()
{
    const QString message = ParamListPanel::loadFailureMessage();
    QVERIFY(message.endsWith(ParameterRow::ExampleRow));

    QtDialogs dialogs(&m_window);
    bool found = false;
    int width = 0, heightAtWidth = 0, heightUnbroken = 0;
    int rowWidth = 0, room = 0;
    const ModalAnswer answer({}, [&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QLabel *label = box ? messageLabel(box) : nullptr;
        if (label) {
            found = true;
            width = label->width();
            heightAtWidth = label->heightForWidth(width);
            heightUnbroken = label->heightForWidth(QWIDGETSIZE_MAX);
            // A carriage return after a line feed shows as a blank.
            rowWidth = QFontMetrics(label->font()).horizontalAdvance(QLatin1Char(' ') + ParameterRow::ExampleRow);
            room = label->contentsRect().width();
        }
        if (box)
            box->accept();
    });
    dialogs.inform(message, ParamListPanel::LoadFailureTitle);
    QVERIFY(answer.answered());
    QVERIFY(!answer.timedOut());
    QVERIFY2(found, "no label shows the message");
    QCOMPARE(heightAtWidth, heightUnbroken);
    QVERIFY2(rowWidth <= room, qPrintable(QStringLiteral("the row needs %1 px, the label gives %2 px")
                                              .arg(rowWidth)
                                              .arg(room)));
}

// Every fixed text is in the program's sources (some in constants no test
// can reach), so the sources are read: valid UTF-8, and no "õ", neither as
// the character nor as an escape; "ő" stands in its place.
void TestHungarian::noOTildeInFixedTexts()
{
    const QString sources = QStringLiteral(ZEM_SOURCE_DIR);
    QDirIterator files(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int read = 0;
    int withODoubleAcute = 0;
    QStringList offending;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(file.readAll());
        QVERIFY2(!utf8.hasError(), qPrintable(file.fileName() + QStringLiteral(": not UTF-8")));
        ++read;
        withODoubleAcute += text.contains(QChar(0x0151));
        if (text.contains(QChar(0x00F5)) || text.contains(QLatin1String("\\u00f5"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("\\xc3\\xb5"), Qt::CaseInsensitive))
            offending << file.fileName();
    }
    QVERIFY2(read > 10, qPrintable(QStringLiteral("only %1 source files under %2").arg(read).arg(sources)));
    QVERIFY(withODoubleAcute > 0);
    QVERIFY2(offending.isEmpty(), qPrintable(offending.join(QLatin1String(", "))));
}

QTEST_MAIN(TestHungarian)
#include "test_hungarian.moc"
