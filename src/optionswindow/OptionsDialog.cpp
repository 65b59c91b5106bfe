#include "OptionsDialog.h"

#include "ProgramIcon.h"
#include "Twips.h"
#include "CheckBoxState.h"
#include "CheckStateChanges.h"
#include "Dpi.h"
#include "FitText.h"
#include "OptionsModel.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFontMetrics>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr qreal SmallestPoints = 6.0;
// Between a frame's top line and the first control inside it, in twips.
constexpr int FrameInsideMargin = 45;

void fitLabel(QLabel *label)
{
    // The layout has fixed places drawn for a narrow 8-point font; where the
    // font in use is wider, a text shrinks a little rather than being cut off.
    label->setFont(fontForText(label->parentWidget()->font(), label->text(), label->size(), SmallestPoints));
}

// A box whose click follows the program's rule (dimmed counts as cleared, so
// a click checks it) and whose caption wraps inside its fixed place. The
// caption itself stays the accessible name.
class OptionCheckBox final : public QCheckBox {
public:
    OptionCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent), caption(caption)
    {
        setAccessibleName(caption);
    }

    // After the box has its place: the font in which the caption, wrapped,
    // fits it.
    QFont fittingFont() const
    {
        return fontForText(parentWidget()->font(), caption, QSize(textWidth(), height()), SmallestPoints);
    }

    // Wraps the caption in `font` to the box's width.
    void showCaptionIn(const QFont &font)
    {
        setFont(font);
        if (textWidth() > 0)
            setText(wrapped(textWidth()));
    }

protected:
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

private:
    int textWidth() const
    {
        return width() - style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
            - style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this) - 2;
    }

    QString wrapped(int textWidth) const
    {
        QTextLayout layout(caption, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(textWidth);
            lines << caption.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return lines.join(QLatin1Char('\n'));
    }

    QString caption;
};

// The two boxes sit side by side in one frame: their captions share the font
// the tighter one needs, rather than each shrinking on its own.
void fitCheckBoxes(std::initializer_list<OptionCheckBox *> boxes)
{
    QFont shared = (*boxes.begin())->fittingFont();
    for (OptionCheckBox *box : boxes) {
        const QFont needed = box->fittingFont();
        if (needed.pointSizeF() < shared.pointSizeF())
            shared = needed;
    }
    for (OptionCheckBox *box : boxes)
        box->showCaptionIn(shared);
}

// The positions inside a frame were drawn for a caption that takes less room
// than the style's: where the first control would touch the frame's top, all
// of them move down together, so that they keep their places to each other.
void keepBelowCaption(QGroupBox *frame, int margin)
{
    const QList<QWidget *> inside = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (inside.isEmpty())
        return;
    int top = inside.first()->y();
    for (const QWidget *widget : inside)
        top = std::min(top, widget->y());
    const int shift = frame->contentsRect().top() + margin - top;
    if (shift <= 0)
        return;
    for (QWidget *widget : inside)
        widget->move(widget->x(), widget->y() + shift);
}

