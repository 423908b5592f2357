#include "webbrowser.h"

#include "ui/afterpaint.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace kz {

namespace {
Q_LOGGING_CATEGORY(lcPages, "kz.pages")

// How long after the user's click or key a navigation still counts as theirs.
constexpr qint64 kGestureMs = 5000;

// Our scripts run in their own world: page scripts can reach neither the bridge
// nor our helpers. Page script itself is off, so only ours runs at all.
constexpr quint32 kOurWorld = QWebEngineScript::ApplicationWorld;

// The path as the file system knows it: links resolved where the file exists.
QString realPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QString f = realPath(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return realPath(path).startsWith(f);
}

QString jsString(const QString &s)
{
    // A JSON string is a valid JavaScript string literal.
    const QByteArray j = QJsonDocument::fromVariant(QVariantList{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(j.mid(1, j.size() - 2));
}

// The adapter's additions to a page, each an expression our world evaluates.
// The page's style block writes the size as "12 pt", which this engine
// ignores; the same rule with a valid unit gives the intended look. Wide
// diagrams are fitted to the page's width instead of scrolling sideways.
QString fontScript(int points, const QString &family)
{
    return QStringLiteral("(function(){ var s = document.getElementById('kz-font') || document.createElement('style');"
                          " s.id = 'kz-font'; s.textContent = 'body, table { font-size: %1pt; } body { font-family: ' + %2 + '; }"
                          " img { max-width: 100%; }';"
                          " (document.head || document.documentElement).appendChild(s); return true; })()")
        .arg(points)
        .arg(jsString(family));
}

QString focusScript()
{
    return QStringLiteral("(function(){ var f = document.forms['frm']; if (!f || !f.elements.length) return false;"
                          " var e = f.elements[0]; if (e.type == 'button' && f.elements['NEXT']) f.elements['NEXT'].focus();"
                          " else e.focus(); return true; })()");
}

// Radio buttons already move with the arrows; check boxes only take Space.
// The listener sits on the form, which every write makes anew.
QString arrowKeysScript()
{
    return QStringLiteral(
        "(function(){ var f = document.forms['frm']; if (!f || f.kzArrows) return false; f.kzArrows = true;"
        " f.addEventListener('keydown', function(e){"
        "  var t = e.target; if (!t || t.type != 'checkbox' || e.altKey || e.ctrlKey || e.metaKey) return;"
        "  var d = (e.key == 'ArrowDown' || e.key == 'ArrowRight') ? 1 : (e.key == 'ArrowUp' || e.key == 'ArrowLeft') ? -1 : 0;"
        "  if (!d) return;"
        "  var boxes = Array.prototype.filter.call(f.elements, function(x){ return x.type == 'checkbox'; });"
        "  var i = boxes.indexOf(t) + d;"
        "  if (i >= 0 && i < boxes.length) { boxes[i].focus(); e.preventDefault(); }"
        " }); return true; })()");
}

// Gives the list of the slots hooked.
QString hookScript()
{
    return QStringLiteral("(function(){ var found = [];"
                          " for (var n = 1; n <= 3; n++) { var el = document.getElementById('Exhibit' + n); if (!el) continue;"
                          "  el.addEventListener('click', (function(k){ return function(){ if (window.kzBridge) window.kzBridge.click(k); }; })(n));"
                          "  found.push(n); }"
                          " return found; })()");
}

QUrl fileAddress(const QString &address)
{
    QString path = address;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        path = path.mid(5);
        while (path.startsWith(QLatin1String("//")))
            path = path.mid(1);
    }
    return QUrl::fromLocalFile(path);
}
}  // namespace

// Receives the clicks of hooked elements from the page.
class WebBrowser::Bridge : public QObject {
    Q_OBJECT
public:
    explicit Bridge(WebBrowser *owner) : QObject(owner), m_owner(owner) {}
    Q_INVOKABLE void click(int slot) { m_owner->clickHooked(slot); }

private:
    WebBrowser *m_owner;
};

// Every request a page makes: only files of our own folders load; every
// other scheme, host and WebSocket is refused.
class WebBrowser::Guard : public QWebEngineUrlRequestInterceptor {
public:
    explicit Guard(WebBrowser *owner) : QWebEngineUrlRequestInterceptor(owner), m_owner(owner) {}
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (m_owner->mayLoad(url))
            return;
        info.block(true);
        qCInfo(lcPages).noquote() << "refused" << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
        emit m_owner->refused(url);
    }

private:
    WebBrowser *m_owner;
};

