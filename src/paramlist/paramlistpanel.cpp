#include "paramlist/paramlistpanel.h"

#include "ui/dialogs.h"
#include "ui/form1.h"

ParamListPanel::ParamListPanel(Form1 &window, Dialogs &dialogs, const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_dialogs(dialogs)
    , m_programFolder(programFolder)
{
}

void ParamListPanel::refreshList() {}
void ParamListPanel::loadSelectedRow() {}
void ParamListPanel::deleteSelectedRow() {}
void ParamListPanel::rewriteFileFromList() {}
void ParamListPanel::appendRowToFile() {}
void ParamListPanel::emptyRowNotice() {}
