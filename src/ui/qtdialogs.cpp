#include "ui/qtdialogs.h"

#include <QInputDialog>
#include <QMessageBox>

QtDialogs::QtDialogs(QWidget *window)
    : m_window(window)
{
}

void QtDialogs::inform(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, titleOrApplication(title), text, QMessageBox::Ok, m_window);
    box.exec();
}

bool QtDialogs::confirm(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, titleOrApplication(title), text,
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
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
    box.exec();
}
