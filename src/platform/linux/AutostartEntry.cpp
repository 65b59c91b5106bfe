/*
 * Writes, reads and removes the desktop entry file that starts the program at login. Writing puts
 * the program path through two layers, Exec quoting first and string escapes second; reading
 * undoes them in the opposite order, so a path comes back as it went in. The two directions must
 * be changed together. The object holds only the file's path and goes to the disk on each call.
 */
#include "AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

// Inside a quoted Exec argument these four must be preceded by a backslash.
bool needsQuoteEscape(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
        || c == QLatin1Char('\\');
}

// The escapes every string value of a desktop entry file uses; applied after
// the Exec quoting, so a literal backslash in the path ends up as four. A
// leading space is written as \s, since readers drop the spaces after '='.
QString escapeStringValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        // Only the first character can find `out` empty. A second leading space is kept as it is,
        // because the \s before it already shields it from readers.
        if (out.isEmpty() && c == QLatin1Char(' ')) {
            out += QLatin1String("\\s");
            continue;
        }
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Undoes escapeStringValue() in one pass, so an escaped backslash followed by n stays a backslash
// and an n instead of becoming a line break.
QString unescapeStringValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += c; out += next;   // not a string escape: kept for the Exec rules
        }
    }
    return out;
}

// The first argument of an (already string-unescaped) Exec value.
QString firstExecArgument(const QString &exec)
{
    qsizetype i = 0;
    while (i < exec.size() && exec.at(i) == QLatin1Char(' '))
        ++i;
    QString arg;
    // In a quoted argument a backslash yields the character after it, and spaces belong to the
    // argument. Without a closing quote the rest of the value is taken.
    if (i < exec.size() && exec.at(i) == QLatin1Char('"')) {
        for (++i; i < exec.size() && exec.at(i) != QLatin1Char('"'); ++i) {
            if (exec.at(i) == QLatin1Char('\\') && i + 1 < exec.size())
                ++i;
            arg += exec.at(i);
        }
    } else {
        // An unquoted argument ends at the first space, and backslashes in it are kept.
        while (i < exec.size() && exec.at(i) != QLatin1Char(' '))
            arg += exec.at(i++);
    }
    return arg.replace(QLatin1String("%%"), QLatin1String("%"));
}

// The raw value of `key` in the [Desktop Entry] group, spaces after '=' dropped.
std::optional<QString> mainGroupValue(const QString &entryText, const QString &key)
{
    // Other groups, such as those for desktop actions, can have an Exec key of their own, so lines
    // count only under the main header.
    bool inMainGroup = false;
    const QStringList lines = entryText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The key must match in full, so a commented-out "#Exec" is passed over. The first match
        // wins, and only the first '=' splits the line: "Exec = a=b" gives "a=b".
        if (eq < 0 || line.left(eq).trimmed() != key)
            continue;
        QString value = line.mid(eq + 1);
        while (value.startsWith(QLatin1Char(' ')))
            value.remove(0, 1);
        return value;
    }
    return std::nullopt;
}

} // namespace

AutostartEntry::AutostartEntry(QString filePath) : path(std::move(filePath)) {}

// For /opt/a$b the quoting gives "/opt/a\$b", and the string escapes then double the backslash:
// "/opt/a\\$b". A percent sign is doubled, so 50% is written as 50%%.
QString AutostartEntry::execArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (needsQuoteEscape(c))
            quoted += QLatin1Char('\\');
        quoted += c;
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');   // a lone % would start a field code
    }
    quoted += QLatin1Char('"');
    return escapeStringValue(quoted);
}

QString AutostartEntry::desktopEntryText(const QString &programPath, const QString &workingFolder)
{
    QString text = QStringLiteral(
                       "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Frostwick\n"
                       "Comment=Watches the school-closings page for the schools you name\n"
                       "Exec=%1\n")
                       .arg(execArgument(programPath));
    // The folder is filled into a template of its own, so a %1 within the program path already in
    // `text` is not taken for a place marker.
    if (!workingFolder.isEmpty())
        text += QStringLiteral("Path=%1\n").arg(escapeStringValue(workingFolder));
    text += QStringLiteral("Icon=frostwick\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n");
    return text;
}

// Nullopt means there is no Exec line; an empty Exec value gives an empty string instead.
std::optional<QString> AutostartEntry::programPathFromEntry(const QString &entryText)
{
    const std::optional<QString> exec = mainGroupValue(entryText, QStringLiteral("Exec"));
    if (!exec)
        return std::nullopt;
    return firstExecArgument(unescapeStringValue(*exec));
}

std::optional<QString> AutostartEntry::workingFolderFromEntry(const QString &entryText)
{
    const std::optional<QString> path = mainGroupValue(entryText, QStringLiteral("Path"));
    if (!path)
        return std::nullopt;
    return unescapeStringValue(*path);
}

bool AutostartEntry::write(const QString &programPath, const QString &workingFolder) const
{
    // The autostart folder may not exist yet, and opening a file doesn't create it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves an earlier entry untouched and makes commit() return false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(desktopEntryText(programPath, workingFolder).toUtf8());
    return file.commit();
}

std::optional<QString> AutostartEntry::text() const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An autostart entry is a few hundred bytes; anything far larger is not ours.
    return QString::fromUtf8(file.read(64 * 1024));
}

// Nullopt covers both a file that can't be opened and one without an Exec line.
std::optional<QString> AutostartEntry::read() const
{
    const std::optional<QString> entry = text();
    return entry ? programPathFromEntry(*entry) : std::nullopt;
}

std::optional<QString> AutostartEntry::readWorkingFolder() const
{
    const std::optional<QString> entry = text();
    return entry ? workingFolderFromEntry(*entry) : std::nullopt;
}

bool AutostartEntry::remove() const
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link itself is checked too
    // and gets removed. Having nothing to remove counts as success.
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}
