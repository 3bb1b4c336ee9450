/*
 * Two timers drive the answer. A 10 ms poll handles the first modal it finds, once only, and a
 * single-shot deadline stops the poll and closes whatever modal is still up.
 */
#include "support/modalanswer.h"

#include <QApplication>
#include <QDialog>

ModalAnswer::ModalAnswer(Action look, Action answer, int deadlineMs)
{
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this, look, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || m_answered)
            return;
        m_answered = true;
        m_poll.stop();
        // The guard becomes null if look or answer deletes the modal, so the later steps skip it.
        const QPointer<QWidget> guard(modal);
        if (look)
            look(modal);
        if (guard && answer)
            answer(modal);
        if (guard && guard->isVisible())
            closeModal(guard);
    });
    m_poll.start(10);

    m_deadline.setSingleShot(true);
    QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] {
        m_poll.stop();
        if (QWidget *modal = QApplication::activeModalWidget()) {
            m_timedOut = true;
            closeModal(modal);
        }
    });
    m_deadline.start(deadlineMs);
}

ModalAnswer::~ModalAnswer() = default;

void ModalAnswer::closeModal(QWidget *modal)
{
    // Rejecting a QDialog ends its exec(); any other widget is closed.
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}
