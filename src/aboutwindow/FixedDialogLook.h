#pragma once

class QDialog;

// The look the about box and the help window share: a non-modal dialog with
// a fixed frame and only the close box, the program's icon, white on black,
// gone when closed.
void applyFixedDialogLook(QDialog &dialog);
