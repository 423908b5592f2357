// The workstation exercise: address checks, the reachability rules of the
// simulated network, name resolution, the ipconfig and ping output, task files
// and the window with its settings page and command prompt.

#include "accesscheck.h"
#include "doubles.h"
#include "merrox/ipaddressedit.h"
#include "merrox/merroxwindow.h"
#include "merrox/prompt.h"
#include "merrox/simnet.h"
#include "shell/inifile.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kz;
using namespace kz::merrox;

namespace {
const QString kTasks = QStringLiteral(KZ_SOURCE_DIR "/data/install/Sims/tasks");

Task sample(const QString &code)
{
    const LoadedTask t = loadTask(kTasks + QLatin1Char('/') + code + QStringLiteral(".json"), code);
    if (!t.task)
        qFatal("sample %s does not load: %s", qPrintable(code), qPrintable(t.error));
    return *t.task;
}

PcSettings fixed(const QString &address, const QString &mask, const QString &gateway = {},
                 const QString &dns1 = {}, const QString &dns2 = {})
{
    PcSettings s;
    s.address = address;
    s.mask = mask;
    s.gateway = gateway;
    s.preferredDns = dns1;
    s.alternateDns = dns2;
    return s;
}

PcConfig config(const Task &t, const PcSettings &s)
{
    const Checked c = checkSettings(s, t.mac);
    if (!c.config)
        qFatal("fixture settings are not valid: %s", qPrintable(c.error));
    return *c.config;
}

quint32 ip(const char *text)
{
    return *parseAddress(QString::fromLatin1(text));
}

// A Sims folder of its own, with the sample tasks in tasks/.
struct SimsFolder {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Sims"));

    SimsFolder()
    {
        QDir().mkpath(path + QStringLiteral("/tasks"));
        for (const QString &name : QDir(kTasks).entryList({QStringLiteral("*.json")}, QDir::Files))
            QFile::copy(kTasks + QLatin1Char('/') + name, path + QStringLiteral("/tasks/") + name);
    }
    void add(const QString &code, const QByteArray &bytes) const
    {
        QFile f(path + QStringLiteral("/tasks/") + code + QStringLiteral(".json"));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QString result() const
    {
        const QString file = path + QStringLiteral("/OUT.ini");
        return QFileInfo::exists(file) ? iniValue(QStringLiteral("Answer"), QStringLiteral("result"), file)
                                       : QStringLiteral("<none>");
    }
    QStringList files() const { return QDir(path).entryList(QDir::Files); }
};

std::unique_ptr<MerroxWindow> openWindow(const SimsFolder &f, const QString &code)
{
    auto w = std::make_unique<MerroxWindow>(startTask(f.path, {QString(), code}));
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    return w;
}

template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

void fill(QWidget *w, const PcSettings &s)
{
    child<IpAddressEdit>(w, "ipAddress")->setText(s.address);
    child<IpAddressEdit>(w, "subnetMask")->setText(s.mask);
    child<IpAddressEdit>(w, "defaultGateway")->setText(s.gateway);
    child<IpAddressEdit>(w, "preferredDns")->setText(s.preferredDns);
    child<IpAddressEdit>(w, "alternateDns")->setText(s.alternateDns);
}

// Types into whichever widget has the focus, key by key, as a person would.
void typeText(const QString &text)
{
    for (QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, c.toLatin1());
    }
}

void command(QWidget *w, const QString &line)
{
    auto *input = child<QLineEdit>(w, "commandLine");
    QTest::keyClicks(input, line);
    QTest::keyClick(input, Qt::Key_Return);
}
}  // namespace

