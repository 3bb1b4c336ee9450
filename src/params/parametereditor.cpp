#include "params/parametereditor.h"

#include "link/controllerlink.h"
#include "ui/dialogs.h"
#include "ui/form1.h"

ParameterEditor::ParameterEditor(Form1 &window, ControllerLink &link, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_link(link)
    , m_dialogs(dialogs)
{
}

void ParameterEditor::takeScrollValue(int) {}
void ParameterEditor::showInstantTestState() {}
void ParameterEditor::cleanNewValue(int) {}
void ParameterEditor::clearAllBoxes() {}
void ParameterEditor::readParameter(int) {}
void ParameterEditor::readAllParameters() {}
void ParameterEditor::testParameter(int) {}
void ParameterEditor::saveParameter(int) {}
void ParameterEditor::testAllParameters() {}
void ParameterEditor::saveAllParameters() {}
