#include "ProxySettingsPlace.h"

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>

#include <windows.h>

#include <optional>

namespace {

const wchar_t kInternetSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const wchar_t kConnections[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";

// One value under HKEY_CURRENT_USER, kept as it was so it can be put back.
class SavedValue {
public:
    SavedValue(const wchar_t *key, const wchar_t *name) : key(key), name(name)
    {
        HKEY k;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
            return;
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(k, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            QByteArray data(qsizetype(size), '\0');
            if (RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size) == ERROR_SUCCESS)
                before = std::make_pair(type, data.left(qsizetype(size)));
        }
        RegCloseKey(k);
    }

    bool write(DWORD type, const QByteArray &data) const { return set(type, data); }
    bool write(const QString &text) const
    {
        const std::wstring w = text.toStdWString();
        return set(REG_SZ, QByteArray(reinterpret_cast<const char *>(w.c_str()), qsizetype((w.size() + 1) * sizeof(wchar_t))));
    }
    bool write(DWORD number) const { return set(REG_DWORD, QByteArray(reinterpret_cast<const char *>(&number), sizeof number)); }

    void restore() const
    {
        if (before) {
            set(before->first, before->second);
            return;
        }
        HKEY k;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
            RegDeleteValueW(k, name);
            RegCloseKey(k);
        }
    }

private:
    bool set(DWORD type, const QByteArray &data) const
    {
        HKEY k;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS)
            return false;
        const bool ok = RegSetValueExW(k, name, 0, type, reinterpret_cast<const BYTE *>(data.constData()), DWORD(data.size())) == ERROR_SUCCESS;
        RegCloseKey(k);
        return ok;
    }

    const wchar_t *key;
    const wchar_t *name;
    std::optional<std::pair<DWORD, QByteArray>> before;
};

// The layout Internet Options keeps beside the plain values, in
// Connections\DefaultConnectionSettings: a version, a change counter, the
// kind of set-up, then the proxy, the bypass list and the script's address,
// each as a length and its bytes, then room for the detection's results.
// WinHTTP reads its view of Internet Options from this value: Wine 8's reads
// nothing else, so the plain values alone leave it without a proxy.
QByteArray connectionSettings(DWORD flags, const QByteArray &proxy, const QByteArray &bypass, const QByteArray &script)
{
    const auto dword = [](DWORD v) { return QByteArray(reinterpret_cast<const char *>(&v), sizeof v); };
    QByteArray out = dword(0x46) + dword(1) + dword(flags);
    for (const QByteArray &text : {proxy, bypass, script})
        out += dword(DWORD(text.size())) + text;
    return out + QByteArray(32, '\0');
}

constexpr DWORD kDirect = 0x1, kUsesProxy = 0x2, kUsesScript = 0x4;

// What Internet Options writes for its settings, through the registry's own
// calls into this user's registry (the test prefix's, under Wine).
class InternetOptionsWrites {
public:
    QString write(DWORD flags, const QString &proxy, const QString &bypass, const QString &script)
    {
        bool ok = enable.write(DWORD((flags & kUsesProxy) ? 1 : 0));
        ok = ok && (proxy.isEmpty() || server.write(proxy));
        ok = ok && (bypass.isEmpty() || override_.write(bypass));
        ok = ok && (script.isEmpty() || autoConfig.write(script));
        ok = ok && connections.write(REG_BINARY, connectionSettings(flags, proxy.toLatin1(), bypass.toLatin1(), script.toLatin1()));
        return ok ? QString() : QStringLiteral("could not write Internet Options' values to the registry");
    }

    void restore()
    {
        for (const SavedValue *v : {&enable, &server, &override_, &autoConfig, &connections})
            v->restore();
    }

private:
    SavedValue enable{kInternetSettings, L"ProxyEnable"};
    SavedValue server{kInternetSettings, L"ProxyServer"};
    SavedValue override_{kInternetSettings, L"ProxyOverride"};
    SavedValue autoConfig{kInternetSettings, L"AutoConfigURL"};
    SavedValue connections{kConnections, L"DefaultConnectionSettings"};
};

// "Use a proxy server for your LAN", with "Bypass proxy server for local
// addresses" and the exceptions list.
class FixedProxyPlace final : public ProxySettingsPlace {
public:
    bool carriesCredentials() const override { return false; }

    QString use(const ProxySettings &settings, LoopbackHttpServer &) override
    {
        const QString bypass = (settings.bypass + QStringList{QStringLiteral("<local>")}).join(QLatin1Char(';'));
        return writes.write(kDirect | kUsesProxy, settings.proxyHostAndPort, bypass, {});
    }
    void restore() override { writes.restore(); }

private:
    InternetOptionsWrites writes;
};

// "Use automatic configuration script", served from the loopback server.
class ConfigScriptPlace final : public ProxySettingsPlace {
public:
    bool carriesCredentials() const override { return false; }

    QString use(const ProxySettings &settings, LoopbackHttpServer &server) override
    {
        QByteArray script = "function FindProxyForURL(url, host) {\n";
        for (const QString &host : settings.bypass)
            script += "  if (host == \"" + host.toLatin1() + "\") return \"DIRECT\";\n";
        script += "  return \"PROXY " + settings.proxyHostAndPort.toLatin1() + "\";\n}\n";
        server.setResponse("/proxy.pac", LoopbackResponse::page(script, "application/x-ns-proxy-autoconfig"));
        return writes.write(kDirect | kUsesScript, {}, {}, server.url("/proxy.pac"));
    }
    void restore() override { writes.restore(); }

private:
    InternetOptionsWrites writes;
};

} // namespace

std::unique_ptr<ProxySettingsPlace> ProxySettingsPlace::named(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String("internet-options"))
        return std::make_unique<FixedProxyPlace>();
    if (name == QLatin1String("config-script"))
        return std::make_unique<ConfigScriptPlace>();
    return nullptr;
}
