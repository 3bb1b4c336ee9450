/*
 * A list view that is reached by row number: count, text, rectangle, selection and current row all
 * use the index at the view's model column under its root index, and give empty answers when no
 * model is set. Every row gets one height and a shared width, and a click selects one row alone.
 */
#include "ui/listbox.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The size of every row: as high as a row of one line of text (a row with
// an LF in it does not make them all taller), as wide as the widest row.
class UniformRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QModelIndex widest = index;
        // When the model names an existing widest row through WidestRowRole, that row sets the
        // width; otherwise this row does.
        if (const QVariant row = index.data(ListBox::WidestRowRole); row.isValid()) {
            const QModelIndex named = index.model()->index(row.toInt(), index.column(), index.parent());
            if (named.isValid())
                widest = named;
        }
        QStyleOptionViewItem oneLine = option;
        initStyleOption(&oneLine, widest);
        // For example, a 40-pixel row beside a 120-pixel widest row is 120 wide.
        const int width = std::max(QStyledItemDelegate::sizeHint(option, index).width(),
                                   QStyledItemDelegate::sizeHint(option, widest).width());
        // A fixed one-line sample sets the height, so a row's own text never changes it.
        oneLine.text = QStringLiteral("Ág");
        const QWidget *view = option.widget;
        const QStyle *style = view ? view->style() : QApplication::style();
        return {width, style->sizeFromContents(QStyle::CT_ItemViewItem, &oneLine, QSize(), view).height()};
    }
};

} // namespace

ListBox::ListBox(QWidget *parent)
    : QListView(parent)
{
    // The view then lays out a million rows from the size of one.
    setUniformItemSizes(true);
    // The view is the delegate's parent and deletes it.
    setItemDelegate(new UniformRowDelegate(this));
}

int ListBox::count() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QString ListBox::rowText(int row) const
{
    return model() ? model()->index(row, modelColumn(), rootIndex()).data(Qt::EditRole).toString() : QString();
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
    // With several selected indexes the first one listed is returned; -1 means none.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::setCurrentRow(int row)
{
    // A row outside 0..count()-1, such as -1 or count(), clears the current row and the selection.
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
    // A click below the last row changes nothing.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (command == QItemSelectionModel::NoUpdate)
        return command;
    // Any update the base view would make, such as a toggle or an extension, becomes selecting
    // this one row only.
    return QItemSelectionModel::ClearAndSelect;
}