// Lets through only the loads the program asks for. A page leaves the view
// only on the user's click on a link, and only for a web or mail address or
// a file of the resource folder, which go to the desktop.
class WebBrowser::Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile *profile, WebBrowser *owner) : QWebEnginePage(profile, owner), m_owner(owner) {}
    QUrl ownLoad;  // the address navigate() asked for, until it starts

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && !ownLoad.isEmpty() && url.matches(ownLoad, QUrl::NormalizePathSegments)) {
            ownLoad.clear();
            return true;
        }
        // Our pages have no frames of their own; a frame shows nothing from outside.
        if (!isMainFrame)
            return m_owner->mayLoad(url);
        // A script's navigation passes for a link click too; the user's own
        // mouse or key in the view is what tells them apart.
        if (type == NavigationTypeLinkClicked && m_owner->takeUserGesture())
            m_owner->handOver(url);
        else
            qCInfo(lcPages).noquote() << "refused a navigation the user did not click:" << url.toString(QUrl::RemoveQuery);
        return false;
    }

private:
    WebBrowser *m_owner;
};

WebBrowser::WebBrowser(QWidget *parent) : QWebEngineView(parent)
{
    m_page = new Page(QWebEngineProfile::defaultProfile(), this);
    setPage(m_page);
    m_page->setUrlRequestInterceptor(new Guard(this));
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
    setContextMenuPolicy(Qt::NoContextMenu);
    QWebEngineSettings *s = m_page->settings();
    // Our pages need no script of their own: the focus, font, hook and form
    // scripts run in our own world, which this switch does not reach. Without
    // page script a page can open no socket, read no file and start no WebRTC.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Needed for a page over the resource folder's blank page to show even its
    // own pictures; which files a page may load is the request guard's call.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

    m_bridge = new Bridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("bridge"), m_bridge);
    m_page->setWebChannel(m_channel, kOurWorld);

    QFile js(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    js.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("kz-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kOurWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QString::fromUtf8(js.readAll())
                         + QStringLiteral("\nnew QWebChannel(qt.webChannelTransport, function(ch) { window.kzBridge = ch.objects.bridge; });"));
    m_page->scripts().insert(script);

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { m_loading = true; });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) {
        m_loading = false;
        emit completed();
    });
    // A link that asks for a new window (target="_blank") goes to the desktop
    // too, on a click only; a page opens no window by itself.
    connect(m_page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        if (request.isUserInitiated() && takeUserGesture())
            handOver(request.requestedUrl());
    });
    printDialog = [](QPrinter &printer, QWidget *parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

bool WebBrowser::event(QEvent *e)
{
    // The engine draws and takes input in a child widget of its own, made
    // (and remade) as it needs one; watch each for the user's clicks and keys.
    if (e->type() == QEvent::ChildAdded) {
        if (QObject *child = static_cast<QChildEvent *>(e)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    }
    return QWebEngineView::event(e);
}

bool WebBrowser::eventFilter(QObject *watched, QEvent *e)
{
    bool gesture = e->type() == QEvent::MouseButtonRelease;
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        gesture = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    if (gesture) {
        if (!m_clock.isValid())
            m_clock.start();
        const qint64 now = m_clock.elapsed();
        while (!m_gestures.isEmpty() && now - m_gestures.first() >= kGestureMs)
            m_gestures.removeFirst();
        m_gestures.append(now);
    }
    return QWebEngineView::eventFilter(watched, e);
}

bool WebBrowser::takeUserGesture()
{
    // A navigation follows the click that caused it within moments (a busy
    // machine may take seconds); each click lets one navigation through.
    const qint64 now = m_clock.isValid() ? m_clock.elapsed() : 0;
    while (!m_gestures.isEmpty()) {
        const qint64 at = m_gestures.takeFirst();
        if (now - at < kGestureMs)
            return true;
    }
    return false;
}

WebBrowser::~WebBrowser()
{
    // Ends any wait still running for this browser.
    delete m_waitGuard.data();
}

void WebBrowser::navigate(const QString &address)
{
    const QUrl url = fileAddress(address);
    m_pageFolder = QFileInfo(url.toLocalFile()).absolutePath();
    m_page->ownLoad = url;
    m_loading = true;
    m_page->load(url);
}

QStringList WebBrowser::readableFolders() const
{
    QStringList list = folders ? folders() : QStringList();
    list.removeAll(QString());
    if (list.isEmpty() && !m_pageFolder.isEmpty())
        list << m_pageFolder;
    return list;
}

bool WebBrowser::mayLoad(const QUrl &url) const
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    for (const QString &folder : readableFolders()) {
        if (isInside(path, folder))
            return true;
    }
    return false;
}

void WebBrowser::handOver(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        emit openExternally(url.toString());
        return;
    }
    // A file only from the first folder (the resource folder: exhibits and
    // diagrams), and only a regular one: never a program or a desktop entry elsewhere.
    const QStringList list = readableFolders();
    if (url.isLocalFile() && !list.isEmpty() && isInside(url.toLocalFile(), list.first())
        && QFileInfo(realPath(url.toLocalFile())).isFile()) {
        emit openExternally(url.toLocalFile());
        return;
    }
    qCInfo(lcPages).noquote() << "kept from the desktop:" << url.toString(QUrl::RemoveQuery);
    emit refused(url);
}