class TestMerrox : public QObject {
    Q_OBJECT
private slots:
    void parseAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "192.168.1.10" << true;
        QTest::newRow("zeros") << "0.0.0.0" << true;
        QTest::newRow("top") << "255.255.255.255" << true;
        QTest::newRow("256") << "192.168.1.256" << false;
        QTest::newRow("three parts") << "192.168.1" << false;
        QTest::newRow("five parts") << "1.2.3.4.5" << false;
        QTest::newRow("leading zero") << "192.168.01.1" << false;
        QTest::newRow("empty part") << "192..1.1" << false;
        QTest::newRow("blank") << " 1.2.3.4" << false;
        QTest::newRow("sign") << "+1.2.3.4" << false;
        QTest::newRow("name") << "server1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void parseAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<quint32> a = kz::merrox::parseAddress(text);
        QCOMPARE(bool(a), valid);
        if (a)
            QCOMPARE(formatAddress(*a), text);
    }

    void masks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("prefix");
        QTest::newRow("/24") << "255.255.255.0" << 24;
        QTest::newRow("/27") << "255.255.255.224" << 27;
        QTest::newRow("/16") << "255.255.0.0" << 16;
        QTest::newRow("/1") << "128.0.0.0" << 1;
        QTest::newRow("/32") << "255.255.255.255" << 32;
        QTest::newRow("/0") << "0.0.0.0" << 0;
        QTest::newRow("hole") << "255.0.255.0" << -1;
        QTest::newRow("reversed") << "0.255.255.255" << -1;
        QTest::newRow("one bit off") << "255.255.254.128" << -1;
    }
    void masks()
    {
        QFETCH(QString, mask);
        QFETCH(int, prefix);
        QCOMPARE(prefixOfMask(ip(mask.toLatin1().constData())), prefix);
        if (prefix >= 0)
            QCOMPARE(formatAddress(maskOfPrefix(prefix)), mask);
    }

    void checkSettings_data()
    {
        QTest::addColumn<QStringList>("fields");  // address, mask, gateway, dns1, dns2
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("warning");
        const QString ok;
        QTest::newRow("valid") << QStringList{"192.168.1.50", "255.255.255.0", "192.168.1.1", "10.1.2.53", ""} << ok << ok;
        QTest::newRow("valid without gateway") << QStringList{"192.168.1.50", "255.255.255.0", "", "", ""} << ok << ok;
        QTest::newRow("no address") << QStringList{"", "255.255.255.0", "", "", ""} << "Enter an IP address." << ok;
        QTest::newRow("short address") << QStringList{"192.168..50", "255.255.255.0", "", "", ""} << "The IP address \"192.168..50\" is not valid" << ok;
        QTest::newRow("first 0") << QStringList{"0.1.2.3", "255.0.0.0", "", "", ""} << "0 is not a valid first number" << ok;
        QTest::newRow("loopback") << QStringList{"127.0.0.5", "255.0.0.0", "", "", ""} << "127 is not a valid first number" << ok;
        QTest::newRow("multicast") << QStringList{"224.0.0.9", "255.255.255.0", "", "", ""} << "224 is not a valid first number" << ok;
        QTest::newRow("no mask") << QStringList{"192.168.1.50", "", "", "", ""} << "Enter a subnet mask." << ok;
        QTest::newRow("mask with a hole") << QStringList{"192.168.1.50", "255.0.255.0", "", "", ""} << "The subnet mask \"255.0.255.0\" is not valid" << ok;
        QTest::newRow("mask /32") << QStringList{"192.168.1.50", "255.255.255.255", "", "", ""} << "cannot be used" << ok;
        QTest::newRow("mask /31") << QStringList{"192.168.1.50", "255.255.255.254", "", "", ""} << "cannot be used" << ok;
        QTest::newRow("mask /0") << QStringList{"192.168.1.50", "0.0.0.0", "", "", ""} << "cannot be used" << ok;
        QTest::newRow("network address") << QStringList{"192.168.1.0", "255.255.255.0", "", "", ""} << "192.168.1.0 is the network address of subnet 192.168.1.0/24" << ok;
        QTest::newRow("broadcast address") << QStringList{"192.168.1.255", "255.255.255.0", "", "", ""} << "broadcast address of subnet 192.168.1.0/24" << ok;
        QTest::newRow("broadcast of /27") << QStringList{"192.168.5.63", "255.255.255.224", "", "", ""} << "192.168.5.63 is the broadcast address of subnet 192.168.5.32/27" << ok;
        QTest::newRow("host of /27") << QStringList{"192.168.5.62", "255.255.255.224", "192.168.5.33", "", ""} << ok << ok;
        QTest::newRow("bad gateway") << QStringList{"192.168.1.50", "255.255.255.0", "192.168.1", "", ""} << "The default gateway \"192.168.1\" is not a valid IP address." << ok;
        QTest::newRow("gateway off the subnet") << QStringList{"192.168.1.50", "255.255.255.128", "192.168.1.200", "", ""} << ok << "The default gateway 192.168.1.200 is not on the same network segment";
        QTest::newRow("bad preferred DNS") << QStringList{"192.168.1.50", "255.255.255.0", "", "10.1.2.530", ""} << "The preferred DNS server \"10.1.2.530\"" << ok;
        QTest::newRow("bad alternate DNS") << QStringList{"192.168.1.50", "255.255.255.0", "", "", "x"} << "The alternate DNS server \"x\"" << ok;
    }
    void checkSettings()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        const Checked c = kz::merrox::checkSettings(fixed(fields[0], fields[1], fields[2], fields[3], fields[4]),
                                                    QStringLiteral("00-0C-76-2B-5F-E1"));
        QCOMPARE(bool(c.config), error.isEmpty());
        QVERIFY2(error.isEmpty() ? c.error.isEmpty() : c.error.contains(error), qPrintable(c.error));
        QVERIFY2(warning.isEmpty() ? c.warning.isEmpty() : c.warning.contains(warning), qPrintable(c.warning));
    }

    void checkSettings_automaticAddressComesFromTheMac()
    {
        PcSettings s = fixed(QStringLiteral("garbage"), QString(), QStringLiteral("1.2"), QStringLiteral("10.1.2.53"));
        s.dhcp = true;
        Checked c = kz::merrox::checkSettings(s, QStringLiteral("00-0C-76-2B-5F-E1"));
        QVERIFY(c.config);
        QVERIFY(c.config->autoconfigured);
        QCOMPARE(formatAddress(c.config->address), QStringLiteral("169.254.95.225"));
        QCOMPARE(formatAddress(c.config->mask), QStringLiteral("255.255.0.0"));
        QVERIFY(!c.config->gateway);
        QCOMPARE(c.config->dns, QList<quint32>{ip("10.1.2.53")});
        s.dnsAuto = true;
        c = kz::merrox::checkSettings(s, QStringLiteral("00-00-00-00-00-FF"));
        QCOMPARE(formatAddress(c.config->address), QStringLiteral("169.254.1.254"));
        QVERIFY(c.config->dns.isEmpty());
    }

    // The network of task 50011Q200: segment 192.168.1.0/24, router .1 (far side
    // 10.1.2.1), printer .20 (TTL 64), PC .25; servers 10.1.2.20 and 10.1.2.53.
    void reachability_data()
    {
        QTest::addColumn<QStringList>("pc");  // address, mask, gateway
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("ttl");
        QTest::addColumn<QString>("why");
        const int reply = int(PingResult::Reply), unreachable = int(PingResult::Unreachable), timedOut = int(PingResult::TimedOut);
        const QStringList good{"192.168.1.50", "255.255.255.0", "192.168.1.1"};
        QTest::newRow("right: server") << good << "10.1.2.20" << reply << 127 << "answers through the router";
        QTest::newRow("right: router") << good << "192.168.1.1" << reply << 255 << "answers on the segment";
        QTest::newRow("right: router's far side") << good << "10.1.2.1" << reply << 255 << "router answers on its interface";
        QTest::newRow("right: printer") << good << "192.168.1.20" << reply << 64 << "answers on the segment";
        QTest::newRow("right: itself") << good << "192.168.1.50" << reply << 128 << "answers itself";
        QTest::newRow("right: loopback") << good << "127.0.0.1" << reply << 128 << "answers itself";
        QTest::newRow("right: nobody on the segment") << good << "192.168.1.77" << unreachable << 0 << "no station on the segment has that address";
        QTest::newRow("right: nobody beyond") << good << "10.1.2.99" << timedOut << 0 << "nothing answers at 10.1.2.99 beyond the router";
        QTest::newRow("wrong mask hides the gateway") << QStringList{"192.168.1.200", "255.255.255.128", "192.168.1.1"} << "10.1.2.20" << unreachable << 0 << "default gateway 192.168.1.1 is not on the PC's subnet";
        QTest::newRow("wrong mask hides the printer") << QStringList{"192.168.1.200", "255.255.255.128", ""} << "192.168.1.20" << unreachable << 0 << "no default gateway is set";
        QTest::newRow("narrow mask with the gateway inside") << QStringList{"192.168.1.50", "255.255.255.128", "192.168.1.1"} << "10.1.2.20" << reply << 127 << "through the router";
        QTest::newRow("narrow mask reaches the far half through the router") << QStringList{"192.168.1.2", "255.255.255.240", "192.168.1.1"} << "192.168.1.25" << reply << 128 << "through the router";
        QTest::newRow("no gateway") << QStringList{"192.168.1.50", "255.255.255.0", ""} << "10.1.2.20" << unreachable << 0 << "10.1.2.20 is not on the PC's subnet and no default gateway is set";
        QTest::newRow("no gateway, local printer") << QStringList{"192.168.1.50", "255.255.255.0", ""} << "192.168.1.20" << reply << 64 << "on the segment";
        QTest::newRow("wrong gateway: nobody there") << QStringList{"192.168.1.50", "255.255.255.0", "192.168.1.254"} << "10.1.2.20" << unreachable << 0 << "no station on the segment has the default gateway's address 192.168.1.254";
        QTest::newRow("wrong gateway: the printer") << QStringList{"192.168.1.50", "255.255.255.0", "192.168.1.20"} << "10.1.2.20" << timedOut << 0 << "192.168.1.20 is not a router";
        QTest::newRow("address outside the subnet") << QStringList{"192.168.10.25", "255.255.255.0", "192.168.10.1"} << "10.1.2.20" << unreachable << 0 << "no station on the segment has the default gateway's address";
        QTest::newRow("address outside, gateway on link") << QStringList{"192.168.10.25", "255.255.0.0", "192.168.1.1"} << "10.1.2.20" << timedOut << 0 << "192.168.10.25 is outside the segment's subnet 192.168.1.0/24";
        QTest::newRow("address outside, the router itself") << QStringList{"192.168.10.25", "255.255.0.0", ""} << "192.168.1.1" << timedOut << 0 << "outside the segment's subnet";
        QTest::newRow("duplicate of the router") << QStringList{"192.168.1.1", "255.255.255.0", "192.168.1.1"} << "10.1.2.20" << unreachable << 0 << "another station on the segment uses 192.168.1.1";
        QTest::newRow("duplicate of the router, local") << QStringList{"192.168.1.1", "255.255.255.0", ""} << "192.168.1.20" << unreachable << 0 << "another station";
        QTest::newRow("duplicate of a PC") << QStringList{"192.168.1.25", "255.255.255.0", "192.168.1.1"} << "10.1.2.20" << unreachable << 0 << "another station on the segment uses 192.168.1.25";
    }
    void reachability()
    {
        QFETCH(QStringList, pc);
        QFETCH(QString, destination);
        QFETCH(int, result);
        QFETCH(int, ttl);
        QFETCH(QString, why);
        const Task t = sample(QStringLiteral("50011Q200"));
        const PingOutcome p = ping(t.network, config(t, fixed(pc[0], pc[1], pc[2])), ip(destination.toLatin1().constData()));
        QVERIFY2(p.why.contains(why), qPrintable(p.why));
        QCOMPARE(int(p.result), result);
        QCOMPARE(p.ttl, ttl);
    }

    void reachability_tooWideMaskTakesARemoteServerForANeighbour()
    {
        const Task t = sample(QStringLiteral("50011Q201"));
        const quint32 server = ip("172.16.20.10");
        PingOutcome p = ping(t.network, config(t, fixed("172.16.10.50", "255.255.0.0", "172.16.10.1")), server);
        QCOMPARE(p.result, PingResult::Unreachable);
        QVERIFY(p.why.contains(QStringLiteral("takes 172.16.20.10 for a neighbour")));
        p = ping(t.network, config(t, fixed("172.16.10.50", "255.255.255.0", "172.16.10.1")), server);
        QCOMPARE(p.result, PingResult::Reply);
        QVERIFY(p.viaRouter);
    }

    void resolve_data()
    {
        QTest::addColumn<QStringList>("dns");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");  // empty: not found
        QTest::newRow("right server") << QStringList{"172.16.10.5"} << "intranet.example.com" << "172.16.20.10";
        QTest::newRow("any case") << QStringList{"172.16.10.5"} << "INTRANET.Example.COM" << "172.16.20.10";
        QTest::newRow("host that is no DNS server") << QStringList{"172.16.10.6"} << "intranet.example.com" << "";
        QTest::newRow("absent server, then the right one") << QStringList{"172.16.10.99", "172.16.10.5"} << "intranet.example.com" << "172.16.20.10";
        QTest::newRow("no server") << QStringList{} << "intranet.example.com" << "";
        QTest::newRow("unknown name") << QStringList{"172.16.10.5"} << "extranet.example.com" << "";
        QTest::newRow("address as it is") << QStringList{} << "10.9.8.7" << "10.9.8.7";
        QTest::newRow("localhost") << QStringList{} << "localhost" << "127.0.0.1";
    }
    void resolve()
    {
        QFETCH(QStringList, dns);
        QFETCH(QString, name);
        QFETCH(QString, address);
        const Task t = sample(QStringLiteral("50011Q201"));
        const PcConfig pc = config(t, fixed("172.16.10.50", "255.255.255.0", "172.16.10.1", dns.value(0), dns.value(1)));
        const std::optional<quint32> a = kz::merrox::resolve(t.network, pc, name);
        QCOMPARE(a ? formatAddress(*a) : QString(), address);
    }

    void resolve_serverMustBeReachable()
    {
        const Task t = sample(QStringLiteral("50011Q200"));
        // ns1 at 10.1.2.53 answers only when the PC can get through the router.
        QVERIFY(!kz::merrox::resolve(t.network, config(t, fixed("192.168.1.50", "255.255.255.0", "", "10.1.2.53")),
                                     QStringLiteral("server1.example.com")));
        QCOMPARE(kz::merrox::resolve(t.network, config(t, fixed("192.168.1.50", "255.255.255.0", "192.168.1.1", "10.1.2.53")),
                                     QStringLiteral("server1.example.com")),
                 std::optional<quint32>(ip("10.1.2.20")));
    }

    void solved_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("fields");  // address, mask, gateway, dns1, dns2; "start" or "dhcp"
        QTest::addColumn<bool>("solved");
        QTest::newRow("200 as it starts") << "50011Q200" << QStringList{"start"} << false;
        QTest::newRow("200 right") << "50011Q200" << QStringList{"192.168.1.50", "255.255.255.0", "192.168.1.1", "", ""} << true;
        QTest::newRow("200 right, last host") << "50011Q200" << QStringList{"192.168.1.254", "255.255.255.0", "192.168.1.1", "", ""} << true;
        QTest::newRow("200 automatic address") << "50011Q200" << QStringList{"dhcp"} << false;
        QTest::newRow("200 router's address") << "50011Q200" << QStringList{"192.168.1.1", "255.255.255.0", "192.168.1.1", "", ""} << false;
        QTest::newRow("200 printer's address") << "50011Q200" << QStringList{"192.168.1.20", "255.255.255.0", "192.168.1.1", "", ""} << false;
        QTest::newRow("200 wrong mask") << "50011Q200" << QStringList{"192.168.1.200", "255.255.255.128", "192.168.1.1", "", ""} << false;
        QTest::newRow("200 wrong gateway") << "50011Q200" << QStringList{"192.168.1.50", "255.255.255.0", "192.168.1.254", "", ""} << false;
        QTest::newRow("200 no gateway") << "50011Q200" << QStringList{"192.168.1.50", "255.255.255.0", "", "", ""} << false;
        QTest::newRow("200 broadcast address") << "50011Q200" << QStringList{"192.168.1.255", "255.255.255.0", "192.168.1.1", "", ""} << false;
        QTest::newRow("201 as it starts") << "50011Q201" << QStringList{"start"} << false;
        QTest::newRow("201 mask right, DNS wrong") << "50011Q201" << QStringList{"172.16.10.50", "255.255.255.0", "172.16.10.1", "172.16.10.6", ""} << false;
        QTest::newRow("201 DNS right, mask wrong") << "50011Q201" << QStringList{"172.16.10.50", "255.255.0.0", "172.16.10.1", "172.16.10.5", ""} << false;
        QTest::newRow("201 both right") << "50011Q201" << QStringList{"172.16.10.50", "255.255.255.0", "172.16.10.1", "172.16.10.5", ""} << true;
        QTest::newRow("201 right DNS as the alternate") << "50011Q201" << QStringList{"172.16.10.50", "255.255.255.0", "172.16.10.1", "172.16.10.6", "172.16.10.5"} << true;
        QTest::newRow("201 no DNS") << "50011Q201" << QStringList{"172.16.10.50", "255.255.255.0", "172.16.10.1", "", ""} << false;
        QTest::newRow("202 as it starts") << "50011Q202" << QStringList{"start"} << false;
        QTest::newRow("202 right") << "50011Q202" << QStringList{"192.168.5.62", "255.255.255.224", "192.168.5.33", "", ""} << true;
        QTest::newRow("202 /24 mask") << "50011Q202" << QStringList{"192.168.5.40", "255.255.255.0", "192.168.5.33", "", ""} << false;
        QTest::newRow("202 taken address") << "50011Q202" << QStringList{"192.168.5.34", "255.255.255.224", "192.168.5.33", "", ""} << false;
        QTest::newRow("202 broadcast address") << "50011Q202" << QStringList{"192.168.5.63", "255.255.255.224", "192.168.5.33", "", ""} << false;
        QTest::newRow("202 next subnet") << "50011Q202" << QStringList{"192.168.5.66", "255.255.255.224", "192.168.5.65", "", ""} << false;
    }
    void solved()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, fields);
        QFETCH(bool, solved);
        const Task t = sample(code);
        PcSettings s;
        if (fields.first() == QLatin1String("start")) {
            s = t.start;
        } else if (fields.first() == QLatin1String("dhcp")) {
            s.dhcp = true;
            s.dnsAuto = true;
        } else {
            s = fixed(fields[0], fields[1], fields[2], fields[3], fields[4]);
        }
        QCOMPARE(isSolved(t, s), solved);
    }

    void ipconfig_showsTheSettingsInForce()
    {
        const Task t = sample(QStringLiteral("50011Q200"));
        const PcConfig pc = config(t, fixed("192.168.1.50", "255.255.255.0", "192.168.1.1", "10.1.2.53", "10.1.2.54"));
        QCOMPARE(ipconfigText(t, pc, false),
                 QStringLiteral("\nWindows IP Configuration\n\n"
                                "\nEthernet adapter Local Area Connection:\n\n"
                                "        Connection-specific DNS Suffix  . : \n"
                                "        IP Address. . . . . . . . . . . . : 192.168.1.50\n"
                                "        Subnet Mask . . . . . . . . . . . : 255.255.255.0\n"
                                "        Default Gateway . . . . . . . . . : 192.168.1.1\n"));
        const QString all = ipconfigText(t, pc, true);
        QVERIFY(all.contains(QStringLiteral("        Host Name . . . . . . . . . . . . : PC1\n")));
        QVERIFY(all.contains(QStringLiteral("        Physical Address. . . . . . . . . : 00-0C-76-2B-5F-E1\n")));
        QVERIFY(all.contains(QStringLiteral("        Dhcp Enabled. . . . . . . . . . . : No\n")));
        QVERIFY(all.contains(QStringLiteral("        DNS Servers . . . . . . . . . . . : 10.1.2.53\n"
                                            "                                            10.1.2.54\n")));
        QVERIFY(!ipconfigText(t, pc, false).contains(QStringLiteral("DNS Servers")));

        PcSettings dhcp;
        dhcp.dhcp = true;
        dhcp.dnsAuto = true;
        const QString automatic = ipconfigText(t, config(t, dhcp), true);
        QVERIFY(automatic.contains(QStringLiteral("        Dhcp Enabled. . . . . . . . . . . : Yes\n")));
        QVERIFY(automatic.contains(QStringLiteral("        Autoconfiguration IP Address. . . : 169.254.95.225\n")));
        QVERIFY(automatic.contains(QStringLiteral("        Subnet Mask . . . . . . . . . . . : 255.255.0.0\n")));
        QVERIFY(automatic.contains(QStringLiteral("        Default Gateway . . . . . . . . . : \n")));
        QVERIFY(!automatic.contains(QStringLiteral("DNS Servers")));
    }

    void ping_output()
    {
        const Task t = sample(QStringLiteral("50011Q200"));
        const PcConfig good = config(t, fixed("192.168.1.50", "255.255.255.0", "192.168.1.1", "10.1.2.53"));
        QCOMPARE(pingText(t, good, QStringLiteral("10.1.2.20")),
                 QStringLiteral("\nPinging 10.1.2.20 with 32 bytes of data:\n\n"
                                "Reply from 10.1.2.20: bytes=32 time=1ms TTL=127\n"
                                "Reply from 10.1.2.20: bytes=32 time=1ms TTL=127\n"
                                "Reply from 10.1.2.20: bytes=32 time=1ms TTL=127\n"
                                "Reply from 10.1.2.20: bytes=32 time=1ms TTL=127\n"
                                "\nPing statistics for 10.1.2.20:\n"
                                "    Packets: Sent = 4, Received = 4, Lost = 0 (0% loss),\n"
                                "Approximate round trip times in milli-seconds:\n"
                                "    Minimum = 1ms, Maximum = 1ms, Average = 1ms\n"));
        QVERIFY(pingText(t, good, QStringLiteral("192.168.1.20"))
                    .contains(QStringLiteral("Reply from 192.168.1.20: bytes=32 time<1ms TTL=64\n")));
        QVERIFY(pingText(t, good, QStringLiteral("server1.example.com"))
                    .startsWith(QStringLiteral("\nPinging server1.example.com [10.1.2.20] with 32 bytes of data:\n")));
        QCOMPARE(pingText(t, good, QStringLiteral("nosuch.example.com")),
                 QStringLiteral("Ping request could not find host nosuch.example.com. Please check the name and try again.\n"));
        QCOMPARE(pingText(t, good, QStringLiteral("10.1.2.99")),
                 QStringLiteral("\nPinging 10.1.2.99 with 32 bytes of data:\n\n"
                                "Request timed out.\nRequest timed out.\nRequest timed out.\nRequest timed out.\n"
                                "\nPing statistics for 10.1.2.99:\n"
                                "    Packets: Sent = 4, Received = 0, Lost = 4 (100% loss),\n"));
        const PcConfig noGateway = config(t, fixed("192.168.1.50", "255.255.255.0"));
        const QString unreachable = pingText(t, noGateway, QStringLiteral("10.1.2.20"));
        QCOMPARE(unreachable.count(QStringLiteral("Destination host unreachable.\n")), 4);
        QVERIFY(unreachable.endsWith(QStringLiteral("Lost = 4 (100% loss),\n")));
        QVERIFY(pingText(t, good, QStringLiteral("localhost")).contains(QStringLiteral("Reply from 127.0.0.1: bytes=32 time<1ms TTL=128")));
    }

    void commands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");  // "=ipconfig", "=all" or a part of the output
        QTest::addColumn<bool>("clear");
        QTest::newRow("ipconfig") << "ipconfig" << "=ipconfig" << false;
        QTest::newRow("upper case") << "  IPCONFIG " << "=ipconfig" << false;
        QTest::newRow("all") << "ipconfig /all" << "=all" << false;
        QTest::newRow("ALL") << "ipconfig /ALL" << "=all" << false;
        QTest::newRow("dash all") << "ipconfig -all" << "=all" << false;
        QTest::newRow("renew") << "ipconfig /renew" << "Error: unrecognized or incomplete command line." << false;
        QTest::newRow("ping") << "ping 10.1.2.20" << "Reply from 10.1.2.20" << false;
        QTest::newRow("PING") << "PING 192.168.1.1" << "TTL=255" << false;
        QTest::newRow("ping alone") << "ping" << "Usage: ping target_name" << false;
        QTest::newRow("ping option") << "ping -t 10.1.2.20" << "Bad option -t." << false;
        QTest::newRow("ping two targets") << "ping 10.1.2.20 10.1.2.53" << "Usage: ping target_name" << false;
        QTest::newRow("cls") << "cls" << "" << true;
        QTest::newRow("help") << "help" << "ping <target>" << false;
        QTest::newRow("unknown") << "tracert 10.1.2.20" << "'tracert' is not recognized as an internal or external command,\noperable program or batch file.\n" << false;
        QTest::newRow("empty") << "   " << "" << false;
    }
    void commands()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QFETCH(bool, clear);
        const Task t = sample(QStringLiteral("50011Q200"));
        const PcConfig pc = config(t, fixed("192.168.1.50", "255.255.255.0", "192.168.1.1"));
        const CommandOutput out = runCommand(t, pc, line);
        QCOMPARE(out.clear, clear);
        if (expected == QLatin1String("=ipconfig"))
            QCOMPARE(out.text, ipconfigText(t, pc, false));
        else if (expected == QLatin1String("=all"))
            QCOMPARE(out.text, ipconfigText(t, pc, true));
        else if (expected.isEmpty())
            QVERIFY(out.text.isEmpty());
        else
            QVERIFY2(out.text.contains(expected), qPrintable(out.text));
    }

    void start_unknownAndMaliciousCodesRecordFailure_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "50011Q299" << "The task \"50011Q299\" is not installed";
        QTest::newRow("none") << "" << "No task was named";
        QTest::newRow("parent folder") << "../tasks/50011Q200" << "is not a valid task code.";
        QTest::newRow("outside the folder") << "../../secret" << "is not a valid task code.";
        QTest::newRow("absolute") << "/etc/hostname" << "is not a valid task code.";
    }
    void start_unknownAndMaliciousCodesRecordFailure()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        SimsFolder f;
        const Start s = startTask(f.path, {QString(), code});
        QVERIFY(!s.task);
        QVERIFY2(s.error.contains(message), qPrintable(s.error));
        QVERIFY(s.error.endsWith(QStringLiteral("The answer has been recorded as Failure.")));
        QCOMPARE(f.files(), QStringList{QStringLiteral("OUT.ini")});
        QCOMPARE(f.result(), QStringLiteral("Failure"));
    }

    void start_loadsEverySampleTask()
    {
        SimsFolder f;
        const QStringList files = QDir(kTasks).entryList({QStringLiteral("*.json")}, QDir::Files);
        QVERIFY(files.size() >= 2);
        for (const QString &file : files) {
            const QString code = QFileInfo(file).completeBaseName();
            const Start s = startTask(f.path, {code});
            QVERIFY2(s.task, qPrintable(code + QStringLiteral(": ") + s.error));
            QVERIFY(!isSolved(*s.task, s.task->start));
        }
        QCOMPARE(f.files(), QStringList{});
    }

    void malformedTasks_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray head = R"({"title":"T","instructions":"I",)";
        const QByteArray net = R"("network":{"subnet":"192.168.1.0/24","router":"192.168.1.1","remoteHosts":[{"address":"10.1.1.1","name":"s.example.com"}]},)";
        const QByteArray start = R"("start":{"address":"192.168.1.9","mask":"255.255.255.0"},)";
        QTest::newRow("not JSON") << QByteArray("{\"title\":") << "the file is not valid JSON";
        QTest::newRow("no title") << QByteArray(R"({"instructions":"I"})") << "\"title\" must be a text";
        QTest::newRow("no network") << head + start + R"("required":["10.1.1.1"]})" << "needs an object \"network\"";
        QTest::newRow("subnet not aligned") << head + R"("network":{"subnet":"192.168.1.5/24","router":"192.168.1.1"},)" + start + R"("required":["192.168.1.1"]})" << "\"subnet\" must be a network address";
        QTest::newRow("prefix too long") << head + R"("network":{"subnet":"192.168.1.0/31","router":"192.168.1.1"},)" + start + R"("required":["192.168.1.1"]})" << "\"subnet\" must be";
        QTest::newRow("router outside") << head + R"("network":{"subnet":"192.168.1.0/24","router":"10.0.0.1"},)" + start + R"("required":["10.0.0.1"]})" << "the router 10.0.0.1 is not a host address of the subnet";
        QTest::newRow("router is broadcast") << head + R"("network":{"subnet":"192.168.1.0/24","router":"192.168.1.255"},)" + start + R"("required":["192.168.1.255"]})" << "is not a host address";
        QTest::newRow("segment host outside") << head + R"("network":{"subnet":"192.168.1.0/24","router":"192.168.1.1","lanHosts":[{"address":"10.1.1.1"}]},)" + start + R"("required":["192.168.1.1"]})" << "the segment host 10.1.1.1";
        QTest::newRow("remote host inside") << head + R"("network":{"subnet":"192.168.1.0/24","router":"192.168.1.1","remoteHosts":[{"address":"192.168.1.7"}]},)" + start + R"("required":["192.168.1.1"]})" << "the remote host 192.168.1.7";
        QTest::newRow("host twice") << head + R"("network":{"subnet":"192.168.1.0/24","router":"192.168.1.1","lanHosts":[{"address":"192.168.1.1"}]},)" + start + R"("required":["192.168.1.1"]})" << "appear once";
        QTest::newRow("bad host address") << head + R"("network":{"subnet":"192.168.1.0/24","router":"192.168.1.1","lanHosts":[{"address":"192.168.1.300"}]},)" + start + R"("required":["192.168.1.1"]})" << "the address of entry 1 of \"lanHosts\" is not a valid IP address";
        QTest::newRow("bad ttl") << head + R"("network":{"subnet":"192.168.1.0/24","router":"192.168.1.1","lanHosts":[{"address":"192.168.1.2","ttl":0}]},)" + start + R"("required":["192.168.1.1"]})" << "ttl";
        QTest::newRow("unusable start") << head + net + R"("start":{"address":"192.168.1.0","mask":"255.255.255.0"},"required":["10.1.1.1"]})" << "the starting settings are not usable: 192.168.1.0 is the network address";
        QTest::newRow("no required") << head + net + start + R"("required":[]})" << "non-empty list \"required\"";
        QTest::newRow("unknown required host") << head + net + start + R"("required":["10.9.9.9"]})" << "the required target \"10.9.9.9\" is not a host of the network";
        QTest::newRow("unknown required name") << head + net + start + R"("required":["t.example.com"]})" << "the required target \"t.example.com\"";
        QTest::newRow("name but no DNS") << head + net + start + R"("required":["s.example.com"]})" << "no host of the network is a DNS server";
        QTest::newRow("bad mac") << head + R"("mac":"00:11",)" + net + start + R"("required":["10.1.1.1"]})" << "\"mac\" must look like";
    }
    void malformedTasks()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        SimsFolder f;
        f.add(QStringLiteral("50011Q299"), content);
        const Start s = startTask(f.path, {QStringLiteral("50011Q299")});
        QVERIFY(!s.task);
        QVERIFY2(s.error.startsWith(QStringLiteral("The task \"50011Q299\" could not be read: ")), qPrintable(s.error));
        QVERIFY2(s.error.contains(message), qPrintable(s.error));
        QCOMPARE(f.result(), QStringLiteral("Failure"));
    }

    void window_showsTheStartingSettings()
    {
        SimsFolder f;
        auto w = openWindow(f, QStringLiteral("50011Q201"));
        QCOMPARE(child<IpAddressEdit>(w.get(), "ipAddress")->text(), QStringLiteral("172.16.10.50"));
        QCOMPARE(child<IpAddressEdit>(w.get(), "subnetMask")->text(), QStringLiteral("255.255.0.0"));
        QCOMPARE(child<IpAddressEdit>(w.get(), "defaultGateway")->text(), QStringLiteral("172.16.10.1"));
        QCOMPARE(child<IpAddressEdit>(w.get(), "preferredDns")->text(), QStringLiteral("172.16.10.6"));
        QCOMPARE(child<IpAddressEdit>(w.get(), "alternateDns")->text(), QString());
        QVERIFY(child<QRadioButton>(w.get(), "staticRadio")->isChecked());
        QVERIFY(!child<QRadioButton>(w.get(), "dnsAutoRadio")->isEnabled());
        QVERIFY(child<QLabel>(w.get(), "instructions")->text().contains(QStringLiteral("intranet.example.com")));
        QVERIFY(w->applied());
        QCOMPARE(formatAddress(w->applied()->mask), QStringLiteral("255.255.0.0"));
    }

    // Every Alt+letter of the window does one thing ("&Obtain an IP address
    // automatically" and Done both had Alt+O), and Alt+N presses Done.
    void window_mnemonicsAreUnique()
    {
        SimsFolder f;
        auto w = openWindow(f, QStringLiteral("50011Q201"));
        const QStringList duplicates = kz::test::duplicateMnemonics(w.get());
        QVERIFY2(duplicates.isEmpty(), qPrintable(duplicates.join(QStringLiteral("; "))));
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QSignalSpy finished(w.get(), &MerroxWindow::finished);
        QTest::keyClick(w.get(), Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(finished.count(), 1);  // a mnemonic presses its button with a short animation
        const QStringList unnamed = kz::test::unnamedControls(w.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    }

    void window_done_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("fields");  // empty: leave the starting settings
        QTest::addColumn<QString>("result");
        QTest::newRow("200 untouched") << "50011Q200" << QStringList{} << "Failure";
        QTest::newRow("200 fixed") << "50011Q200" << QStringList{"192.168.1.50", "255.255.255.0", "192.168.1.1", "", ""} << "Success";
        QTest::newRow("200 router's address") << "50011Q200" << QStringList{"192.168.1.1", "255.255.255.0", "192.168.1.1", "", ""} << "Failure";
        QTest::newRow("200 address cut short") << "50011Q200" << QStringList{"192.168.1.", "255.255.255.0", "192.168.1.1", "", ""} << "Failure";
        QTest::newRow("201 fixed") << "50011Q201" << QStringList{"172.16.10.50", "255.255.255.0", "172.16.10.1", "172.16.10.5", ""} << "Success";
        QTest::newRow("201 mask only") << "50011Q201" << QStringList{"172.16.10.50", "255.255.255.0", "172.16.10.1", "172.16.10.6", ""} << "Failure";
        QTest::newRow("202 fixed") << "50011Q202" << QStringList{"192.168.5.50", "255.255.255.224", "192.168.5.33", "", ""} << "Success";
    }
    void window_done()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, fields);
        QFETCH(QString, result);
        SimsFolder f;
        auto w = openWindow(f, code);
        if (!fields.isEmpty())
            fill(w.get(), fixed(fields[0], fields[1], fields[2], fields[3], fields[4]));
        QSignalSpy finished(w.get(), &MerroxWindow::finished);
        // Done judges what the page shows, applied or not.
        QTest::mouseClick(child<QPushButton>(w.get(), "doneButton"), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!w->isVisible());
        QCOMPARE(f.files(), QStringList{QStringLiteral("OUT.ini")});
        QCOMPARE(f.result(), result);
    }

    void window_applyChecksAndThePromptUsesWhatIsInForce()
    {
        SimsFolder f;
        auto w = openWindow(f, QStringLiteral("50011Q200"));
        auto *console = child<QPlainTextEdit>(w.get(), "console");
        auto *status = child<QLabel>(w.get(), "settingsStatus");
        auto *apply = child<QPushButton>(w.get(), "applyButton");
        command(w.get(), QStringLiteral("ping 10.1.2.20"));
        QVERIFY(console->toPlainText().contains(QStringLiteral("C:\\>ping 10.1.2.20\n\nPinging 10.1.2.20")));
        QVERIFY(console->toPlainText().contains(QStringLiteral("Destination host unreachable.")));

        // Typed but not applied: the prompt still uses the old settings.
        fill(w.get(), fixed("192.168.1.50", "255.255.255.0", "192.168.1.1"));
        command(w.get(), QStringLiteral("ipconfig"));
        QVERIFY(console->toPlainText().endsWith(QStringLiteral("Default Gateway . . . . . . . . . : 192.168.1.1\n")));
        QVERIFY(console->toPlainText().contains(QStringLiteral("IP Address. . . . . . . . . . . . : 192.168.10.25")));
        QTest::mouseClick(apply, Qt::LeftButton);
        QCOMPARE(status->text(), QStringLiteral("Settings applied."));
        QTest::mouseClick(child<QPushButton>(w.get(), "applyButton"), Qt::LeftButton);
        command(w.get(), QStringLiteral("ping 10.1.2.20"));
        QVERIFY(console->toPlainText().contains(QStringLiteral("Reply from 10.1.2.20: bytes=32 time=1ms TTL=127")));

        // Settings that cannot be used are refused and the old ones stay in force.
        child<IpAddressEdit>(w.get(), "subnetMask")->setText(QStringLiteral("255.0.255.0"));
        QTest::mouseClick(apply, Qt::LeftButton);
        QVERIFY(status->text().startsWith(QStringLiteral("The subnet mask \"255.0.255.0\" is not valid")));
        QCOMPARE(formatAddress(w->applied()->mask), QStringLiteral("255.255.255.0"));

        fill(w.get(), fixed("192.168.1.1", "255.255.255.0", "192.168.1.1"));
        QTest::mouseClick(apply, Qt::LeftButton);
        QCOMPARE(status->text(), QStringLiteral("There is an IP address conflict with another system on the network."));
        fill(w.get(), fixed("192.168.1.200", "255.255.255.128", "192.168.1.1"));
        QTest::mouseClick(apply, Qt::LeftButton);
        QVERIFY(status->text().startsWith(QStringLiteral("The default gateway 192.168.1.1 is not on the same network segment")));

        command(w.get(), QStringLiteral("cls"));
        QVERIFY(console->toPlainText().isEmpty());
        QCOMPARE(f.files(), QStringList{});
        w->close();
        QCOMPARE(f.files(), QStringList{});
    }

    void window_automaticAddressAndReset()
    {
        SimsFolder f;
        auto w = openWindow(f, QStringLiteral("50011Q200"));
        auto *dhcp = child<QRadioButton>(w.get(), "dhcpRadio");
        QTest::mouseClick(dhcp, Qt::LeftButton, {}, QPoint(5, dhcp->height() / 2));
        QVERIFY(dhcp->isChecked());
        QVERIFY(!child<IpAddressEdit>(w.get(), "ipAddress")->isEnabled());
        QVERIFY(child<QRadioButton>(w.get(), "dnsAutoRadio")->isEnabled());
        QTest::mouseClick(child<QPushButton>(w.get(), "applyButton"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(w.get(), "settingsStatus")->text(),
                 QStringLiteral("No DHCP server answered: the PC uses the automatic private address 169.254.95.225."));
        command(w.get(), QStringLiteral("ipconfig"));
        QVERIFY(child<QPlainTextEdit>(w.get(), "console")->toPlainText().contains(QStringLiteral("Autoconfiguration IP Address. . . : 169.254.95.225")));
        QTest::mouseClick(child<QPushButton>(w.get(), "resetButton"), Qt::LeftButton);
        QVERIFY(child<QRadioButton>(w.get(), "staticRadio")->isChecked());
        QCOMPARE(child<IpAddressEdit>(w.get(), "ipAddress")->text(), QStringLiteral("192.168.10.25"));
        QCOMPARE(formatAddress(w->applied()->address), QStringLiteral("192.168.10.25"));
    }

    void window_commandHistory()
    {
        SimsFolder f;
        auto w = openWindow(f, QStringLiteral("50011Q200"));
        auto *input = child<QLineEdit>(w.get(), "commandLine");
        command(w.get(), QStringLiteral("ipconfig"));
        command(w.get(), QStringLiteral("ping 192.168.1.1"));
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("ping 192.168.1.1"));
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("ipconfig"));
        QTest::keyClick(input, Qt::Key_Down);
        QTest::keyClick(input, Qt::Key_Down);
        QCOMPARE(input->text(), QString());
    }

    void addressField_typingMovesFromBoxToBox()
    {
        IpAddressEdit e;
        e.show();
        e.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.octet(0)->setFocus();
        typeText(QStringLiteral("10.1.2.3"));
        QCOMPARE(e.text(), QStringLiteral("10.1.2.3"));
        // A third digit moves on by itself; numbers over 255 cannot be typed.
        e.setText(QString());
        e.octet(0)->setFocus();
        typeText(QStringLiteral("192168"));
        QCOMPARE(e.text(), QStringLiteral("192.168.."));
        QCOMPARE(QApplication::focusWidget(), e.octet(2));
        typeText(QStringLiteral("300"));
        QCOMPARE(e.octet(2)->text(), QStringLiteral("30"));
        // Backspace at the start of an empty box goes back to the one before.
        e.octet(3)->setFocus();
        QTest::keyClick(e.octet(3), Qt::Key_Backspace);
        QCOMPARE(QApplication::focusWidget(), e.octet(2));
        e.setText(QStringLiteral("1.2.3"));
        QCOMPARE(e.text(), QString());
        e.setText(QStringLiteral("1.2.300.4"));
        QCOMPARE(e.text(), QStringLiteral("1.2..4"));
    }

    void errorWindow_showsTheMessage()
    {
        SimsFolder f;
        auto w = openWindow(f, QStringLiteral("../x"));
        auto *message = child<QLabel>(w.get(), "message");
        QVERIFY(message->text().startsWith(QStringLiteral("\"../x\" is not a valid task code.")));
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("doneButton")));
        QTest::mouseClick(child<QPushButton>(w.get(), "closeButton"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(f.result(), QStringLiteral("Failure"));
    }
};

KZ_TEST_MAIN(TestMerrox)
#include "tst_merrox.moc"
