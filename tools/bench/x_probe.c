/* The window benchmark's hands and eyes on the X server (XTest and XDamage).
     x_probe move RATE SECONDS
       moves the pointer RATE times a second for SECONDS, in a circle about the screen's
       centre, at steady absolute times (a mouse of that report rate).
     x_probe press BUTTON X Y RX RY RW RH
       presses BUTTON at screen point (X, Y) and prints the milliseconds until the screen's
       rectangle (RX, RY, RW, RH) first shows other pixels than before the press, as told by
       XDamage on the root window and checked by reading the rectangle back; "timeout" after
       2 s. The button is released 60 ms after the press or once the change showed.
   Built by tools/bench/window.sh. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <math.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static void SleepUntilMs(double ms) {
  struct timespec at;
  at.tv_sec = (time_t)(ms / 1e3);
  at.tv_nsec = (long)((ms - (double)at.tv_sec * 1e3) * 1e6);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, NULL) != 0) {
  }
}

static int Move(Display* display, double rate, double seconds) {
  const int screen = DefaultScreen(display);
  const double cx = DisplayWidth(display, screen) / 2.0;
  const double cy = DisplayHeight(display, screen) / 2.0;
  const double start = NowMs();
  const long moves = (long)(rate * seconds);
  for (long i = 0; i < moves; ++i) {
    SleepUntilMs(start + (double)i * 1e3 / rate);
    /* One turn a second, as a hand circling the mouse. */
    const double angle = 2 * M_PI * (double)i / rate;
    XTestFakeMotionEvent(display, screen, (int)(cx + 200 * cos(angle)),
                         (int)(cy + 150 * sin(angle)), CurrentTime);
    XFlush(display);
  }
  return 0;
}

static XImage* Grab(Display* display, int x, int y, int w, int h) {
  return XGetImage(display, DefaultRootWindow(display), x, y, (unsigned)w, (unsigned)h, AllPlanes,
                   ZPixmap);
}

static int Differs(XImage* a, XImage* b) {
  return memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) != 0;
}

static int Press(Display* display, char** argv) {
  const unsigned button = (unsigned)atoi(argv[0]);
  const int x = atoi(argv[1]), y = atoi(argv[2]);
  const int rx = atoi(argv[3]), ry = atoi(argv[4]), rw = atoi(argv[5]), rh = atoi(argv[6]);
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
    fprintf(stderr, "no XDamage\n");
    return 1;
  }
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XSync(display, False);
  SleepUntilMs(NowMs() + 50);
  XImage* before = Grab(display, rx, ry, rw, rh);
  Damage damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
  XSync(display, False);
  const double pressed = NowMs();
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  XFlush(display);
  double shown = -1;
  struct pollfd wait = {ConnectionNumber(display), POLLIN, 0};
  while (shown < 0 && NowMs() - pressed < 2000) {
    while (shown < 0 && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != eventBase + XDamageNotify) continue;
      const double at = NowMs();
      XDamageSubtract(display, damage, None, None);
      XImage* now = Grab(display, rx, ry, rw, rh);
      if (now != NULL && Differs(before, now)) shown = at - pressed;
      if (now != NULL) XDestroyImage(now);
    }
    if (shown < 0) poll(&wait, 1, 10);
  }
  SleepUntilMs(pressed + 60);
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  XSync(display, False);
  if (shown < 0) {
    printf("timeout\n");
  } else {
    printf("%.2f\n", shown);
  }
  XDamageDestroy(display, damage);
  XDestroyImage(before);
  return 0;
}

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  int status = 2;
  if (argc == 4 && strcmp(argv[1], "move") == 0) {
    status = Move(display, atof(argv[2]), atof(argv[3]));
  } else if (argc == 9 && strcmp(argv[1], "press") == 0) {
    status = Press(display, argv + 2);
  } else {
    fprintf(stderr, "usage: x_probe move RATE SECONDS | press BUTTON X Y RX RY RW RH\n");
  }
  XCloseDisplay(display);
  return status;
}