QVariant WebBrowser::waitFor(const std::function<void(std::function<void(const QVariant &)>)> &start, int timeoutMs, bool *ok)
{
    QEventLoop loop;
    QObject *guard = new QObject;
    m_waitGuard = guard;
    connect(guard, &QObject::destroyed, &loop, &QEventLoop::quit);
    auto done = std::make_shared<bool>(false);
    auto result = std::make_shared<QVariant>();
    QPointer<QObject> guardPtr(guard);
    ++m_pendingScripts;
    ++m_roundTrips;
    QPointer<WebBrowser> self(this);
    start([done, result, guardPtr, self](const QVariant &v) {
        *done = true;
        *result = v;
        if (self)
            --self->m_pendingScripts;
        if (guardPtr)
            QMetaObject::invokeMethod(guardPtr.data(), [g = guardPtr] { delete g.data(); }, Qt::QueuedConnection);
    });
    if (!*done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!*done && self)
        --self->m_pendingScripts;  // the late answer will not count again
    delete guardPtr.data();
    if (ok)
        *ok = *done;
    return *result;
}

bool WebBrowser::writeDocument(const QString &text, int timeoutMs)
{
    bool ok = false;
    const QString script = QStringLiteral("document.open(); document.write(") + jsString(text)
        + QStringLiteral("); document.close(); true;");
    waitFor([this, script](auto reply) { m_page->runJavaScript(script, kOurWorld, reply); }, timeoutMs, &ok);
    return ok;
}

QVariant WebBrowser::evaluate(const QString &script, int timeoutMs)
{
    bool ok = false;
    const QVariant v = waitFor([this, script](auto reply) { m_page->runJavaScript(script, kOurWorld, reply); }, timeoutMs, &ok);
    return ok ? v : QVariant();
}

bool WebBrowser::writePage(const QString &text, const PageExtras &extras, int timeoutMs)
{
    // The font rule goes in before the focus call, which lays the page out; the
    // engine paints only once the script has ended.
    QString script = QStringLiteral("(function(){ document.open(); document.write(") + jsString(text)
        + QStringLiteral("); document.close();");
    if (extras.fontPoints > 0)
        script += fontScript(extras.fontPoints, extras.fontFamily) + QLatin1Char(';');
    if (extras.focusFirstControl)
        script += focusScript() + QLatin1Char(';');
    if (extras.arrowKeys)
        script += arrowKeysScript() + QLatin1Char(';');
    script += QStringLiteral(" return ") + (extras.hookTarget ? hookScript() : QStringLiteral("[]")) + QStringLiteral("; })()");
    bool ok = false;
    const QVariant found = waitFor([this, script](auto reply) { m_page->runJavaScript(script, kOurWorld, reply); }, timeoutMs, &ok);
    if (extras.hookTarget)
        adoptHooks(ok ? found : QVariant(), extras.hookTarget, extras.hookMethod);
    return ok;
}

void WebBrowser::focusFirstFormControl()
{
    setFocus();
    evaluate(focusScript());
}

void WebBrowser::arrowKeysBetweenAnswers()
{
    evaluate(arrowKeysScript());
}

