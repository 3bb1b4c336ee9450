#pragma once

#include "paramlist/paramlistfile.h"
#include "paramlist/paramlistmodel.h"

#include <QObject>
#include <QString>

class Dialogs;
class Form1;
class QModelIndex;

// The frame of saved parameter lists: the rows of the list file in List1,
// loading a row into the new value boxes, deleting a row, and appending the
// current set with a comment.
//
// List1 is the panel's working copy of the file: one row per line, in file
// order, shown from the lines as read (ParamListModel). It is written back
// to the file only while the file is still the one it was read from, so a
// delete never costs the file rows that the list does not show. Selections
// that the panel makes itself never count as the operator's; only the
// operator's (mouse or keys) can bring up the notice about an empty row.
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

    static inline const QString LoadFailureTitle = QStringLiteral("Hibás paramétersor betöltés");
    static QString loadFailureMessage();
    static QString missingValueMessage(int n);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The selected row, or -1 when none is selected.
    int selectedRow() const;
    QString selectedText() const;
    void selectionChangedByOperatorOrProgram();
    void rowClicked(const QModelIndex &index);
    // The file's path, and where its content lies when it is a link.
    QString placeOfFile() const;

    Form1 &m_window;
    Dialogs &m_dialogs;
    ParamListFile m_file;
    ParamListModel m_rows;
    // What the file was when the rows of List1 were read from it.
    ParamListFile::Stamp m_readFrom;
    // Set while the panel itself changes the rows or the selection of List1.
    bool m_changingList = false;
    // Whether the selection of List1 changed since the last mouse press on it.
    bool m_selectionChangedSincePress = false;
};
