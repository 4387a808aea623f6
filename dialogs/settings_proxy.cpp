/*
 * Reads and writes the proxy settings of four rows, HTTP, MMS, RTSP and PNA, in registry keys that
 * other players keep: the NetShow key, an MMS key, and the Real preferences under the classes
 * root, where each setting is the default value of a sub-key. The HTTP row is read from both
 * NetShow and Real, and it turns partly checked or loses its host or port when the two disagree.
 * Each write goes through its stores in order and stops at the first failure, which leaves the
 * earlier writes in place. CreateProxyKeys makes the MMS parent and the Real key exist, and it
 * seeds Real from NetShow so that a later read agrees.
 */
#include "dialogs/settings_proxy.h"

#include <QtEndian>

#include "names/shell_names.h"
#include "platform/registry.h"

using platform::RootKey;
using platform::TRegistry;

namespace {

// From the root, whatever key an object has open.
QString RootPath(const char16_t* key) { return u'\\' + QString::fromUtf16(key); }

const QString kNetShowKey = RootPath(names::kNetShowPlayerKey);
const QString kMmsParent = RootPath(names::kMmsProxyParentKey);
const QString kMmsKey = kMmsParent + QStringLiteral("\\MMS");
const QString kRealKey = RootPath(names::kRealPreferencesKey);

// A setting of the Real player is the default value of a sub-key named after it. The page fill
// opens the sub-key with create, so a missing one comes into being, empty.
QString ReadReal(const QString& name) {
    TRegistry reg(RootKey::ClassesRoot);
    // A key that fails to open gives an empty string, the same as an empty setting.
    return reg.OpenKey(kRealKey + u'\\' + name, true) ? reg.ReadString(QString()) : QString();
}

// An integer of the NetShow key. A missing value or one of another type is a read error; the
// first one found goes to *error.
int ReadNetShowInteger(const TRegistry& reg, const QString& name, QString* error) {
    int value = 0;
    // Only the first failed read is recorded, so later calls keep the earliest message; error must
    // point to a string.
    if (reg.ReadInteger(name, &value)) return value;
    if (error->isEmpty())
        *error = reg.ValueExists(name) ? QStringLiteral("注册表值“%1”不是整数").arg(name)
                                       : QStringLiteral("注册表项“%1”中没有值“%2”").arg(reg.CurrentPath(), name);
    return 0;
}

bool RealKeyExists() { return TRegistry(RootKey::ClassesRoot).KeyExists(kRealKey); }

bool WriteReal(const QString& name, const QString& value, QString* error) {
    TRegistry reg(RootKey::ClassesRoot);
    if (reg.OpenKey(kRealKey + u'\\' + name, true) && reg.WriteString(QString(), value)) return true;
    *error = reg.LastError();
    return false;
}

QByteArray Dword(int value) {
    QByteArray bytes(4, '\0');
    // The value goes in as four little-endian bytes; a negative int keeps its bit pattern.
    qToLittleEndian<quint32>(static_cast<quint32>(value), bytes.data());
    return bytes;
}

quint32 FromDword(const QByteArray& bytes) {
    // Data shorter than four bytes, a missing value included, reads as 0.
    return bytes.size() >= 4 ? qFromLittleEndian<quint32>(bytes.constData()) : 0;
}

TProxyRow ReadHttpRow(QString* error) {
    TProxyRow row;
    QString host;
    // Without a NetShow key the row starts unchecked, with port 80 and an empty host.
    QString port = QStringLiteral("80");
    TRegistry netShow;
    if (netShow.OpenKeyReadOnly(kNetShowKey)) {
        const int enabled = ReadNetShowInteger(netShow, QStringLiteral("ProxyEnabled"), error);
        const int automatic = ReadNetShowInteger(netShow, QStringLiteral("EnableAutoProxy"), error);
        // Checked only for a manual proxy: enabled 1 and automatic 0.
        row.State = enabled == 1 && automatic == 0 ? Qt::Checked : Qt::Unchecked;
        port = QString::number(ReadNetShowInteger(netShow, QStringLiteral("ProxyPort"), error));
        host = netShow.ReadString(QStringLiteral("ProxyHost"));
    }
    if (!RealKeyExists()) {
        row.Host = host;
        row.Port = port;
        return row;
    }
    // Any value other than exactly 0, an empty one included, counts as taking the proxy from the
    // browser, and that leaves the row unchecked.
    const bool fromBrowser = ReadReal(QStringLiteral("GetHTTPProxyFromBrowser")) != u"0";
    const bool on = row.State == Qt::Checked && !fromBrowser;
    row.State = on ? Qt::Checked : Qt::Unchecked;
    // Example: NetShow checked, from-browser 0 and HTTPProxySupport 0 give on true against support
    // false, so the row shows partly checked.
    if ((ReadReal(QStringLiteral("HTTPProxySupport")) == u"1") != on) row.State = Qt::PartiallyChecked;
    // A host or port that Real holds differently from NetShow is left unset in the row.
    if (ReadReal(QStringLiteral("HTTPProxyHost")) == host) row.Host = host;
    if (ReadReal(QStringLiteral("HTTPProxyPort")) == port) row.Port = port;
    return row;
}

TProxyRow ReadMmsRow() {
    TProxyRow row;
    TRegistry reg;
    if (reg.OpenKeyReadOnly(kMmsKey)) {
        // ProxyStyle 2 is what WriteMmsProxy stores for on.
        row.State = FromDword(reg.ReadBinaryData(QStringLiteral("ProxyStyle"))) == 2 ? Qt::Checked : Qt::Unchecked;
        row.Port = QString::number(FromDword(reg.ReadBinaryData(QStringLiteral("ProxyPort"))));
        row.Host = reg.ReadString(QStringLiteral("ProxyName"));
    } else if (reg.KeyExists(kMmsParent)) {
        row.Port = QStringLiteral("1755");
    } else {
        row.Available = false;
    }
    return row;
}

TProxyRow ReadRealRow(const QString& protocol) {
    TProxyRow row;
    if (!RealKeyExists()) {
        row.Available = false;
        return row;
    }
    // The protocol prefixes the names, so RTSP reads RTSPProxySupport, RTSPProxyHost and
    // RTSPProxyPort.
    row.State = ReadReal(protocol + QStringLiteral("ProxySupport")) == u"1" ? Qt::Checked : Qt::Unchecked;
    row.Host = ReadReal(protocol + QStringLiteral("ProxyHost"));
    row.Port = ReadReal(protocol + QStringLiteral("ProxyPort"));
    return row;
}

}  // namespace