void setTextColour(QWidget *widget, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setTextIfDifferent(QLineEdit *edit, const QString &text)
{
    // Setting the same text again would move the cursor while the user types.
    // The draft's own values are not edits to hand back to it.
    if (edit->text() != text) {
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }
}

// A plain QWidget window reads as a bare pane to a screen reader, which then
// neither announces it as a window nor reads its title; this one is a
// dialog window like the others.
QAccessibleInterface *accessibleOptionsWindow(const QString &className, QObject *object)
{
    if (className == QLatin1String("OptionsDialog") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

OptionsDialog::OptionsDialog(OptionsModel &draft, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      draft(draft)
{
    [[maybe_unused]] static const bool readAsDialog = [] {
        QAccessible::installFactory(accessibleOptionsWindow);
        return true;
    }();
    setObjectName(QStringLiteral("frmOptions"));
    setWindowIcon(ProgramIcon::icon());
    createControls();
    setUpLook();
    placeControls();
    setUpKeyboardOrder();
    connectToDraft();
    showFields();
}

void OptionsDialog::createControls()
{
    alertFrame = new QGroupBox(QStringLiteral("Alert Options"), this);
    programFrame = new QGroupBox(QStringLiteral("Program Options"), this);
    musicFrame = new QGroupBox(QStringLiteral("Song Options"), this);

    // Created in keyboard order, so the focus chain starts right even before
    // the explicit order below.
    showPopupBox = new OptionCheckBox(
        QStringLiteral("Show a popup when the status of a school has been changed"), alertFrame);
    playSongBox = new OptionCheckBox(
        QStringLiteral("Play a song when the status of a school has been changed"), alertFrame);
    songTitleLabel = new QLabel(
        QStringLiteral("The name of the song inside the frostwick folder, including the .mp3 or .wav or .wma"),
        musicFrame);
    songTitleEdit = new QLineEdit(musicFrame);
    songLengthLabel = new QLabel(
        QStringLiteral("How many seconds to play the song for, you must enter a value. (In seconds)"),
        musicFrame);
    songLengthEdit = new QLineEdit(musicFrame);
    acceptButton = new QPushButton(QStringLiteral("Close"), this);
    checkDelayLabel = new QLabel(QStringLiteral("How often to check for school status updates"), programFrame);
    checkDelayEdit = new QLineEdit(programFrame);
    secondsLabel = new QLabel(QStringLiteral("Seconds"), programFrame);

    const std::pair<QWidget *, const char *> names[] = {
        {alertFrame, "frameAlert"}, {programFrame, "frameProgram"}, {musicFrame, "FrameMusic"},
        {showPopupBox, "chkShowPopup"}, {playSongBox, "chkPlaySong"}, {acceptButton, "comAccept"},
        {songTitleLabel, "Label1"}, {songLengthLabel, "Label2"}, {checkDelayLabel, "Label3"}, {secondsLabel, "Label4"},
        {checkDelayEdit, "txtCheckingSeconds"}, {songTitleEdit, "txtSongTitle"},
        {songLengthEdit, "txtSongLength"},
    };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    for (QLabel *label : {songTitleLabel, songLengthLabel, checkDelayLabel, secondsLabel}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
    }
    // Labels that name a field give it its accessible name.
    songTitleLabel->setBuddy(songTitleEdit);
    songLengthLabel->setBuddy(songLengthEdit);
    checkDelayLabel->setBuddy(checkDelayEdit);

    acceptButton->setAutoDefault(false);
    acceptButton->setDefault(false);
}

void OptionsDialog::setUpLook()
{
    // Black window, white text on the frames, labels and boxes; the text
    // fields and the button keep the standard look. The layout was drawn for
    // an 8-point font: a larger one would not fit the fixed frames.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    const QColor white(0xFF, 0xFF, 0xFF);
    for (QWidget *widget : std::initializer_list<QWidget *>{alertFrame, musicFrame, showPopupBox, playSongBox,
                                                            songTitleLabel, songLengthLabel, checkDelayLabel, secondsLabel})
        setTextColour(widget, white);
    setTextColour(programFrame, QColor(0xE0, 0xE0, 0xE0));
}

void OptionsDialog::placeControls()
{
    const qreal dpi = logicalDpi(this);
    // Its controls sit where the layout puts them: a larger window would only
    // add empty space around them, so it cannot be resized or maximised.
    setFixedSize(twipsSize(6585, 3105, dpi));
    struct Placement {
        QWidget *widget;
        int left, top, width, height;
    };
    const Placement placements[] = {
        {alertFrame, 120, 120, 3615, 1455},
        {showPopupBox, 120, 240, 2895, 495},
        {playSongBox, 120, 840, 3255, 375},
        {acceptButton, 3840, 240, 2655, 255},
        {programFrame, 3840, 600, 2655, 975},
        {checkDelayLabel, 120, 240, 1455, 615},
        {checkDelayEdit, 1680, 240, 855, 285},
        {secondsLabel, 1680, 600, 855, 255},
        {musicFrame, 120, 1680, 6375, 1335},
        {songTitleLabel, 120, 240, 3495, 495},
        {songTitleEdit, 3600, 315, 2655, 285},
        {songLengthLabel, 120, 720, 3375, 495},
        {songLengthEdit, 3600, 800, 2655, 285},
    };
    for (const Placement &p : placements)
        p.widget->setGeometry(twipsRect(p.left, p.top, p.width, p.height, dpi));
    for (QGroupBox *frame : {alertFrame, programFrame, musicFrame})
        keepBelowCaption(frame, twipsToPixels(FrameInsideMargin, dpi));
    for (QLabel *label : {songTitleLabel, songLengthLabel, checkDelayLabel, secondsLabel})
        fitLabel(label);
    fitCheckBoxes({static_cast<OptionCheckBox *>(showPopupBox), static_cast<OptionCheckBox *>(playSongBox)});
}

void OptionsDialog::setUpKeyboardOrder()
{
    QWidget *const order[] = {showPopupBox, playSongBox, songTitleEdit, songLengthEdit, acceptButton,
                              checkDelayEdit};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    for (QWidget *widget : {static_cast<QWidget *>(alertFrame), static_cast<QWidget *>(programFrame),
                            static_cast<QWidget *>(musicFrame)})
        widget->setFocusPolicy(Qt::NoFocus);
}

void OptionsDialog::connectToDraft()
{
    connect(&draft, &OptionsModel::fieldsChanged, this, &OptionsDialog::showFields);
    connect(&draft, &OptionsModel::shownChanged, this, &OptionsDialog::followShown);

    // Every change that does not come from the draft: typed, or set by an
    // assistive tool through the accessibility interface.
    connect(checkDelayEdit, &QLineEdit::textChanged, &draft, &OptionsModel::setCheckDelayText);
    connect(songTitleEdit, &QLineEdit::textChanged, &draft, &OptionsModel::setSongTitleText);
    connect(songLengthEdit, &QLineEdit::textChanged, &draft, &OptionsModel::setSongLengthText);
    // A click, the space bar, or a screen reader's toggle action (which
    // changes a box without a click); showFields() changes them quietly.
    connectCheckStateChanges(playSongBox, this,
            [this] { draft.setPlaySongState(fromQtCheckState(playSongBox->checkState())); });
    connectCheckStateChanges(showPopupBox, this,
            [this] { draft.setShowPopupState(fromQtCheckState(showPopupBox->checkState())); });
    connect(acceptButton, &QPushButton::clicked, &draft, &OptionsModel::accept);
}

void OptionsDialog::showFields()
{
    const OptionsFields &fields = draft.fields();
    setWindowTitle(fields.caption.isEmpty() ? OptionsModel::captionText() : fields.caption);
    setTextIfDifferent(checkDelayEdit, fields.checkDelayText);
    setTextIfDifferent(songTitleEdit, fields.songTitleText);
    setTextIfDifferent(songLengthEdit, fields.songLengthText);
    const QSignalBlocker quietSong(playSongBox);
    const QSignalBlocker quietPopup(showPopupBox);
    playSongBox->setCheckState(toQtCheckState(fields.playSongState));
    showPopupBox->setCheckState(toQtCheckState(fields.showPopupState));
}

void OptionsDialog::showOptions()
{
    draft.show();
}

void OptionsDialog::followShown(bool shown)
{
    if (!shown) {
        hide();
        return;
    }
    showFields();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void OptionsDialog::closeEvent(QCloseEvent *event)
{
    draft.destroy();
    event->accept();
}
