// Watches what an X server shows: clicks with XTEST and reads a rectangle of
// the screen through MIT-SHM every 2 ms, so a benchmark sees when a window's
// pixels change after a click, as a candidate would. Plain Xlib, no toolkit:
// it must not share the event loop or the paint path it measures.
//
// Commands on standard input, one a line; one answer line each on standard output:
//   watch X Y W H QUIET_MS TIMEOUT_MS CX CY
//       clicks at CX,CY (root coordinates) and watches the rectangle X,Y,W,H
//   watchnew QUIET_MS TIMEOUT_MS CX CY
//       clicks, then waits for a line "region X Y W H" naming the rectangle of
//       a window the click opens, and watches it from then on
//   dump FILE X Y W H       writes the rectangle as a PPM picture (to check a region)
// With PIXELWATCH_FRAMES set to a folder, every changed picture of a watch goes there too.
//   quit
// The answer to a watch: "result FIRST LAST CHANGES SEEN TIMES", times in ms since
// the click: FIRST the first poll that differs from the picture before (for
// watchnew: from the first poll of the region), LAST the last poll that
// differs from the poll before it, CHANGES how many polls differed from the
// one before, SEEN the ms since the click when the region was first read,
// TIMES those of every change, separated by commas ("-" for none).
// A watch ends once nothing changed for QUIET_MS after a change, or at
// TIMEOUT_MS; FIRST and LAST are -1 when nothing changed.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

Display *g_display = nullptr;

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

int ignoreErrors(Display *, XErrorEvent *e)
{
    std::fprintf(stderr, "pixelwatch: X error %d\n", int(e->error_code));
    return 0;
}

// One shared-memory picture of a fixed rectangle of the root window.
class Grabber {
public:
    Grabber(int x, int y, int w, int h) : m_x(x), m_y(y)
    {
        const int screen = DefaultScreen(g_display);
        m_image = XShmCreateImage(g_display, DefaultVisual(g_display, screen), unsigned(DefaultDepth(g_display, screen)), ZPixmap,
                                  nullptr, &m_shm, unsigned(w), unsigned(h));
        if (!m_image)
            return;
        m_shm.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char *>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        m_ok = m_shm.shmaddr != reinterpret_cast<char *>(-1) && XShmAttach(g_display, &m_shm);
        XSync(g_display, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr);  // goes once both sides have detached
    }
    ~Grabber()
    {
        if (!m_image)
            return;
        if (m_ok)
            XShmDetach(g_display, &m_shm);
        m_image->data = nullptr;
        XDestroyImage(m_image);
        shmdt(m_shm.shmaddr);
    }
    bool ok() const { return m_ok; }
    bool grab() { return m_ok && XShmGetImage(g_display, DefaultRootWindow(g_display), m_image, m_x, m_y, AllPlanes); }
    const char *data() const { return m_image->data; }
    size_t size() const { return size_t(m_image->bytes_per_line) * size_t(m_image->height); }
    XImage *image() const { return m_image; }

private:
    int m_x, m_y;
    XImage *m_image = nullptr;
    XShmSegmentInfo m_shm{};
    bool m_ok = false;
};

void writePicture(const char *file, XImage *image)
{
    FILE *f = std::fopen(file, "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", image->width, image->height);
    for (int row = 0; row < image->height; ++row) {
        for (int col = 0; col < image->width; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
    }
    std::fclose(f);
}

void moveTo(int x, int y)
{
    XTestFakeMotionEvent(g_display, -1, x, y, CurrentTime);
    XSync(g_display, False);
}

void click()
{
    XTestFakeButtonEvent(g_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(g_display, 1, False, CurrentTime);
    XFlush(g_display);
}

// A line from standard input within `timeoutMs` (0: do not wait); empty when none.
std::string readLine(int timeoutMs)
{
    static std::string pending;
    for (;;) {
        const size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return line;
        }
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return {};
        char buffer[512];
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0)
            return "quit";
        pending.append(buffer, size_t(n));
    }
}

struct Watch {
    double first = -1, last = -1, seen = -1;
    int changes = 0;
    std::string times;  // of every change, for a closer look
};

