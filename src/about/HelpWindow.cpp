#include "about/HelpWindow.h"

#include "ui/FitText.h"
#include "about/FixedDialogLook.h"
#include "about/HelpText.h"
#include "ui/Dpi.h"
#include "ui/Twips.h"
#include "monitor/ClosingsPageAddress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent), label(new QLabel(this))
{
    setObjectName(QStringLiteral("frmUse"));
    applyFixedDialogLook(*this);

    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const qreal dpi = logicalDpi(screen);

    // Taller than the window on purpose: the window shows the top of the text.
    label->setObjectName(QStringLiteral("Label1"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(twipsRect(0, 0, 8055, 5295, dpi));
    label->setText(HelpText::text(ClosingsPageAddress()));

    setWindowTitle(HelpText::caption());
    setAccessibleName(windowTitle());
    setFixedSize(twipsSize(8025, 2070, dpi));
    // Laid out for an 8-point dialog font; the whole text should show.
    shrinkFontToFit(*this, {label}, 8, 6);
}
