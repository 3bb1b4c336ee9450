/*
 * Drives the saved parameter list. refreshList reads ZEMparam.txt into the row model and keeps the
 * file's stamp in m_readFrom. A delete removes the row from the model, and rewriteFileFromList
 * writes the file back only while that stamp still matches. appendRowToFile builds a row from the
 * parameter boxes, appends it and reloads, and loadSelectedRow copies a row's values into the new
 * value boxes. m_changingList is raised around the program's own list changes so the selection
 * handlers ignore them, and m_selectionChangedSincePress, cleared on each press by the event
 * filter, keeps one click from giving the empty-row notice twice.
 */
#include "paramlist/paramlistpanel.h"

#include "common/parametertable.h"
#include "paramlist/parameterrow.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/listbox.h"

#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <limits>

namespace {

const QString NotAvailableSuffix = QStringLiteral(" file nem elérhető .");
const QString DeleteQuestion = QStringLiteral("Biztos, hogy töröljem a paramétersort ?");
const QString DeleteTitle = QStringLiteral("Törlés");
const QString ChooseRowToDelete = QStringLiteral("Válassz törlendő paramétersort.");
const QString NothingToDelete = QStringLiteral("Nincs törölhető paraméterlista.");
const QString CommentPrompt = QStringLiteral("Adj kommentet a paraméterlista azonosításához.");
const QString SaveDropped = QStringLiteral("Nincs komment vagy paramétersor mentés elvetés.");
const QString EmptyRowCannotLoad = QStringLiteral("Üres paramétersor nem betölthető.");
const QString RefreshAdvice =
    QStringLiteral("A \"Paraméterlista frissítés\" a file szerint tölti újra a listát.");

// The build stops while these bounds differ from the numbers written in Bounds.
static_assert(ParamListFile::MaxBytes == 64 * 1024 * 1024 && ParamListFile::MaxLines == 1'000'000,
              "the messages name the bounds of a list");
const QString Bounds = QStringLiteral("egy paraméterlista legfeljebb 64 MiB és 1 000 000 sor lehet");

// Line breaks of the load failure message: LF then CR.
const QString Break = QStringLiteral("\n\r");

// The new value box's background after a load: the system's colour for a
// text box, which the cleaning of a new value box uses as well.
void setSystemBackground(QLineEdit *box)
{
    // Only the Base colour is reset; any other colour set on the box stays.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
}

} // namespace

