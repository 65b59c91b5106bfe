// Every window of the real program, shown on a real display at the scale the
// test is run with (CTest runs it at 1x and at 2x: Qt's scale factor, a
// 192-dpi X server, a Wayland output of scale 2): no text is cut off by its
// widget or by the window, the window icon has sizes for a sharp picture at
// that scale, and on Wayland the fixed-size dialogs keep their size and have
// their owner as transient parent, so the compositor places them.
//
// FROSTWICK_EXPECT_PLATFORM and FROSTWICK_EXPECT_SCALE say what the run is
// meant to be on, so a run that silently fell back to another platform or
// scale fails instead of passing.

#include "ComponentTest.h"
#include "FakePageSource.h"
#include "ProgramRun.h"

#include "MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QWindow>

namespace {

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The part of `widget` that shows on its window: its own rectangle cut by
// every parent up to the window, in the widget's coordinates.
QRect visiblePart(const QWidget &widget)
{
    QRect visible = widget.rect();
    for (const QWidget *w = &widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        const QPoint offset = widget.mapTo(parent, QPoint(0, 0));
        visible &= parent->rect().translated(-offset);
    }
    return visible;
}

QString describe(const QWidget &widget, const QString &text)
{
    return QStringLiteral("%1 \"%2\" in \"%3\"").arg(widget.objectName(), text, widget.window()->windowTitle());
}

// The room the widget's style gives its text, and the text's size there.
struct TextRoom {
    QRect room;
    QSize needed;
    QString text;
};

TextRoom roomOf(const QWidget &widget)
{
    const QFontMetrics metrics(widget.font());
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        const QRect room = label->contentsRect();
        const QSize needed = label->wordWrap()
                                 ? QSize(room.width(), label->heightForWidth(label->width()) - (label->height() - room.height()))
                                 : metrics.size(Qt::TextShowMnemonic, label->text());
        return {room, needed, label->text()};
    }
    if (const auto *box = qobject_cast<const QCheckBox *>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        return {room, metrics.size(Qt::TextShowMnemonic, box->text()), box->text()};
    }
    if (const auto *button = qobject_cast<const QPushButton *>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return {room, metrics.size(Qt::TextShowMnemonic, button->text()), button->text()};
    }
    if (const auto *frame = qobject_cast<const QGroupBox *>(&widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = frame->alignment();
        const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        return {QRect(title.topLeft(), QSize(frame->width() - title.left(), title.height())),
                metrics.size(Qt::TextShowMnemonic, frame->title()), frame->title()};
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget)) {
        // Field texts scroll sideways, so only their height must fit.
        return {edit->contentsRect(), QSize(0, metrics.height()), edit->text()};
    }
    return {};
}

// Every text widget of `window`: its text fits the room its style gives it,
// and that room lies inside the parts of the window that show.
void checkTextsFit(QWidget &window)
{
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(&window))
            continue;
        const TextRoom text = roomOf(*widget);
        if (text.text.isEmpty())
            continue;
        ++checked;
        const QRect needed(text.room.topLeft(), text.needed);
        const QString what = describe(*widget, withoutMnemonic(text.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        QVERIFY2(needed.width() <= text.room.width() && needed.height() <= text.room.height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                .arg(what)
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(text.room.width())
                                .arg(text.room.height())));
        const QRect shown = visiblePart(*widget);
        QVERIFY2(shown.contains(needed.adjusted(0, 0, -1, -1).normalized()) || needed.isEmpty(),
                 qPrintable(QStringLiteral("%1 is cut by its frame or window: its text needs (%2,%3 %4x%5), "
                                           "(%6,%7 %8x%9) shows")
                                .arg(what)
                                .arg(needed.x())
                                .arg(needed.y())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())));
    }
    QVERIFY2(checked > 0, qPrintable(window.windowTitle()));
}

// Sharp at this scale: the icon holds a picture at least as large in device
// pixels as the largest place it is drawn (a 32-point title-bar or tray
// icon), and does not have to scale up a smaller one.
void checkIconSharp(const QWidget &window)
{
    const QIcon icon = window.windowIcon();
    const qreal scale = window.devicePixelRatioF();
    const QSize wanted = QSize(32, 32) * scale;
    QSize largest;
    for (const QSize &size : icon.availableSizes())
        largest = largest.expandedTo(size);
    QVERIFY2(largest.width() >= wanted.width(),
             qPrintable(QStringLiteral("the icon of \"%1\" is at most %2 px wide, %3 are drawn")
                            .arg(window.windowTitle())
                            .arg(largest.width())
                            .arg(wanted.width())));
    // In the order a desktop asks (menu, title bar, tray): an earlier, smaller
    // request must not change what a later one gets.
    for (const int points : {16, 24, 32}) {
        const QPixmap drawn = icon.pixmap(QSize(points, points), scale);
        QCOMPARE(drawn.deviceIndependentSize().toSize(), QSize(points, points));
        QCOMPARE(drawn.size(), QSize(points, points) * scale);
    }
}

QAction *menuAction(QMenuBar *bar, const QString &text)
{
    for (QAction *action : bar->findChildren<QAction *>()) {
        if (withoutMnemonic(action->text()) == text)
            return action;
    }
    return nullptr;
}

QWidget *topLevelTitled(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title)
            return widget;
    }
    return nullptr;
}

