#include "resultkeys.h"

#include "ipv4.h"
#include "routerengine.h"
#include "shell/inifile.h"

#include <QDir>
#include <QRegularExpression>

namespace quorlab {

namespace {

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// Names become part of a key only when the INI line stays unambiguous.
bool keySafe(const QString &name)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return safe.match(name).hasMatch();
}

void numbered(ResultItems &items, const QString &prefix, const QStringList &values)
{
    items.append({prefix + QStringLiteral("_count"), QString::number(values.size())});
    for (int i = 0; i < values.size(); ++i)
        items.append({QStringLiteral("%1_%2").arg(prefix).arg(i + 1), values[i]});
}

}  // namespace

ResultItems resultItems(const RouterEngine &engine)
{
    const RouterConfig &c = engine.running();
    ResultItems items;
    auto add = [&](const QString &key, const QString &value) { items.append({key, value}); };

    add(QStringLiteral("hostname"), c.hostname);
    add(QStringLiteral("enable_secret"), c.enableSecret.isEmpty() ? QString() : engine.enableSecretText());
    add(QStringLiteral("enable_password"), c.enablePassword);
    add(QStringLiteral("password_encryption"), yesNo(c.passwordEncryption));
    add(QStringLiteral("domain_lookup"), yesNo(c.domainLookup));
    add(QStringLiteral("domain_name"), c.domainName);
    add(QStringLiteral("cdp_run"), yesNo(c.cdpRun));
    add(QStringLiteral("banner_motd"), c.hasBanner ? c.bannerMotd.split(QLatin1Char('\n')).join(QLatin1Char(' ')).simplified() : QString());
    add(QStringLiteral("saved"), yesNo(engine.saved()));

    for (const InterfaceConfig &i : c.interfaces) {
        const QString k = i.shortKey() + QLatin1Char('_');
        const RouterEngine::LinkState s = engine.linkState(i);
        add(k + QStringLiteral("ip"), i.hasAddress ? ipv4Text(i.address) : QString());
        add(k + QStringLiteral("mask"), i.hasAddress ? ipv4Text(i.mask) : QString());
        add(k + QStringLiteral("shutdown"), yesNo(i.shutdown));
        add(k + QStringLiteral("status"), s.status);
        add(k + QStringLiteral("protocol"), s.protocolUp ? QStringLiteral("up") : QStringLiteral("down"));
        add(k + QStringLiteral("description"), i.description);
        add(k + QStringLiteral("bandwidth"), i.bandwidth > 0 ? QString::number(i.bandwidth) : QString());
        add(k + QStringLiteral("encapsulation"), i.encapsulation);
        add(k + QStringLiteral("acl_in"), i.accessGroupIn);
        add(k + QStringLiteral("acl_out"), i.accessGroupOut);
        if (i.type == IfType::Serial) {
            add(k + QStringLiteral("clockrate"), i.clockRate > 0 ? QString::number(i.clockRate) : QString());
            add(k + QStringLiteral("ppp_authentication"), i.pppAuthentication);
        }
    }

    const QList<QPair<QString, const LineConfig *>> lines = {
        {QStringLiteral("con"), &c.con}, {QStringLiteral("aux"), &c.aux}, {QStringLiteral("vty"), &c.vty}};
    for (const auto &[name, l] : lines) {
        add(name + QStringLiteral("_password"), l->password);
        add(name + QStringLiteral("_login"), yesNo(l->login));
        add(name + QStringLiteral("_exec_timeout"),
            l->timeoutSet ? QStringLiteral("%1 %2").arg(l->timeoutMinutes).arg(l->timeoutSeconds) : QString());
        add(name + QStringLiteral("_logging_synchronous"), yesNo(l->loggingSynchronous));
    }

    const RoutingProcess *rip = c.firstProcess(Protocol::Rip);
    add(QStringLiteral("rip"), yesNo(rip != nullptr));
    add(QStringLiteral("rip_version"), rip && rip->version > 0 ? QString::number(rip->version) : QString());
    add(QStringLiteral("rip_auto_summary"), rip ? yesNo(rip->autoSummary) : QString());
    numbered(items, QStringLiteral("rip_network"), rip ? rip->networks : QStringList());

    const RoutingProcess *igrp = c.firstProcess(Protocol::Igrp);
    add(QStringLiteral("igrp_as"), igrp ? QString::number(igrp->id) : QString());
    numbered(items, QStringLiteral("igrp_network"), igrp ? igrp->networks : QStringList());

    const RoutingProcess *eigrp = c.firstProcess(Protocol::Eigrp);
    add(QStringLiteral("eigrp_as"), eigrp ? QString::number(eigrp->id) : QString());
    add(QStringLiteral("eigrp_auto_summary"), eigrp ? yesNo(eigrp->autoSummary) : QString());
    numbered(items, QStringLiteral("eigrp_network"), eigrp ? eigrp->networks : QStringList());

    const RoutingProcess *ospf = c.firstProcess(Protocol::Ospf);
    add(QStringLiteral("ospf_process"), ospf ? QString::number(ospf->id) : QString());
    QStringList ospfNetworks;
    if (ospf) {
        for (const QString &n : ospf->networks)
            ospfNetworks << QString(n).replace(QStringLiteral(" area "), QStringLiteral(" "));
    }
    numbered(items, QStringLiteral("ospf_network"), ospfNetworks);

    QStringList routes;
    for (const StaticRoute &r : c.routes)
        routes << r.text();
    numbered(items, QStringLiteral("static_route"), routes);

    QStringList lists;
    for (auto it = c.accessLists.cbegin(); it != c.accessLists.cend(); ++it)
        lists << QString::number(it.key());
    add(QStringLiteral("acl_lists"), lists.join(QLatin1Char(' ')));
    for (auto it = c.accessLists.cbegin(); it != c.accessLists.cend(); ++it)
        numbered(items, QStringLiteral("acl_%1").arg(it.key()), it.value());

    QStringList hostNames;
    for (const HostEntry &h : c.hosts) {
        if (keySafe(h.name))
            hostNames << h.name;
    }
    add(QStringLiteral("ip_hosts"), hostNames.join(QLatin1Char(' ')));
    for (const HostEntry &h : c.hosts) {
        if (!keySafe(h.name))
            continue;
        QStringList addresses;
        for (quint32 a : h.addresses)
            addresses << ipv4Text(a);
        add(QStringLiteral("ip_host_") + h.name.toLower(), addresses.join(QLatin1Char(' ')));
    }

    QStringList users;
    for (auto it = c.usernames.cbegin(); it != c.usernames.cend(); ++it) {
        if (keySafe(it.key()))
            users << it.key();
    }
    add(QStringLiteral("usernames"), users.join(QLatin1Char(' ')));
    for (const QString &u : users)
        add(QStringLiteral("username_") + u.toLower(), c.usernames.value(u));
    return items;
}

bool writeResults(const QString &programFolder, const RouterEngine &engine, QString *refused)
{
    return kz::writeIniFile(QDir(programFolder).filePath(QStringLiteral("out.ini")), {{QStringLiteral("general"), resultItems(engine)}},
                            refused);
}

}  // namespace quorlab
