#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Form1;
class QLineEdit;

// The help texts in the status bar's help panel, shown as the mouse moves
// over the window's controls.
//
// Each control with help has a rule that runs on every mouse move the control
// receives, with or without a button held. The window and the frames give
// their rule only for moves over their own background: a move over a label,
// a scroll bar or any other control without help leaves the panel as it is.
class HoverHelp : public QObject
{
    Q_OBJECT

public:
    static inline const QString BackgroundText = QStringLiteral("Segítség helye...");

    explicit HoverHelp(Form1 &window, QObject *parent = nullptr);

    // The one writer of the help panel.
    void setHelpText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The text a rule gives now; nothing when it leaves the panel unchanged.
    using Rule = std::function<std::optional<QString>()>;

    void addRule(QObject *control, Rule rule);
    static Rule fixedRule(const QString &text);
    static Rule valueBoxRule(const QLineEdit *box, const QString &figurePrefix, const QString &text);
    static Rule stepFigureRule(const QLineEdit *box);

    Form1 &m_window;
    QHash<const QObject *, Rule> m_rules;
};
