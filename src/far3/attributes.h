// attributes: Ctrl+A on disk files: a dialog of the type, Locked and Closed, and the type
// bytes changed in one checked write.
#pragma once

#include "dialogs.h"
#include "far3_plugin.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// The files the host's panel works on (its selection, or the current item), asked for
// through the host's PanelControl, then the dialog: the type (PRG, SEQ, USR, DEL, or for
// several files of different types each its own), Locked and Closed, each box left in its
// third state where the files differ, which keeps each file's own value. A REL file keeps
// its type. Only the type bytes change, all in one write. Whatever fails is said. Gives
// whether the image was written.
bool ChangeAttributes(TPanel& panel, const TDialogs& dialogs);

}  // namespace tolvan::far3
