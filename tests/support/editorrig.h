#pragma once

#include "link/controllerlink.h"
#include "params/parametereditor.h"
#include "sim/boardmodel.h"
#include "support/fakedevice.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"

// A window with the parameter editor wired to it, over a fake device that a
// test can answer with the board model or by script.
struct EditorRig
{
    BoardModel board;
    FakeDevice device;
    ScriptedDialogs dialogs;
    Form1 window;
    ControllerLink link{device};
    ParameterEditor editor{window, link, dialogs};
};
