// The real dialogs: titles (the application title when none is given),
// buttons, icon and default button, answered by a timer as an operator would.
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs check on the modal dialog as soon as it is up, then lets it close.
void whenModalShows(const std::function<void(QWidget *)> &check)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            check(modal);
        }
    });
    poll->start(10);
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void informUsesApplicationTitleAndOkAlone();
    void confirmHasYesNoQuestionAndNoAsDefault();
    void confirmAnsweredWithEnterIsNo();
    void askTextReturnsEnteredTextOrEmptyOnCancel();

private:
    QWidget m_window;
};

void TestDialogs::informUsesApplicationTitleAndOkAlone()
{
    QtDialogs dialogs(&m_window);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons;
    whenModalShows([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->accept();
    });
    dialogs.inform(QStringLiteral("COM1 Port használatban van."));
    QCOMPARE(title, QStringLiteral("RAVedeviroz"));
    QCOMPARE(text, QStringLiteral("COM1 Port használatban van."));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestDialogs::confirmHasYesNoQuestionAndNoAsDefault()
{
    QtDialogs dialogs(&m_window);
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAbstractButton *defaultButton = nullptr;
    QAbstractButton *noButton = nullptr;
    whenModalShows([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        icon = box->icon();
        defaultButton = box->defaultButton();
        noButton = box->button(QMessageBox::No);
        box->button(QMessageBox::Yes)->click();
    });
    QVERIFY(dialogs.confirm(QStringLiteral("Biztos, hogy kilép?"), QStringLiteral("Kilépés")));
    QCOMPARE(title, QStringLiteral("Kilépés"));
    QCOMPARE(icon, QMessageBox::Question);
    QVERIFY(noButton);
    QCOMPARE(defaultButton, noButton);
}

void TestDialogs::confirmAnsweredWithEnterIsNo()
{
    QtDialogs dialogs(&m_window);
    whenModalShows([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    QVERIFY(!dialogs.confirm(QStringLiteral("Biztos, hogy töröljem a paramétersort ?"), QStringLiteral("Törlés")));
}

void TestDialogs::askTextReturnsEnteredTextOrEmptyOnCancel()
{
    QtDialogs dialogs(&m_window);
    QString title, label;
    whenModalShows([&](QWidget *modal) {
        auto *input = qobject_cast<QInputDialog *>(modal);
        QVERIFY(input);
        title = input->windowTitle();
        label = input->labelText();
        QVERIFY(input->textValue().isEmpty());
        input->setTextValue(QStringLiteral("hangolás 1"));
        input->accept();
    });
    QCOMPARE(dialogs.askText(QStringLiteral("Adj kommentet a paraméterlista azonosításához.")),
             QStringLiteral("hangolás 1"));
    QCOMPARE(title, QStringLiteral("RAVedeviroz"));
    QCOMPARE(label, QStringLiteral("Adj kommentet a paraméterlista azonosításához."));

    whenModalShows([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    QCOMPARE(dialogs.askText(QStringLiteral("Adj kommentet a paraméterlista azonosításához.")), QString());
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
