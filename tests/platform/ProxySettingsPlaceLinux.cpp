#include "ProxySettingsPlace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The proxy's address with the credentials in it, as both places name it.
QString proxyUrl(const ProxySettings &s)
{
    return QStringLiteral("http://%1:%2@%3").arg(s.user, s.password, s.proxyHostAndPort);
}

// http_proxy and no_proxy, as a shell profile or a login script sets them.
class EnvironmentPlace final : public ProxySettingsPlace {
public:
    bool carriesCredentials() const override { return true; }

    QString use(const ProxySettings &settings, LoopbackHttpServer &) override
    {
        // Both spellings go, along with variables not set below, so that an inherited value can
        // neither name another proxy nor exempt more hosts.
        for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "no_proxy", "NO_PROXY", "all_proxy"})
            qunsetenv(name);
        qputenv("http_proxy", proxyUrl(settings).toUtf8());
        // Hosts "a.test" and "b.test" become "a.test,b.test".
        qputenv("no_proxy", settings.bypass.join(QLatin1Char(',')).toUtf8());
        return {};
    }

    void restore() override
    {
        qunsetenv("http_proxy");
        qunsetenv("no_proxy");
    }
};

// GNOME's proxy settings (org.gnome.system.proxy), written with the gsettings
// tool into a private settings file, in a session that names itself GNOME as
// a real GNOME session does. libproxy reads them through its GNOME
// configuration module (0.4: a plugin of its own; 0.5: built into its
// backend library).
class GnomeSettingsPlace final : public ProxySettingsPlace {
public:
    QString unavailableReason() const override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
            return QStringLiteral("the gsettings tool is not installed (Debian package libglib2.0-bin)");
        QProcess schemas;
        schemas.start(QStringLiteral("gsettings"), {QStringLiteral("list-schemas")});
        if (!schemas.waitForFinished(10000) || !schemas.readAllStandardOutput().contains("org.gnome.system.proxy\n"))
            return QStringLiteral("GNOME's proxy settings schema is not installed (Debian package gsettings-desktop-schemas)");
        if (!hasLibproxyGnomeModule())
            return QStringLiteral("libproxy's GNOME module is not installed (Debian 12: package "
                                  "libproxy1-plugin-gsettings; Debian 13: libproxy1v5)");
        return {};
    }

    bool carriesCredentials() const override { return true; }

    QString use(const ProxySettings &settings, LoopbackHttpServer &) override
    {
        if (!configHome.isValid())
            return QStringLiteral("no temporary folder for the settings");
        // Both names a GNOME session gives itself: libproxy 0.4 goes by
        // DESKTOP_SESSION, 0.5 by XDG_CURRENT_DESKTOP. Then the settings
        // file gsettings and libproxy share.
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        qputenv("DESKTOP_SESSION", "gnome");
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
        for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "no_proxy", "NO_PROXY", "all_proxy"})
            qunsetenv(name);

        const auto [host, port] = splitHostAndPort(settings.proxyHostAndPort);
        QStringList quotedBypass;
        for (const QString &h : settings.bypass)
            quotedBypass << QLatin1Char('\'') + h + QLatin1Char('\'');
        const QList<QStringList> writes = {
            {"org.gnome.system.proxy.http", "host", host},
            {"org.gnome.system.proxy.http", "port", port},
            {"org.gnome.system.proxy.http", "use-authentication", "true"},
            {"org.gnome.system.proxy.http", "authentication-user", settings.user},
            {"org.gnome.system.proxy.http", "authentication-password", settings.password},
            {"org.gnome.system.proxy", "ignore-hosts", QLatin1Char('[') + quotedBypass.join(QLatin1Char(',')) + QLatin1Char(']')},
            {"org.gnome.system.proxy", "mode", "manual"},
        };
        for (const QStringList &write : writes) {
            QProcess gsettings;
            gsettings.start(QStringLiteral("gsettings"), QStringList{QStringLiteral("set")} + write);
            if (!gsettings.waitForFinished(10000) || gsettings.exitCode() != 0)
                return QStringLiteral("gsettings set %1 failed: %2").arg(write.join(QLatin1Char(' ')),
                                                                       QString::fromLocal8Bit(gsettings.readAllStandardError()));
        }
        return {};
    }

    // The settings lived in the private folder, which goes with this object.
    void restore() override {}

private:
    // Splits at the last colon: "proxy:8080" gives "proxy" and "8080". Text without a colon comes
    // back whole in both halves.
    static std::pair<QString, QString> splitHostAndPort(const QString &hostAndPort)
    {
        const qsizetype colon = hostAndPort.lastIndexOf(QLatin1Char(':'));
        return {hostAndPort.left(colon), hostAndPort.mid(colon + 1)};
    }

    static bool hasLibproxyGnomeModule()
    {
        // libproxy 0.4: <libdir>/libproxy/<version>/modules/config_gnome3.so;
        // 0.5: <libdir>/libproxy/libpxbackend-1.0.so, which reads GNOME's
        // settings itself. The library folder is named for the
        // architecture on Debian.
        QStringList libproxyFolders = {QStringLiteral("/usr/lib/libproxy")};
        for (const QString &arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            libproxyFolders << QStringLiteral("/usr/lib/%1/libproxy").arg(arch);
        for (const QString &folder : libproxyFolders) {
            if (QFile::exists(folder + QStringLiteral("/libpxbackend-1.0.so")))
                return true;
            for (const QString &version : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (QFile::exists(QStringLiteral("%1/%2/modules/config_gnome3.so").arg(folder, version)))
                    return true;
        }
        return false;
    }

    // Created with this object and deleted with it, so the object has to live for as long as the
    // settings are to be read.
    QTemporaryDir configHome;
};

} // namespace

std::unique_ptr<ProxySettingsPlace> ProxySettingsPlace::named(const QString &name)
{
    // An empty name means the environment; GNOME's settings have to be asked for by name. An
    // unknown name gives null, which the caller must check before use.
    if (name.isEmpty() || name == QLatin1String("environment"))
        return std::make_unique<EnvironmentPlace>();
    if (name == QLatin1String("gnome-settings"))
        return std::make_unique<GnomeSettingsPlace>();
    return nullptr;
}
