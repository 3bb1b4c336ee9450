#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the next modal dialog as an operator would, for tests of the real
// dialogs. As soon as a modal is up, look() notes what it shows (it must not
// assert: a failed check inside the dialog's event loop would leave the
// dialog open) and answer() closes it. Whatever answer() does, the dialog is
// closed afterwards, and a deadline closes any modal left open, so that a
// broken test fails on its assertions after exec() returns instead of hanging.
class ModalAnswer
{
public:
    using Action = std::function<void(QWidget *modal)>;

    ModalAnswer(Action look, Action answer, int deadlineMs = 10000);
    ~ModalAnswer();

    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    // Whether a modal dialog came up and was answered.
    bool answered() const { return m_answered; }
    // Whether the deadline had to close a modal dialog.
    bool timedOut() const { return m_timedOut; }

private:
    static void closeModal(QWidget *modal);

    QTimer m_poll;
    QTimer m_deadline;
    bool m_answered = false;
    bool m_timedOut = false;
};
