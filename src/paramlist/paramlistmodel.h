#pragma once

#include "paramlist/listlines.h"

#include <QAbstractListModel>

// The rows of List1: the list file's lines as read, one row a line, in
// file order, each row's text the line's text (Qt::EditRole). The lines stay
// in the bytes they were read as; a row's text is made only when it is shown
// or asked for. What is shown of a row (Qt::DisplayRole) is its first
// ShownCharacters characters: far more than the list box's width, and a
// line of megabytes then costs no more to draw than a short one.
class ParamListModel : public QAbstractListModel
{
public:
    static constexpr int ShownCharacters = 32766;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const ListLines &lines() const { return m_lines; }
    QString text(int row) const { return m_lines.text(row); }

    void setLines(ListLines lines);
    void removeLine(int row);

private:
    ListLines m_lines;
};