struct Run : ProgramRun {
    FakePageSource *pages = nullptr;

    void make()
    {
        auto p = std::make_unique<FakePageSource>();
        pages = p.get();
        ProgramRun::make(std::move(p));
    }
};

} // namespace

class TextFitsTest : public ComponentTest {
    Q_OBJECT
public:
    explicit TextFitsTest(QString missingDisplay) : missingDisplay(std::move(missingDisplay)) {}

private slots:
    void initTestCase();
    void windows_data();
    void windows();
    void messageBox();

private:
    QWidget *open(const QString &menuItem, const QString &title);
    void checkWindow(QWidget &window, bool fixedSize, bool owned);

    QString missingDisplay;
    Run run;
    MainWindow *main = nullptr;
};

void TextFitsTest::initTestCase()
{
    FROSTWICK_REQUIRE_COMPONENT(missingDisplay.isEmpty(), missingDisplay);
    const QString platform = qEnvironmentVariable("FROSTWICK_EXPECT_PLATFORM");
    if (!platform.isEmpty())
        QCOMPARE(QGuiApplication::platformName(), platform);
    run.make();
    run.pages->page = QStringLiteral("<html></html>");
    main = &run.program->window();
    QVERIFY(run.program->start());
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    bool ok = false;
    const qreal scale = qEnvironmentVariable("FROSTWICK_EXPECT_SCALE").toDouble(&ok);
    if (ok)
        QCOMPARE(main->devicePixelRatioF(), scale);
    qInfo("platform %s, device pixel ratio %g, logical dpi %g", qPrintable(QGuiApplication::platformName()),
          main->devicePixelRatioF(), qreal(main->logicalDpiX()));
}

QWidget *TextFitsTest::open(const QString &menuItem, const QString &title)
{
    QAction *action = menuAction(main->menuBar(), menuItem);
    if (!action)
        return nullptr;
    action->trigger();
    QWidget *window = nullptr;
    if (!QTest::qWaitFor([&] { return (window = topLevelTitled(title)) != nullptr; }, 5000))
        return nullptr;
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

void TextFitsTest::checkWindow(QWidget &window, bool fixedSize, bool owned)
{
    checkTextsFit(window);
    checkIconSharp(window);
    if (fixedSize) {
        // The compositor or window manager must not have resized it.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.size(), window.minimumSize());
        QCOMPARE(window.windowHandle()->size(), window.minimumSize());
    }
    if (owned) {
        // Where the program may not place its windows (Wayland), the
        // transient parent is what lets the compositor place a dialog over
        // the window it belongs to.
        QVERIFY(window.windowHandle()->transientParent());
        QCOMPARE(window.windowHandle()->transientParent(), main->windowHandle());
    }
}

void TextFitsTest::windows_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("fixedSize");
    QTest::addColumn<bool>("owned");
    QTest::newRow("main window") << QString() << QStringLiteral("Frostwick v1.0.5 by Quennick") << false << false;
    QTest::newRow("options") << QStringLiteral("Options") << QStringLiteral("Frostwick Program Options") << false
                             << false;
    QTest::newRow("about") << QStringLiteral("About") << QStringLiteral("About Frostwick") << true << true;
    QTest::newRow("help") << QStringLiteral("Using the Program") << QStringLiteral("How to use the Frostwick") << true
                          << true;
}

void TextFitsTest::windows()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, title);
    QFETCH(bool, fixedSize);
    QFETCH(bool, owned);
    QWidget *window = menuItem.isEmpty() ? main : open(menuItem, title);
    QVERIFY2(window, qPrintable(title));
    checkWindow(*window, fixedSize, owned);
    if (window != main)
        window->close();
}

void TextFitsTest::messageBox()
{
    QWidget *options = open(QStringLiteral("Options"), QStringLiteral("Frostwick Program Options"));
    QVERIFY(options);
    auto *delay = options->findChild<QLineEdit *>(QStringLiteral("txtCheckingSeconds"));
    auto *close = options->findChild<QPushButton *>(QStringLiteral("comAccept"));
    QVERIFY(delay && close);
    delay->setText(QStringLiteral("9"));

    bool looked = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *box = nullptr;
        if (!QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr; }, 5000)
            || !QTest::qWaitForWindowExposed(box)) {
            return;
        }
        [&] {
            QCOMPARE(box->windowTitle(), QStringLiteral("Error - Invalid Input"));
            checkTextsFit(*box);
            QVERIFY(box->windowHandle()->transientParent());
        }();
        looked = true;
        static_cast<QMessageBox *>(box)->accept();
    });
    close->click();
    QVERIFY2(looked, "no message box to look at");
    delay->setText(QStringLiteral("60"));
    options->close();
}

int main(int argc, char **argv)
{
    // A display of the kind the run asks for, or the reason there is none.
    QString missingDisplay;
    const QByteArray platform = qgetenv("FROSTWICK_EXPECT_PLATFORM");
    if (platform == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
        missingDisplay = QStringLiteral("no X server: run under tests/support/desktop-session (scripts/test does)");
    else if (platform == "wayland" && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        missingDisplay = QStringLiteral("no Wayland compositor: run under tests/looks/display_servers.py weston");
    if (!missingDisplay.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TextFitsTest test(missingDisplay);
    return test.exitCode(QTest::qExec(&test, argc, argv));
}

#include "tst_text_fits.moc"
