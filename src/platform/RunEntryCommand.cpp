#include "RunEntryCommand.h"

namespace RunEntryCommand {

namespace {

qsizetype trailingBackslashes(const QString &path)
{
    qsizetype trailing = 0;
    while (trailing < path.size() && path.at(path.size() - 1 - trailing) == QLatin1Char('\\'))
        ++trailing;
    return trailing;
}

// Windows splits a command line by CommandLineToArgvW's rules: backslashes
// are literal unless they come before a quote, where 2n of them stand for n.
// A path holds no quotes, so only backslashes at its end need doubling ("C:\").
QString quoted(const QString &path)
{
    const qsizetype trailing = trailingBackslashes(path);
    return QLatin1Char('"') + path + QString(trailing, QLatin1Char('\\')) + QLatin1Char('"');
}

} // namespace

QString option() { return QStringLiteral("--schools-folder"); }

QString command(const QString &program, const QString &folder)
{
    if (folder.isEmpty())
        return quoted(program);
    return quoted(program) + QLatin1Char(' ') + option() + QLatin1Char(' ') + quoted(folder);
}

QString program(const QString &command)
{
    if (!command.startsWith(QLatin1Char('"')))
        return command;
    const qsizetype end = command.indexOf(QLatin1Char('"'), 1);
    return end < 0 ? command.mid(1) : command.mid(1, end - 1);
}

std::optional<QString> folder(const QString &command)
{
    const qsizetype programEnd = command.startsWith(QLatin1Char('"')) ? command.indexOf(QLatin1Char('"'), 1) : -1;
    if (programEnd < 0)
        return std::nullopt;
    const QString prefix = QLatin1Char(' ') + option() + QStringLiteral(" \"");
    const QString rest = command.mid(programEnd + 1);
    if (!rest.startsWith(prefix) || !rest.endsWith(QLatin1Char('"')) || rest.size() < prefix.size() + 2)
        return std::nullopt;
    QString found = rest.mid(prefix.size(), rest.size() - prefix.size() - 1);
    // Undoes quoted()'s doubling of the backslashes before the closing quote.
    found.chop(trailingBackslashes(found) / 2);
    return found;
}

std::optional<QString> folder(const QStringList &arguments)
{
    if (arguments.size() != 3 || arguments.at(1) != option() || arguments.at(2).isEmpty())
        return std::nullopt;
    return arguments.at(2);
}

} // namespace RunEntryCommand