TProxyPage ReadProxySettings(QString* error) {
    QString unread;
    TProxyPage page{ReadHttpRow(&unread), ReadMmsRow(), ReadRealRow(QStringLiteral("RTSP")),
                    ReadRealRow(QStringLiteral("PNA"))};
    // error may be null; otherwise it gets the first NetShow read problem, or an empty string.
    if (error) *error = unread;
    return page;
}

std::optional<int> ProxyPort(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // Only ASCII digits pass, so signs and spaces are refused; a number too big for int fails
    // toInt, and any value that fits is returned, 0 included.
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return port;
}

bool WriteHttpProxy(bool on, const QString& host, int port, QString* error) {
    TRegistry reg;
    // EnableAutoProxy is always written as 0, so a write of on reads back as checked.
    const bool written = reg.OpenKey(kNetShowKey, true) && reg.WriteInteger(QStringLiteral("ProxyEnabled"), on ? 1 : 0)
                         && reg.WriteInteger(QStringLiteral("EnableAutoProxy"), 0)
                         && reg.WriteInteger(QStringLiteral("ProxyPort"), port)
                         && reg.WriteString(QStringLiteral("ProxyHost"), host);
    if (!written) {
        *error = reg.LastError();
        return false;
    }
    // Real is written only where its key already exists; CreateProxyKeys makes that key
    // beforehand.
    if (!RealKeyExists()) return true;
    return WriteReal(QStringLiteral("GetHTTPProxyFromBrowser"), QStringLiteral("0"), error)
           && WriteReal(QStringLiteral("HTTPProxySupport"), on ? QStringLiteral("1") : QStringLiteral("0"), error)
           && WriteReal(QStringLiteral("HTTPProxyHost"), host, error)
           && WriteReal(QStringLiteral("HTTPProxyPort"), QString::number(port), error);
}

bool WriteMmsProxy(bool on, const QString& host, int port, QString* error) {
    TRegistry reg;
    // MMS numbers are stored as four-byte binary data rather than as integers, which is what
    // ReadMmsRow expects.
    const bool written = reg.OpenKey(kMmsKey, true) && reg.WriteBinaryData(QStringLiteral("ProxyStyle"), Dword(on ? 2 : 0))
                         && reg.WriteBinaryData(QStringLiteral("ProxyPort"), Dword(port))
                         && reg.WriteString(QStringLiteral("ProxyName"), host);
    if (!written) *error = reg.LastError();
    return written;
}

bool WriteRealProxy(const QString& protocol, bool on, const QString& host, const QString& port, QString* error) {
    // The port is written as the text given.
    return WriteReal(protocol + QStringLiteral("ProxySupport"), on ? QStringLiteral("1") : QStringLiteral("0"), error)
           && WriteReal(protocol + QStringLiteral("ProxyHost"), host, error)
           && WriteReal(protocol + QStringLiteral("ProxyPort"), port, error);
}

bool CreateProxyKeys(QString* error) {
    TRegistry mms;
    // Only the parent is made, so ReadMmsRow then offers the row with port 1755.
    if (!mms.KeyExists(kMmsParent) && !mms.OpenKey(kMmsParent, true)) {
        *error = mms.LastError();
        return false;
    }
    if (RealKeyExists()) return true;
    QString unread;
    const TProxyRow http = ReadHttpRow(&unread);  // as the page shows it without a Real key
    TRegistry real(RootKey::ClassesRoot);
    if (!real.OpenKey(kRealKey, true)) {
        *error = real.LastError();
        return false;
    }
    // Seeding Real with the NetShow values lets a later ReadHttpRow find the two in agreement, so
    // the row is not shown partly checked.
    return WriteReal(QStringLiteral("GetHTTPProxyFromBrowser"), QStringLiteral("0"), error)
           && WriteReal(QStringLiteral("HTTPProxySupport"), http.State == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"), error)
           && WriteReal(QStringLiteral("HTTPProxyHost"), http.Host.value_or(QString()), error)
           && WriteReal(QStringLiteral("HTTPProxyPort"), http.Port.value_or(QString()), error);
}

QString HttpProxyAddress() {
    TRegistry reg;
    // A missing key or a proxy that is not enabled gives an empty string.
    if (!reg.OpenKeyReadOnly(kNetShowKey) || reg.ReadInteger(QStringLiteral("ProxyEnabled"), 0) != 1) return QString();
    const QString host = reg.ReadString(QStringLiteral("ProxyHost")).trimmed();
    const int port = reg.ReadInteger(QStringLiteral("ProxyPort"), 0);
    // The host is trimmed first, so a host with spaces around it and port 8080 give the scheme,
    // the bare host and 8080; an empty host or a port outside 1 through 65535 gives an empty
    // string.
    if (host.isEmpty() || port < 1 || port > 65535) return QString();
    return QStringLiteral("http://%1:%2").arg(host).arg(port);
}
