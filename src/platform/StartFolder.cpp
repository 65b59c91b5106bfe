#include "StartFolder.h"

#include "RunEntryCommand.h"

namespace StartFolder {

QString documentsOption() { return QStringLiteral("--documents"); }

std::optional<QString> forArguments(const QStringList &arguments,
                                    const std::function<std::optional<QString>()> &documents)
{
    if (const auto folder = RunEntryCommand::folder(arguments))
        return folder;
    if (arguments.size() == 2 && arguments.at(1) == documentsOption())
        return documents();
    return std::nullopt;
}

} // namespace StartFolder