ParamListPanel::ParamListPanel(Form1 &window, Dialogs &dialogs, const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_dialogs(dialogs)
    , m_file(programFolder)
{
    // The scratch box holds a whole row, however long its comment.
    m_window.txtelkuld->setMaxLength(std::numeric_limits<int>::max());

    connect(m_window.Command29, &QPushButton::clicked, this, &ParamListPanel::refreshList);
    connect(m_window.Command36, &QPushButton::clicked, this, &ParamListPanel::loadSelectedRow);
    connect(m_window.Command30, &QPushButton::clicked, this, &ParamListPanel::deleteSelectedRow);
    connect(m_window.Command37, &QPushButton::clicked, this, &ParamListPanel::appendRowToFile);
    connect(m_window.Command38, &QPushButton::clicked, this, &ParamListPanel::rewriteFileFromList);

    ListBox *list = m_window.List1;
    list->setModel(&m_rows);
    connect(list, &QAbstractItemView::doubleClicked, this, &ParamListPanel::loadSelectedRow);
    // The program's own selection changes arrive here as well and are screened by m_changingList.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ParamListPanel::selectionChangedByOperatorOrProgram);
    connect(list, &QAbstractItemView::clicked, this, &ParamListPanel::rowClicked);
    // Presses are noticed on the viewport, where the mouse events arrive, not on the view itself.
    list->viewport()->installEventFilter(this);
}

QString ParamListPanel::loadFailureMessage()
{
    return QStringLiteral("Hibás vagy nem teljes paraméterlista .") + Break + Break
           + QStringLiteral("Betölthető paraméterlista példa :") + Break + ParameterRow::ExampleRow;
}

QString ParamListPanel::missingValueMessage(int n)
{
    return QStringLiteral("Nincs se új se kiolvasott ") + ParameterTable::row(n).name
           + QStringLiteral(" paraméter , mentés így nem lehetséges. Adj meg értéket.");
}

int ParamListPanel::selectedRow() const
{
    return m_window.List1->selectedRow();
}

QString ParamListPanel::selectedText() const
{
    const int row = selectedRow();
    // No selection gives an empty text, on which every findValue fails, so loading with nothing
    // selected clears the boxes and shows the failure message.
    return row < 0 ? QString() : m_rows.text(row);
}

QString ParamListPanel::placeOfFile() const
{
    const QString target = m_file.nativeTargetPath();
    // Through a link both are named: the path, then in brackets where the content lies.
    return target == m_file.nativePath() ? target : m_file.nativePath() + QStringLiteral(" (") + target + u')';
}

void ParamListPanel::refreshList()
{
    ListBox *list = m_window.List1;
    // Put back on every return path, so the selection changes from emptying and refilling the
    // model are not taken for the operator's.
    const QScopedValueRollback changing(m_changingList, true);
    // The old rows go before the file is read: the two are never held at once.
    m_rows.setLines({});

    ListLines lines;
    // m_readFrom becomes the stamp of this read, whatever its result; rewriteFileFromList checks
    // the file against it.
    switch (m_file.read(lines, &m_readFrom)) {
    case ParamListFile::ReadResult::Read:
        break;
    case ParamListFile::ReadResult::Missing:
        m_dialogs.inform(m_file.nativePath() + NotAvailableSuffix);
        break;
    case ParamListFile::ReadResult::Unreadable:
        m_dialogs.warn(m_file.nativePath()
                       + QStringLiteral(" file nem olvasható, a paraméterlista üres marad."));
        break;
    case ParamListFile::ReadResult::TooLarge:
        m_dialogs.warn(m_file.nativePath() + QStringLiteral(" file túl nagy, ezért nem töltöm be: ") + Bounds
                       + QStringLiteral(". A paraméterlista üres marad, a file változatlan."));
        break;
    }

    // After a failed read lines is still empty, so the list shows no rows.
    m_rows.setLines(std::move(lines));
    list->setCurrentRow(-1);
    list->viewport()->update();
}

void ParamListPanel::loadSelectedRow()
{
    const QString row = selectedText();
    // The boxes are gathered first so that a failure at any key can clear all of them, also those
    // filled for earlier keys.
    std::array<QLineEdit *, ParameterTable::Count> boxes{};
    for (int k = 0; k < ParameterTable::Count; ++k)
        boxes[k] = m_window.parameterControls(k).newBox;

    for (int k = 0; k < ParameterTable::Count; ++k) {
        const std::optional<QString> value = ParameterRow::findValue(row, k);
        if (!value) {
            for (QLineEdit *box : boxes)
                box->setText(QString());
            m_dialogs.inform(loadFailureMessage(), LoadFailureTitle);
            return;
        }
        // The box's own cleaning turns "1000," into 1000 and a word into nothing.
        boxes[k]->setText(*value);
    }
    // Reached only when every value was found.
    for (QLineEdit *box : boxes)
        setSystemBackground(box);
}

void ParamListPanel::deleteSelectedRow()
{
    // The question comes first, whether or not a row is selected.
    if (!m_dialogs.confirm(DeleteQuestion, DeleteTitle)) {
        m_window.setMousePointer(Form1::MousePointer::Default);
        return;
    }
    m_window.setMousePointer(Form1::MousePointer::Busy);

    const int row = selectedRow();
    // With nothing selected only the message comes; neither the list nor the file changes.
    if (row < 0) {
        m_dialogs.inform(ChooseRowToDelete);
    } else {
        {
            // Removing the row leaves none selected, not its neighbour: only
            // a successful rewrite selects the last row.
            const QScopedValueRollback changing(m_changingList, true);
            m_rows.removeLine(row);
            m_window.List1->setCurrentRow(-1);
        }
        if (m_window.List1->count() == 0)
            // The file keeps the row; the next refresh shows it again.
            m_dialogs.inform(NothingToDelete);
        else
            rewriteFileFromList();
    }
    m_window.setMousePointer(Form1::MousePointer::Default);
}

void ParamListPanel::rewriteFileFromList()
{
    // An empty list is never written: that would throw the file's rows away.
    if (m_rows.rowCount() > 0) {
        // rewriteLines leaves the file alone when its stamp differs from m_readFrom, and on
        // Written or Failed updates m_readFrom, so a later delete is checked against the file as
        // this write left it.
        switch (m_file.rewriteLines(m_rows.lines(), m_readFrom)) {
        case ParamListFile::WriteResult::Written: {
            const QScopedValueRollback changing(m_changingList, true);
            // Raising m_changingList keeps this selection from counting as the operator's, so no
            // empty-row notice comes from it.
            m_window.List1->setCurrentRow(m_rows.rowCount() - 1);
            break;
        }
        // The removed row is then gone only from the list; the file keeps it until a refresh shows
        // it again.
        case ParamListFile::WriteResult::Changed:
            m_dialogs.warn(QStringLiteral("A ") + m_file.nativePath()
                           + QStringLiteral(" file megváltozott, mióta a lista betöltődött, ezért nem írom "
                                            "felül: a file-ból semmi nem lett törölve. ")
                           + RefreshAdvice);
            break;
        case ParamListFile::WriteResult::Damaged:
            m_dialogs.warn(QStringLiteral("A ") + placeOfFile()
                           + QStringLiteral(" file írása közben hiba történt, és a korábbi tartalmát sem "
                                            "sikerült visszaírni: a file sérült lehet. ")
                           + RefreshAdvice);
            break;
        // This rewrite returns only Written, Changed, Damaged or Failed; the other results share
        // the Failed message.
        case ParamListFile::WriteResult::Failed:
        case ParamListFile::WriteResult::NotStorable:
        case ParamListFile::WriteResult::Unreadable:
        case ParamListFile::WriteResult::TooLarge:
            m_dialogs.warn(QStringLiteral("A ") + m_file.nativePath()
                           + QStringLiteral(" file nem írható, ezért a file-ból semmi nem lett törölve, "
                                            "a tartalma változatlan. ")
                           + RefreshAdvice);
            break;
        }
    }
    // Reached on every path, also after deleteSelectedRow set the pointer busy.
    m_window.setMousePointer(Form1::MousePointer::Default);
}

void ParamListPanel::appendRowToFile()
{
    const QString comment = m_dialogs.askText(CommentPrompt);
    // An empty comment drops the save before anything else is checked.
    if (comment.isEmpty()) {
        m_dialogs.inform(SaveDropped);
        return;
    }
    // The comment is stored exactly as typed or not at all: it must be one
    // line of the file's code page.
    if (comment.contains(u'\r') || comment.contains(u'\n') || !ParamListFile::isStorableLine(comment)) {
        m_dialogs.warn(QStringLiteral(
            "A komment nem menthető: csak egy sorból állhat, és csak a közép-európai (Windows-1250) "
            "kódlap betűit tartalmazhatja. Semmi nem lett mentve, írd be a kommentet másképp."));
        return;
    }

    ParameterRow::Values values;
    for (int k = 0; k < ParameterTable::Count; ++k) {
        const ParameterControls controls = m_window.parameterControls(k);
        // Each value comes from the new box first, then from the current box; the first parameter
        // with both empty stops the save with a message naming it, and nothing is written.
        if (!controls.newBox->text().isEmpty()) {
            values[k] = controls.newBox->text();
        } else if (!controls.currentBox->text().isEmpty()) {
            values[k] = controls.currentBox->text();
        } else {
            m_dialogs.inform(missingValueMessage(k));
            return;
        }
    }

    // The row goes through txtelkuld, whose length limit the constructor lifted, and the text
    // appended is read back from that box.
    m_window.txtelkuld->clear();
    m_window.txtelkuld->setText(ParameterRow::formatRow(comment, values));

    // appendLine checks the whole row again, since a value may hold a CR or a character outside
    // Windows-1250.
    switch (m_file.appendLine(m_window.txtelkuld->text())) {
    case ParamListFile::WriteResult::Written:
        break;
    case ParamListFile::WriteResult::NotStorable:
        m_dialogs.warn(QStringLiteral("A paramétersor nem menthető, mert egy értéke nem írható a file "
                                      "sorába. Semmi nem lett mentve."));
        return;
    case ParamListFile::WriteResult::Unreadable:
        m_dialogs.warn(QStringLiteral("A paramétersor mentése nem sikerült, mert a ") + m_file.nativePath()
                       + QStringLiteral(" nem közönséges file, vagy nem olvasható. "
                                        "A file-ba semmi nem lett mentve."));
        return;
    case ParamListFile::WriteResult::TooLarge:
        m_dialogs.warn(QStringLiteral("A paramétersor mentése nem sikerült, mert a ") + m_file.nativePath()
                       + QStringLiteral(" file túl nagy volna: ") + Bounds
                       + QStringLiteral(". A file-ba semmi nem lett mentve."));
        return;
    case ParamListFile::WriteResult::Failed:
    // appendLine never returns Changed; it shares the Failed message.
    case ParamListFile::WriteResult::Changed:
        m_dialogs.warn(QStringLiteral("A paramétersor mentése nem sikerült, mert a ") + m_file.nativePath()
                       + QStringLiteral(" file nem írható. A file-ba semmi nem lett mentve, "
                                        "a tartalma változatlan."));
        return;
    case ParamListFile::WriteResult::Damaged:
        m_dialogs.warn(QStringLiteral("A paramétersor mentése nem sikerült: a ") + placeOfFile()
                       + QStringLiteral(" file írása közben hiba történt, és a korábbi tartalmát sem "
                                        "sikerült visszaírni, ezért a file sérült lehet."));
        return;
    }
    // Only a successful append reloads the list, which also takes a fresh stamp into m_readFrom.
    refreshList();
}

void ParamListPanel::emptyRowNotice()
{
    // Only a selected row whose text is empty gets the notice; no selection gives none.
    if (selectedRow() >= 0 && selectedText().isEmpty())
        m_dialogs.inform(EmptyRowCannotLoad);
}

void ParamListPanel::selectionChangedByOperatorOrProgram()
{
    // The program's own changes neither give the notice nor mark the press as having changed the
    // selection.
    if (m_changingList)
        return;
    // Marked so the click that ends this press does not give the notice again.
    m_selectionChangedSincePress = true;
    emptyRowNotice();
}

void ParamListPanel::rowClicked(const QModelIndex &index)
{
    // A click on the row that was selected already selects it again; a click
    // that changed the selection has been handled as that change.
    if (!m_changingList && !m_selectionChangedSincePress
        && m_window.List1->selectionModel()->isSelected(index))
        emptyRowNotice();
}

// Every event is passed on; the filter only notes the start of each press on the list's viewport.
bool ParamListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.List1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_selectionChangedSincePress = false;
    return QObject::eventFilter(watched, event);
}
