#include "ActivityLog.h"

#include "LogTimestamp.h"
#include "Clock.h"

#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextCursor>

ActivityLog::ActivityLog(const Clock &clock, QWidget *parent)
    : QTextEdit(parent), clock(clock)
{
    setReadOnly(true);
    // Read-only, yet a keyboard or screen-reader user can still move through
    // the text and copy from it.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Keyboard selection keeps a text cursor, but a blinking caret in a log
    // nobody types into only suggests that one could.
    setCursorWidth(0);
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    setAccessibleName(tr("Activity log"));
    // Nothing is ever undone here, and the program runs all day.
    setUndoRedoEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    QFont font(QStringLiteral("Tahoma"), 9, QFont::Normal, false);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
}

QColor ActivityLog::colourOf(LogColour colour)
{
    switch (colour) {
    case LogColour::Green: return QColor(0x00, 0xFF, 0x00);
    case LogColour::Yellow: return QColor(0xFF, 0xFF, 0x00);
    case LogColour::Red: return QColor(0xFF, 0x00, 0x00);
    case LogColour::White: break;
    }
    return QColor(0xFF, 0xFF, 0xFF);
}

void ActivityLog::logEntry(const LogSegments &segments)
{
    const QLocale system = QLocale::system();
    // One edit of the document per entry: it is laid out, and the view
    // scrolled, once for the whole line rather than once per piece.
    QTextCursor cursor = endCursor();
    cursor.beginEditBlock();
    insertPiece(cursor, logTimestamp(clock.currentTime(), system.amText(), system.pmText()), LogColour::White);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const bool last = i == segments.size() - 1;
        insertPiece(cursor, last ? segments[i].text + QStringLiteral("\r\n") : segments[i].text, segments[i].colour);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

QTextCursor ActivityLog::endCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

void ActivityLog::insertPiece(QTextCursor &cursor, const QString &text, LogColour colour)
{
    QTextCharFormat format;
    format.setForeground(colourOf(colour));

    // QTextCursor makes one paragraph break of a CR LF, and of a lone CR or
    // LF, just as the length count assumes.
    cursor.insertText(text, format);

    // The size test runs after every insertion, so the pieces of an entry
    // that follow the one crossing the limit begin the fresh log.
    if (length.addInsertion(text)) {
        cursor.endEditBlock();
        clear();
        cursor = endCursor();
        cursor.beginEditBlock();
    }
}
