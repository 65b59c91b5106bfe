// A Qt label and nothing else, in a font and rendering of choice, grabbed to
// a PNG: tells a glyph stroke lost to the font (Wine's Tahoma) from one lost
// to anything the program does (docs/windows-build.md).
//
//   windows_label_probe FAMILY OUT.png [default|no-hinting|full-hinting|no-antialias]
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: windows_label_probe FAMILY OUT.png [default|no-hinting|full-hinting|no-antialias]\n");
        return 64;
    }
    const QString rendering = args.value(3, QStringLiteral("default"));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    for (const int pixels : {11, 13, 16}) {
        QFont font(args.at(1));
        font.setPixelSize(pixels);
        if (rendering == u"no-hinting")
            font.setHintingPreference(QFont::PreferNoHinting);
        else if (rendering == u"full-hinting")
            font.setHintingPreference(QFont::PreferFullHinting);
        else if (rendering == u"no-antialias")
            font.setStyleStrategy(QFont::NoAntialias);
        auto *label = new QLabel(QStringLiteral("Title Version OK [09:07:55 PM] il1| Type a School"), &window);
        label->setFont(font);
        layout->addWidget(label);
        std::printf("%d px: %s\n", pixels, qPrintable(QFontInfo(font).family()));
    }
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    QCoreApplication::processEvents();
    return window.grab().save(args.at(2)) ? 0 : 1;
}
