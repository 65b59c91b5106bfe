#include "SystemInformationLookup.h"

#include <algorithm>

namespace SystemInformationLookup {

namespace {

// Its top bytes may be missing, since a trailing zero byte is cut off like a
// string's NUL.
qint32 littleEndianInt32(const QByteArray &bytes)
{
    quint32 value = 0;
    const qsizetype count = std::min<qsizetype>(bytes.size(), 4);
    for (qsizetype i = 0; i < count; ++i)
        value |= quint32(quint8(bytes.at(i))) << (8 * i);
    return static_cast<qint32>(value);
}

} // namespace

QString valueText(quint32 type, const QByteArray &written, quint32 reportedSize)
{
    QByteArray buffer(BufferSize, '\0');
    std::copy_n(written.constData(), std::min<qsizetype>(written.size(), BufferSize), buffer.data());
    buffer.truncate(std::min(reportedSize, BufferSize));
    if (buffer.endsWith('\0'))
        buffer.chop(1);
    switch (type) {
    case StringType: return QString::fromLocal8Bit(buffer);
    case NumberType: return QString::number(littleEndianInt32(buffer));
    default: return {};
    }
}

std::optional<QString> find(const ValueReader &read, const FileCheck &isFile, QChar separator)
{
    if (auto path = read(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH")))
        return path;
    // Older systems record only the folder of the shared tools.
    if (auto folder = read(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"))) {
        const QString program = *folder + separator + QStringLiteral("MSINFO32.EXE");
        if (isFile(program))
            return program;
    }
    return std::nullopt;
}

} // namespace SystemInformationLookup
