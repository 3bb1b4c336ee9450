#pragma once

#include <QObject>
#include <QString>

class Dialogs;
class Form1;

// The frame of saved parameter lists: the rows of the list file in List1,
// loading a row into the new value boxes, deleting a row, and appending the
// current set with a comment.
class ParamListPanel : public QObject
{
    Q_OBJECT

public:
    // programFolder: the folder that holds ZEMparam.txt.
    ParamListPanel(Form1 &window, Dialogs &dialogs, const QString &programFolder, QObject *parent = nullptr);

    void refreshList();
    void loadSelectedRow();
    void deleteSelectedRow();
    void rewriteFileFromList();
    void appendRowToFile();
    void emptyRowNotice();

private:
    Form1 &m_window;
    Dialogs &m_dialogs;
    QString m_programFolder;
};
