/*
 * Sets the frame, icon and colours of a dialog that must be created with new, since closing it
 * deletes it.
 */
#include "FixedDialogLook.h"

#include "ProgramIcon.h"

#include <QDialog>
#include <QPalette>

void applyFixedDialogLook(QDialog &dialog)
{
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    dialog.setModal(false);
    // Call this before the dialog is shown, because setWindowFlags() hides a visible window.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowIcon(ProgramIcon::icon());

    QPalette colours = dialog.palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    dialog.setPalette(colours);
    dialog.setAutoFillBackground(true);
}
