#include "ui/listbox.h"

#include <QItemSelectionModel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The size of every row: the height of the row asked about, the width of
// the widest row.
class UniformRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize own = QStyledItemDelegate::sizeHint(option, index);
        const QVariant widest = index.data(ListBox::WidestRowRole);
        if (!widest.isValid())
            return own;
        const QModelIndex other = index.model()->index(widest.toInt(), index.column(), index.parent());
        if (!other.isValid() || other == index)
            return own;
        return {std::max(own.width(), QStyledItemDelegate::sizeHint(option, other).width()), own.height()};
    }
};

} // namespace

ListBox::ListBox(QWidget *parent)
    : QListView(parent)
{
    // The view then lays out a million rows from the size of one.
    setUniformItemSizes(true);
    setItemDelegate(new UniformRowDelegate(this));
}

int ListBox::count() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QString ListBox::rowText(int row) const
{
    return model() ? model()->index(row, modelColumn(), rootIndex()).data().toString() : QString();
}

QRect ListBox::rowRect(int row) const
{
    return model() ? visualRect(model()->index(row, modelColumn(), rootIndex())) : QRect();
}

int ListBox::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::setCurrentRow(int row)
{
    if (!model() || row < 0 || row >= count()) {
        setCurrentIndex(QModelIndex());
        clearSelection();
        return;
    }
    setCurrentIndex(model()->index(row, modelColumn(), rootIndex()));
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex &index,
                                                              const QEvent *event) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (command == QItemSelectionModel::NoUpdate)
        return command;
    return QItemSelectionModel::ClearAndSelect;
}
