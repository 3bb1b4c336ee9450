#include "ui/qtdialogs.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

// The room a message box needs around its text: icon, margins, frame.
constexpr int BoxSurround = 120;

// A message box shows its text as plain text, and every line of it whole:
// a line is never broken to fit, so that a line an operator may copy (the
// example row of the load failure message) reads as it stands. Only a line
// wider than the screen is broken.
void prepare(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    // A carriage return shows as a blank, a line feed starts a new line.
    QString shown = box.text();
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &line : shown.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (screen)
        widest = std::min(widest, screen->availableGeometry().width() - BoxSurround);
    label->setMinimumWidth(widest);
}

} // namespace

QtDialogs::QtDialogs(QWidget *window)
    : m_window(window)
{
}

void QtDialogs::inform(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, titleOrApplication(title), text, QMessageBox::Ok, m_window);
    prepare(box);
    box.exec();
}

bool QtDialogs::confirm(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, titleOrApplication(title), text,
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    prepare(box);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::askText(const QString &prompt, const QString &title)
{
    QInputDialog dialog(m_window);
    dialog.setWindowTitle(titleOrApplication(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(QString());
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

void QtDialogs::warn(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Warning, titleOrApplication(title), text, QMessageBox::Ok, m_window);
    prepare(box);
    box.exec();
}
