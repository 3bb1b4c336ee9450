// The terminal as a Hungarian operator sees it: Qt's own buttons and menus
// in Hungarian through Qt's translation (English when it is missing), the
// example row of the load failure message on one line of the real message
// box, and "ő" (never the look-alike "õ") in the program's fixed texts.
#include "paramlist/parameterrow.h"
#include "paramlist/paramlistpanel.h"
#include "ui/form1.h"
#include "ui/hungariantranslation.h"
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

// Answers the next modal dialog: as soon as it is up, record(dialog) runs,
// which notes what the test needs and must close the dialog. A dialog that
// record leaves open, or that is still open at the deadline, is rejected
// and counted in leftOpen, so that a faulty test fails instead of hanging.
// Assert on what was recorded after the dialog's exec() has returned.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QDialog *)> record)
        : m_record(std::move(record))
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { answer(); });
        m_poll.start(10);
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++leftOpen;
                modal->reject();
            }
        });
        m_deadline.start(30000);
    }

    int answered = 0;
    int leftOpen = 0;

private:
    void answer()
    {
        QPointer<QDialog> modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        m_poll.stop();
        ++answered;
        m_record(modal);
        if (modal && modal->isVisible()) {
            ++leftOpen;
            modal->reject();
        }
    }

    std::function<void(QDialog *)> m_record;
    QTimer m_poll;
    QTimer m_deadline;
};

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
    ModalAnswer answer([&](QDialog *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->button(QMessageBox::Yes) || !box->button(QMessageBox::No))
            return;
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!dialogs.confirm(QStringLiteral("Biztos, hogy kilép?"), QStringLiteral("Kilépés")));
    QCOMPARE(answer.answered, 1);
    QCOMPARE(answer.leftOpen, 0);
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
    ModalAnswer answer([&](QDialog *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->button(QMessageBox::Yes) || !box->button(QMessageBox::No) || !box->defaultButton())
            return;
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        defaultButton = box->defaultButton()->text();
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!dialogs.confirm(QStringLiteral("Biztos, hogy kilép?"), QStringLiteral("Kilépés")));
    QCOMPARE(answer.answered, 1);
    QCOMPARE(answer.leftOpen, 0);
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
    ModalAnswer answer([&](QDialog *modal) {
        if (!qobject_cast<QInputDialog *>(modal))
            return;
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
            buttons << withoutMnemonic(button->text());
        modal->reject();
    });
    QCOMPARE(dialogs.askText(QStringLiteral("Adj kommentet a paraméterlista azonosításához.")), QString());
    QCOMPARE(answer.answered, 1);
    QCOMPARE(answer.leftOpen, 0);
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
    ModalAnswer answer([&](QDialog *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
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
        modal->accept();
    });
    dialogs.inform(message, ParamListPanel::LoadFailureTitle);
    QCOMPARE(answer.answered, 1);
    QCOMPARE(answer.leftOpen, 0);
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
