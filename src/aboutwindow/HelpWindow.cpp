#include "HelpWindow.h"

#include "FitText.h"
#include "FixedDialogLook.h"
#include "HelpText.h"
#include "Dpi.h"
#include "Twips.h"
#include "ClosingsPageAddress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

constexpr int ClientWidth = 8025;
constexpr int ClientHeight = 2070;
// Between the text and the window's left and right edges, in twips.
constexpr int TextMargin = 120;

} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent), label(new QLabel(this))
{
    setObjectName(QStringLiteral("frmUse"));
    applyFixedDialogLook(*this);

    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const qreal dpi = logicalDpi(screen);

    // Taller than the window on purpose: the window shows the top of the text.
    // It keeps a margin from the window's edges, as the other windows' texts do.
    label->setObjectName(QStringLiteral("Label1"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(twipsRect(TextMargin, TextMargin / 2, ClientWidth - 2 * TextMargin, 5295, dpi));
    label->setText(HelpText::text(ClosingsPageAddress()));

    setWindowTitle(HelpText::caption());
    setAccessibleName(windowTitle());
    setFixedSize(twipsSize(ClientWidth, ClientHeight, dpi));
    // Laid out for an 8-point dialog font; the whole text should show.
    shrinkFontToFit(*this, {label}, 8, 6);
}