void WebBrowser::applyPageFont(int points, const QString &family)
{
    evaluate(fontScript(points, family));
}

QList<int> WebBrowser::hookExhibitLinks(QObject *target, const QString &method)
{
    for (auto &s : m_sinks)
        s.reset();
    adoptHooks(evaluate(hookScript()), target, method);
    QList<int> hooked;
    for (int n = 1; n <= 3; ++n) {
        if (m_sinks[n])
            hooked << n;
    }
    return hooked;
}

void WebBrowser::adoptHooks(const QVariant &found, QObject *target, const QString &method)
{
    for (auto &s : m_sinks)
        s.reset();
    for (const QVariant &v : found.toList()) {
        const int n = v.toInt();
        if (n < 1 || n > 3 || m_sinks[n])
            continue;
        m_sinks[n] = std::make_unique<clsHTMLEvent>();
        m_sinks[n]->Event_Details(target, method, QString::number(n));
    }
}

void WebBrowser::clickHooked(int slot)
{
    if (slot >= 1 && slot <= 3 && m_sinks[slot])
        m_sinks[slot]->HTML_Event();
}

int WebBrowser::hookedCount() const
{
    int n = 0;
    for (const auto &s : m_sinks)
        n += s ? 1 : 0;
    return n;
}

bool WebBrowser::radioChecked(int index)
{
    return evaluate(QStringLiteral("(function(){ var f = document.forms['frm']; if (!f) return false; var r = f.elements['radio1'];"
                                   " if (!r) return false; if (r.length === undefined) return %1 == 0 && r.checked;"
                                   " return !!(r[%1] && r[%1].checked); })()")
                        .arg(index))
        .toBool();
}

bool WebBrowser::checkBoxChecked(const QString &name)
{
    return evaluate(QStringLiteral("(function(){ var f = document.forms['frm']; var e = f && f.elements[%1]; return !!(e && e.checked); })()")
                        .arg(jsString(name)))
        .toBool();
}

QString WebBrowser::textValue(const QString &name)
{
    return evaluate(QStringLiteral("(function(){ var f = document.forms['frm']; var e = f && f.elements[%1]; return e ? String(e.value) : ''; })()")
                        .arg(jsString(name)))
        .toString();
}

WebBrowser::AnswerForm WebBrowser::readAnswerForm()
{
    const QVariantList v = evaluate(QStringLiteral(
        "(function(){ var f = document.forms['frm']; var r = [], c = [];"
        " var g = f && f.elements['radio1'];"
        " for (var k = 1; k <= 6; k++) {"
        "  var item = !g ? null : (g.length === undefined ? (k == 1 ? g : null) : g[k - 1]);"
        "  r.push(!!(item && item.checked));"
        "  var b = f && f.elements['ans' + k]; c.push(!!(b && b.checked)); }"
        " var t = f && f.elements['txt_fill'];"
        " return [r, c, t ? String(t.value) : '']; })()")).toList();
    AnswerForm form;
    const QVariantList radio = v.value(0).toList(), boxes = v.value(1).toList();
    for (int k = 1; k <= 6; ++k) {
        form.radio[k] = radio.value(k - 1).toBool();
        form.checkBox[k] = boxes.value(k - 1).toBool();
    }
    form.text = v.value(2).toString();
    return form;
}

bool WebBrowser::printPage()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printDialog || !printDialog(printer, this))
        return false;
    QEventLoop loop;
    bool result = false;
    auto c = connect(this, &QWebEngineView::printFinished, &loop, [&](bool success) {
        result = success;
        loop.quit();
    });
    print(&printer);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(c);
    return result;
}

void WebBrowser::warmUp()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // One blank page brings the engine up (context, profile, zygote). The view
    // goes again once loaded, so its renderer does not stay beside the real ones.
    auto *warm = new QWebEngineView;
    warm->setAttribute(Qt::WA_DontShowOnScreen);
    QObject::connect(warm, &QWebEngineView::loadFinished, warm, &QObject::deleteLater);
    // Its page must go before the engine's profile does at the end of the program.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, warm, [warm] { delete warm; });
    warm->load(QUrl(QStringLiteral("about:blank")));
}

void WebBrowser::warmUpAfterPainted(QWidget *window)
{
    startAfterPainted(window, &WebBrowser::warmUp);
}

}  // namespace kz

#include "webbrowser.moc"
