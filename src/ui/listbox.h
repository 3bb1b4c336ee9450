#pragma once

#include <QListView>

// The list box of text rows: at most one row selected, rows in the model's
// order. It shows a model's rows without an object of its own for each row,
// so a list of a million rows costs the model's memory and nothing more.
//
// Its selection only the program can take away: a click on a row selects
// it, a click below the last row or a Ctrl+click leaves the selection as it
// is.
//
// All rows are as high as one another, and as wide as the row that the
// model names when asked for WidestRowRole, so that the whole of the widest
// row can be scrolled into view without measuring every row.
class ListBox : public QListView
{
public:
    // Asked of any row: the number of the widest row (an int), or nothing.
    static constexpr int WidestRowRole = Qt::UserRole + 1;

    explicit ListBox(QWidget *parent = nullptr);

    int count() const;
    // The row's whole text (Qt::EditRole); what is shown of it
    // (Qt::DisplayRole) may be less.
    QString rowText(int row) const;
    QRect rowRect(int row) const;

    // The selected row, or -1 when none is selected.
    int selectedRow() const;
    // Makes row the current and the selected row; -1 leaves none of either.
    void setCurrentRow(int row);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
};
