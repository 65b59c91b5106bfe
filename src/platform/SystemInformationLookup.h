#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Where Windows records its System Information tool, and how those records
// are read. Plain rules, built on every platform so they are tested
// everywhere; the Windows tool lookup reads the machine's values with them.
namespace SystemInformationLookup {

// The machine-wide values are read into a buffer of this size, as the
// program always has, with read rights only (KEY_READ): asking for more, as
// the program once did, is refused to a standard user under
// HKEY_LOCAL_MACHINE, and the tool was then never found.
constexpr quint32 BufferSize = 1024;
constexpr quint32 AccessMask = 0x20019;
constexpr quint32 StringType = 1;   // a string
constexpr quint32 NumberType = 4;   // a 32-bit number, least significant byte first

// The text of a value read into the buffer: `written` is what the buffer
// holds, `reportedSize` what the read said it holds (never trusted beyond the
// buffer). A string is its 8-bit text without one terminating NUL, a number
// its signed decimal. A value of another type was read, but gives no text:
// the empty text.
QString valueText(quint32 type, const QByteArray &written, quint32 reportedSize);

// Reads one machine-wide value; nothing when the key or value cannot be read.
using ValueReader = std::function<std::optional<QString>(const QString &key, const QString &valueName)>;
using FileCheck = std::function<bool(const QString &path)>;

// The tool's own recorded path ("SOFTWARE\Microsoft\Shared Tools\MSINFO",
// value PATH) as it stands; failing that, MSINFO32.EXE in the shared tools'
// folder ("SOFTWARE\Microsoft\Shared Tools Location", value MSINFO) when it is
// there; else nothing.
std::optional<QString> find(const ValueReader &read, const FileCheck &isFile, QChar separator);

} // namespace SystemInformationLookup
