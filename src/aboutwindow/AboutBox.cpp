/*
 * Lays out the about box from fixed measurements in twips and paints its separator by hand. Every
 * constructor ends in build(), which settles the dpi that twips() uses for the window and its
 * children and that paintEvent() uses again at each repaint. The System Info button goes through
 * the starter, which works with a launcher the box owns or with one lent by the caller.
 */
#include "AboutBox.h"

#include "FixedDialogLook.h"
#include "ProgramVersion.h"
#include "FitText.h"

#include "Dpi.h"
#include "Twips.h"
#include "ProgramLauncher.h"
#include "SystemInformation.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int ClientWidth = 5790;
constexpr int ClientHeight = 3810;
// Where the top-left corner of the inside area goes, from the screen's corner.
constexpr int ScreenLeft = 2340;
constexpr int ScreenTop = 1935;

const QColor SeparatorGrey(0x80, 0x80, 0x80);

} // namespace

QString AboutBox::disclaimerText()
{
    return QStringLiteral("Copyright (c) The Brindlecove. This program is free to use. The closings it shows "
                          "belong to the station that publishes them.");
}

AboutBox::AboutBox(Messages &messages, QWidget *parent)
    : AboutBox(std::make_unique<DetachedProgramLauncher>(), messages, parent)
{
}

// The member order matters: ownLauncher is declared before starter, so it is already set when
// *ownLauncher is bound here, and it is destroyed after the starter that refers to it.
AboutBox::AboutBox(std::unique_ptr<ProgramLauncher> launcher, Messages &messages, QWidget *parent)
    : QDialog(parent), ownLauncher(std::move(launcher)), starter(systemInformationTool, *ownLauncher, messages)
{
    build();
}

// ownLauncher stays null on this path. The starter keeps plain references, so the caller's
// launcher and messages must outlive the box.
AboutBox::AboutBox(SystemInfoStarter::ToolFinder findTool, ProgramLauncher &launcher, Messages &messages,
                   QWidget *parent)
    : QDialog(parent), starter(std::move(findTool), launcher, messages)
{
    build();
}

// Defined here because the unique_ptr needs the complete ProgramLauncher type to delete it, and
// the header only declares that class.
AboutBox::~AboutBox() = default;

void AboutBox::build()
{
    setObjectName(QStringLiteral("frmAbout"));
    applyFixedDialogLook(*this);
    setWindowTitle(QStringLiteral("About Frostwick"));
    setAccessibleName(windowTitle());

    // Has to come before the first addButton() or addLabel(): dpi has no initial value, and both
    // read it through twips().
    dpi = logicalDpi(targetScreen());

    QPushButton *ok = addButton("cmdOK", QStringLiteral("OK"), 4245, 2625, 1260, 345);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton *sysInfo = addButton("cmdSysInfo", QStringLiteral("&System Info..."), 4260, 3075, 1245, 345);
    connect(sysInfo, &QPushButton::clicked, this, [this] { starter.startSysInfo(); });

    QList<QLabel *> labels;
    labels << addLabel("lblTitle", QStringLiteral("Title: Frostwick by Quennick"), 240, 240, 3885, 480);
    labels << addLabel("lblVersion", QStringLiteral("Version: " FROSTWICK_VERSION), 240, 780, 3885, 225);
    labels << addLabel("lblDescription",
             QStringLiteral("Description: This program dynamically monitors many schools via a local news website. "
                            "It dynamically downloads the information from the servers, than organizes it into a "
                            "fashion and presents it to the user. The program is smart in that it alerts the user "
                            "to new updates, changes in the status of a school and more!"),
             240, 1125, 3885, 1170);
    labels << addLabel("lblDisclaimer", disclaimerText(), 255, 2625, 3870, 1065);

    // The offset counts from the target screen's own corner. At 96 dpi 2340 twips are 156 pixels,
    // so on a screen that begins at x = 1920 the inside area starts at 2076.
    const QRect client = twips(ScreenLeft, ScreenTop, ClientWidth, ClientHeight)
                             .translated(targetScreen()->geometry().topLeft());
    setFixedSize(client.size());
    setGeometry(client);
    // Laid out for an 8-point dialog font.
    shrinkFontToFit(*this, labels, 8, 6);
    ok->setFocus();
}

QLabel *AboutBox::addLabel(const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(twips(left, top, width, height));
    return label;
}

QPushButton *AboutBox::addButton(const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    // Assistive tools get the caption without its mnemonic mark, so "&System Info..." is announced
    // as "System Info...".
    button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    button->setGeometry(twips(left, top, width, height));
    return button;
}

QRect AboutBox::twips(int left, int top, int width, int height) const
{
    return twipsRect(left, top, width, height, dpi);
}

// The owner's screen comes first, so the box opens on the screen its owner is on; the primary
// screen serves a box without an owner.
QScreen *AboutBox::targetScreen() const
{
    if (QWidget *owner = parentWidget(); owner && owner->screen())
        return owner->screen();
    return QGuiApplication::primaryScreen();
}

void AboutBox::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The etched separator: a grey line with a two-pixel white one beneath.
    QPainter painter(this);
    // Both lines share this right end, and each width is the distance to it. At 96 dpi the grey
    // line starts at x = 6 in row 163, the white one at x = 7 in rows 164 and 165.
    const int right = twipsToPixels(5654, dpi);
    const int greyLeft = twipsToPixels(90, dpi);
    const int whiteLeft = twipsToPixels(105, dpi);
    painter.fillRect(QRect(greyLeft, twipsToPixels(2445, dpi), right - greyLeft, 1), SeparatorGrey);
    painter.fillRect(QRect(whiteLeft, twipsToPixels(2460, dpi), right - whiteLeft, 2), Qt::white);
}
