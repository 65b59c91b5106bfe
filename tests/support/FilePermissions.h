#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <utility>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// Makes file permissions bind this thread even when the tests run as root:
// drops the capabilities that bypass them from the effective set for the
// object's lifetime and restores them afterwards. For an ordinary user it
// changes nothing, since permissions already bind.
class FilePermissionsEnforced {
public:
    FilePermissionsEnforced()
    {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0) {
            enforced = true;
            return;
        }
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        enforced = ::syscall(SYS_capset, &header, reduced) == 0;
        dropped = enforced;
#endif
    }
    ~FilePermissionsEnforced()
    {
#ifdef Q_OS_LINUX
        if (dropped)
            ::syscall(SYS_capset, &header, saved);
#endif
    }
    FilePermissionsEnforced(const FilePermissionsEnforced &) = delete;
    FilePermissionsEnforced &operator=(const FilePermissionsEnforced &) = delete;

    // False when permissions could not be made to bind: skip the test.
    bool active() const { return enforced; }

private:
    bool enforced = false;
#ifdef Q_OS_LINUX
    bool dropped = false;
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
#endif
};

// Marks a file read-only for the object's lifetime, so that the mark binds
// this process: its mode without write permission on Linux (root's bypass
// dropped, as above), its read-only attribute on Windows, which Qt sets for a
// mode without write permission.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(QString path) : path(std::move(path)), old(QFile::permissions(this->path))
    {
        marked = QFile::setPermissions(this->path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    }
    ~ReadOnlyFile() { QFile::setPermissions(path, old); }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    // False when the mark could not be made to bind: skip the test.
    bool active() const
    {
#ifdef Q_OS_WIN
        return marked;
#else
        return marked && enforced.active();
#endif
    }

private:
    const QString path;
    const QFile::Permissions old;
    bool marked = false;
#ifndef Q_OS_WIN
    FilePermissionsEnforced enforced;
#endif
};
