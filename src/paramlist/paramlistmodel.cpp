/*
 * Shows ListLines in the list view, decoding a row only when data asks for it; setLines and
 * removeLine wrap each change in reset or remove notifications so views drop stale rows.
 */
#include "paramlist/paramlistmodel.h"

#include "ui/listbox.h"

int ParamListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.count());
}

QVariant ParamListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_lines.text(index.row(), ShownCharacters);
    case Qt::EditRole:
        return m_lines.text(index.row());
    // The same for every row: the longest line's index, or -1.
    case ListBox::WidestRowRole:
        return int(m_lines.longest());
    default:
        return {};
    }
}

void ParamListModel::setLines(ListLines lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void ParamListModel::removeLine(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}
