/* Prints, one per line, the time of every drawing that reaches the X server's screen, as
 * the XDamage extension reports it on the root window (which takes in every window's
 * drawing): "SECONDS.NANOSECONDS X Y WIDTH HEIGHT", CLOCK_MONOTONIC taken when the event
 * is read, plus the server's own timestamp in milliseconds. Prints "ready" once watching, so a
 * script can launch the program to measure after it. Ends after TIMEOUT seconds or on SIGTERM.
 *
 *   damage_watch TIMEOUT_SECONDS
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static volatile sig_atomic_t stopping = 0;

static void stop(int signal_number) {
    (void)signal_number;
    stopping = 1;
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    const double timeout = argc > 1 ? atof(argv[1]) : 30.0;
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "damage_watch: no X display\n");
        return 2;
    }
    int event_base = 0;
    int error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) {
        fprintf(stderr, "damage_watch: the X server has no DAMAGE extension\n");
        return 2;
    }
    signal(SIGTERM, stop);
    signal(SIGINT, stop);
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    XSync(display, False);
    printf("ready %.6f\n", now());
    fflush(stdout);
    const double end = now() + timeout;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    while (!stopping && now() < end) {
        if (XPending(display) == 0) {
            poll(&fd, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == event_base + XDamageNotify) {
            const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
            printf("%.6f %d %d %d %d %lu\n", now(), damage->area.x, damage->area.y,
                   damage->area.width, damage->area.height, (unsigned long)damage->timestamp);
            fflush(stdout);
        }
    }
    XCloseDisplay(display);
    return 0;
}
