#pragma once

#include "clshtmlevent.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWebEngineView>
#include <array>
#include <functional>
#include <memory>

class QPrinter;
class QWebChannel;

namespace kz {

// The embedded browser of the question, answer, exhibit and diagram windows:
// navigate to a local file, write a whole document, hook the exhibit links,
// read the answer form, print and take the focus. Pages are built from bank
// text, so they are held in: page script is off (our own scripts run in a
// world of their own), a page loads only files of our folders, and it leaves
// the view only through the user's click on a link, for a web or mail address
// or a file of the resource folder, which go to the desktop through
// `openExternally`. Everything else is refused and reported by `refused`.
class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr);
    ~WebBrowser() override;

    // A file address ("FILE://" + path, or a plain path) is loaded; completion
    // is reported by `completed`.
    void navigate(const QString &address);
    bool isBusy() const { return m_loading || m_pendingScripts > 0; }

    // Replaces the document with `text` (open, write, close). Waits for the
    // write to finish; false when it did not within the timeout.
    bool writeDocument(const QString &text, int timeoutMs = 5000);

    // Runs a script of ours in the page and waits for its result (invalid on timeout).
    QVariant evaluate(const QString &script, int timeoutMs = 3000);
    // Scripts run and waited for so far: what a step costs in round trips.
    int roundTrips() const { return m_roundTrips; }

    // What the adapter adds to a page it writes: the font rule and picture
    // fitting of applyPageFont, the focus of focusFirstFormControl within the
    // page (the view's own focus is the caller's to give), the hooks of
    // hookExhibitLinks (with a target).
    struct PageExtras {
        int fontPoints = 0;  // 0: no font rule
        QString fontFamily;
        bool focusFirstControl = false;
        bool arrowKeys = false;  // arrows move between the check boxes too
        QObject *hookTarget = nullptr;
        QString hookMethod;
    };
    // Writes the page and adds the extras in the same script, before the engine
    // lays the page out: the first frame shows the finished page, and the
    // whole write costs one round trip. False when it did not finish in time.
    bool writePage(const QString &text, const PageExtras &extras, int timeoutMs = 5000);

    // The effect of the page's focus script: the first control of form "frm",
    // or its "NEXT" button when the first control is a button.
    void focusFirstFormControl();
    // The arrow keys move between the check boxes of form "frm" as they move
    // between its radio buttons; installed again after each write.
    void arrowKeysBetweenAnswers();
    // Applies the font the page's style block names, and fits pictures to the page's width.
    void applyPageFont(int points, const QString &family);

    // Hooks the elements "Exhibit1".."Exhibit3" of the current page to `target`'s
    // procedure `method` with "1".."3". Returns the slots hooked.
    QList<int> hookExhibitLinks(QObject *target, const QString &method);
    // What a click on a hooked element does (also used by tests).
    void clickHooked(int slot);
    int hookedCount() const;

    // Form reads of form "frm".
    bool radioChecked(int index);
    bool checkBoxChecked(const QString &name);
    QString textValue(const QString &name);
    // All of them in one round trip: radio item k - 1 and check box "ansk" for
    // k = 1..6 (index 0 unused), and the text box "txt_fill".
    struct AnswerForm {
        std::array<bool, 7> radio{};
        std::array<bool, 7> checkBox{};
        QString text;
    };
    AnswerForm readAnswerForm();

    // Shows the print dialog and prints the page; false when printing failed or was cancelled.
    bool printPage();
    // Replaces the print dialog (tests print to a file without showing it).
    std::function<bool(QPrinter &, QWidget *)> printDialog;

    // The folders whose files pages may load: the resource folder first (its
    // exhibits and diagrams may also go to the desktop on a click), then the
    // program folder. Unset, only the folder of the page navigate() loaded.
    std::function<QStringList()> folders;
    bool mayLoad(const QUrl &url) const;

    // Creates the web engine early so the first page appears without its cold start.
    static void warmUp();
    // warmUp() once `window` has painted for the first time.
    static void warmUpAfterPainted(QWidget *window);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

signals:
    void completed();
    void openExternally(const QString &target);
    // A request or a navigation of the page that was not let through.
    void refused(const QUrl &url);

private:
    class Page;
    class Bridge;
    void adoptHooks(const QVariant &found, QObject *target, const QString &method);
    class Guard;
    QStringList readableFolders() const;
    void handOver(const QUrl &url);
    // Whether the user clicked or pressed a key in the view a moment ago; used up by asking.
    bool takeUserGesture();
    QVariant waitFor(const std::function<void(std::function<void(const QVariant &)>)> &start, int timeoutMs, bool *ok);

    Page *m_page;
    Bridge *m_bridge;
    QWebChannel *m_channel;
    std::array<std::unique_ptr<clsHTMLEvent>, 4> m_sinks;  // slots 1..3
    bool m_loading = false;
    QString m_pageFolder;
    QElapsedTimer m_clock;
    QList<qint64> m_gestures;  // when the user's recent clicks and keys came, oldest first
    int m_pendingScripts = 0;
    int m_roundTrips = 0;
    QPointer<QObject> m_waitGuard;
};

}  // namespace kz
