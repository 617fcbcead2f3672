// The end of a batch with "Shutdown PC" checked: the countdown dialog, then
// the shutdown or, when the user cancels, the box unchecked.
#pragma once

#include "platform/controls.h"
#include "platform/desktop.h"
#include "system/shutdown_dialog.h"

namespace kelvo {

// Shows the countdown dialog modally with 60 seconds on the clock. True when
// it closed with OK (the button, or the count ran out).
bool OfferShutdown(TfmShutDown& dialog, Desktop& desktop);

// With shutDownBox checked: offers the shutdown; on OK the computer is asked
// to power off and the main window closes, whatever the request achieved;
// otherwise the box is unchecked, so the next batch does not ask again.
void ShutdownAfterBatch(CheckBox& shutDownBox, TfmShutDown& dialog, Desktop& desktop);

}  // namespace kelvo
