// The real dialogs: titles (the application title when none is given),
// buttons, icon and default button, answered as an operator would.
#include "support/modalanswer.h"
#include "ui/qtdialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Checks QtDialogs against the real Qt dialogs. Each test builds a ModalAnswer from two callbacks.
// The first copies the open modal's title, text, icon and buttons into local variables. The second
// answers the modal the way an operator would, by clicking, pressing Enter, accepting or
// rejecting. The test then calls a QtDialogs method, which returns only once the dialog is closed,
// and compares its result, answered() and the recorded values.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void informUsesApplicationTitleAndOkAlone();
    void confirmHasYesNoQuestionAndNoAsDefault();
    void confirmAnsweredWithEnterIsNo();
    void askTextReturnsEnteredTextOrEmptyOnCancel();
    void aDialogLeftOpenIsClosedByTheDeadline();

private:
    // Parent widget shared by all the tests; each test builds its own QtDialogs on it.
    QWidget m_window;
};

void TestDialogs::informUsesApplicationTitleAndOkAlone()
{
    QtDialogs dialogs(&m_window);
    bool isMessageBox = false;
    QString title, text;
    // Starts as Warning so that the expected NoIcon proves the box was actually read.
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons;
    const ModalAnswer answer(
        [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            // Records whether the modal is a QMessageBox; if it is not, the other locals keep
            // their starting values and the isMessageBox check reports the failure.
            if (!(isMessageBox = box != nullptr))
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
        },
        [](QWidget *modal) { qobject_cast<QDialog *>(modal)->accept(); });
    dialogs.inform(QStringLiteral("COM1 Port használatban van."));
    QVERIFY(answer.answered());
    QVERIFY(isMessageBox);
    QCOMPARE(title, QStringLiteral("RAVedeviroz"));
    QCOMPARE(text, QStringLiteral("COM1 Port használatban van."));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestDialogs::confirmHasYesNoQuestionAndNoAsDefault()
{
    QtDialogs dialogs(&m_window);
    bool isMessageBox = false;
    QString title;
    // Starts as NoIcon so that Question can only come from the box.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool noIsDefault = false;
    const ModalAnswer answer(
        [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!(isMessageBox = box != nullptr))
                return;
            title = box->windowTitle();
            icon = box->icon();
            // Requires No to exist first; otherwise two null pointers would compare equal and a
            // box without No would pass.
            noIsDefault = box->button(QMessageBox::No) && box->defaultButton() == box->button(QMessageBox::No);
        },
        [](QWidget *modal) {
            // Clicks Yes, the opposite of the default, so a true result shows that confirm follows
            // the clicked button.
            if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->button(QMessageBox::Yes))
                box->button(QMessageBox::Yes)->click();
        });
    const bool yes = dialogs.confirm(QStringLiteral("Biztos, hogy kilép?"), QStringLiteral("Kilépés"));
    QVERIFY(answer.answered());
    QVERIFY(isMessageBox);
    QVERIFY(yes);
    QCOMPARE(title, QStringLiteral("Kilépés"));
    QCOMPARE(icon, QMessageBox::Question);
    QVERIFY(noIsDefault);
}

void TestDialogs::confirmAnsweredWithEnterIsNo()
{
    QtDialogs dialogs(&m_window);
    bool closedByEnter = false;
    const ModalAnswer answer({}, [&](QWidget *modal) {
        QTest::keyClick(modal, Qt::Key_Return);
        // The modal is hidden right after Return, so Enter closed it through the default button,
        // and confirm returning false shows that default is No.
        closedByEnter = !modal->isVisible();
    });
    QVERIFY(!dialogs.confirm(QStringLiteral("Biztos, hogy töröljem a paramétersort ?"), QStringLiteral("Törlés")));
    QVERIFY(answer.answered());
    QVERIFY(closedByEnter);
}

void TestDialogs::askTextReturnsEnteredTextOrEmptyOnCancel()
{
    QtDialogs dialogs(&m_window);
    const QString prompt = QStringLiteral("Adj kommentet a paraméterlista azonosításához.");
    bool isInputDialog = false;
    // startText starts as a marker so that the empty comparison later proves the dialog opened
    // with no preset text.
    QString title, label, startText = QStringLiteral("(not seen)");
    {
        const ModalAnswer answer(
            [&](QWidget *modal) {
                auto *input = qobject_cast<QInputDialog *>(modal);
                if (!(isInputDialog = input != nullptr))
                    return;
                title = input->windowTitle();
                label = input->labelText();
                startText = input->textValue();
            },
            [](QWidget *modal) {
                if (auto *input = qobject_cast<QInputDialog *>(modal)) {
                    input->setTextValue(QStringLiteral("hangolás 1"));
                    input->accept();
                }
            });
        QCOMPARE(dialogs.askText(prompt), QStringLiteral("hangolás 1"));
        QVERIFY(answer.answered());
    }
    QVERIFY(isInputDialog);
    QCOMPARE(title, QStringLiteral("RAVedeviroz"));
    QCOMPARE(label, prompt);
    QCOMPARE(startText, QString());

    const ModalAnswer cancel({}, [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    // A rejected input dialog gives an empty QString rather than any text typed so far.
    QCOMPARE(dialogs.askText(prompt), QString());
    QVERIFY(cancel.answered());
}

void TestDialogs::aDialogLeftOpenIsClosedByTheDeadline()
{
    QtDialogs dialogs(&m_window);
    {
        // An answer that leaves the dialog open: it is closed all the same.
        const ModalAnswer idle({}, [](QWidget *) {});
        // A dialog closed with no choice counts as No.
        QVERIFY(!dialogs.confirm(QStringLiteral("Biztos, hogy kilép?"), QStringLiteral("Kilépés")));
        QVERIFY(idle.answered());
        QVERIFY(!idle.timedOut());
    }
    // A deadline due before the first look: the deadline closes the dialog.
    const ModalAnswer late({}, {}, 1);
    QVERIFY(!dialogs.confirm(QStringLiteral("Biztos, hogy kilép?"), QStringLiteral("Kilépés")));
    QVERIFY(late.timedOut());
    QVERIFY(!late.answered());
}

// Creates the application and runs each private slot as a test.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