// Polls every 2 ms until QUIET_MS without a change after a change, or TIMEOUT_MS.
void pollRegion(Grabber &g, std::vector<char> &previous, bool comparedToBefore, double start, int quietMs, int timeoutMs, Watch &w)
{
    const std::vector<char> before = previous;
    bool differsFromBefore = false;
    double next = nowMs();
    for (;;) {
        const double t = nowMs();
        if (t - start > timeoutMs || (w.last >= 0 && t - start - w.last > quietMs))
            return;
        if (!g.grab())
            return;
        const double at = nowMs() - start;
        if (w.seen < 0)
            w.seen = at;
        if (std::memcmp(g.data(), previous.data(), previous.size()) != 0) {
            std::memcpy(previous.data(), g.data(), previous.size());
            ++w.changes;
            w.last = at;
            char t[32];
            std::snprintf(t, sizeof t, w.times.empty() ? "%.1f" : ",%.1f", at);
            w.times += t;
            if (const char *folder = std::getenv("PIXELWATCH_FRAMES")) {
                static int frame = 0;
                const std::string file = std::string(folder) + "/frame" + std::to_string(++frame) + "_" + (t + (t[0] == ',')) + "ms.ppm";
                writePicture(file.c_str(), g.image());
            }
            if (!differsFromBefore && (!comparedToBefore || std::memcmp(g.data(), before.data(), before.size()) != 0)) {
                differsFromBefore = true;
                w.first = at;
            }
        }
        next += 2.0;
        const double wait = next - nowMs();
        if (wait > 0)
            usleep(useconds_t(wait * 1000.0));
        else
            next = nowMs();
    }
}

void answer(const Watch &w)
{
    std::printf("result %.2f %.2f %d %.2f %s\n", w.first, w.last, w.changes, w.seen, w.times.empty() ? "-" : w.times.c_str());
    std::fflush(stdout);
}

void watch(int x, int y, int width, int height, int quietMs, int timeoutMs, int cx, int cy)
{
    Watch w;
    Grabber g(x, y, width, height);
    if (!g.ok() || !g.grab()) {
        answer(w);
        return;
    }
    std::vector<char> previous(g.data(), g.data() + g.size());
    moveTo(cx, cy);
    usleep(30000);  // the pointer's arrival (hover) is not the click
    if (!g.grab()) {
        answer(w);
        return;
    }
    previous.assign(g.data(), g.data() + g.size());
    const double start = nowMs();
    click();
    pollRegion(g, previous, true, start, quietMs, timeoutMs, w);
    answer(w);
}

void watchNew(int quietMs, int timeoutMs, int cx, int cy)
{
    Watch w;
    moveTo(cx, cy);
    usleep(30000);
    const double start = nowMs();
    click();
    int x = 0, y = 0, width = 0, height = 0;
    for (;;) {
        if (nowMs() - start > timeoutMs) {
            answer(w);
            return;
        }
        const std::string line = readLine(2);
        if (std::sscanf(line.c_str(), "region %d %d %d %d", &x, &y, &width, &height) == 4)
            break;
    }
    Grabber g(x, y, width, height);
    if (!g.ok() || !g.grab()) {
        answer(w);
        return;
    }
    w.seen = nowMs() - start;
    std::vector<char> previous(g.data(), g.data() + g.size());
    pollRegion(g, previous, false, start, quietMs, timeoutMs, w);
    answer(w);
}

void dump(const char *file, int x, int y, int width, int height)
{
    Grabber g(x, y, width, height);
    if (g.grab())
        writePicture(file, g.image());
    std::printf("dumped\n");
    std::fflush(stdout);
}

}  // namespace

int main()
{
    g_display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!g_display || !XShmQueryExtension(g_display) || !XTestQueryExtension(g_display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "pixelwatch: needs an X server with MIT-SHM and XTEST\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        const std::string line = readLine(-1);
        int x, y, w, h, quiet, timeout, cx, cy;
        char file[256];
        if (line == "quit")
            break;
        if (std::sscanf(line.c_str(), "watch %d %d %d %d %d %d %d %d", &x, &y, &w, &h, &quiet, &timeout, &cx, &cy) == 8)
            watch(x, y, w, h, quiet, timeout, cx, cy);
        else if (std::sscanf(line.c_str(), "watchnew %d %d %d %d", &quiet, &timeout, &cx, &cy) == 4)
            watchNew(quiet, timeout, cx, cy);
        else if (std::sscanf(line.c_str(), "dump %255s %d %d %d %d", file, &x, &y, &w, &h) == 5)
            dump(file, x, y, w, h);
        else if (!line.empty()) {
            std::printf("unknown %s\n", line.c_str());
            std::fflush(stdout);
        }
    }
    XCloseDisplay(g_display);
    return 0;
}
