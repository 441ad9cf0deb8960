// The X test extension, XGetImage and XFixes behind the tests' hands and eyes.
#include "x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Drives an X display over one Xlib connection: it finds top-level windows by title, sends pointer
// and key events through XTest, and reads pixels and the cursor back. The connection is kept as a
// void pointer, and the methods cast it back here before handing it to Xlib. A display that could
// not be opened leaves that pointer null, so is_open must be true before any other method is
// called. Input methods end in a sync, so the server has processed their events on return, though
// the game may not have reacted yet.
Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Xlib has one error handler for the whole process, so the replaced one is kept here and shared by
// every XScreen.
XErrorHandler g_default_errors = nullptr;

// A window of the game (a box, a screen) can go between listing the windows
// and asking one its name: that window is simply not there any more. Every
// other error still goes to Xlib's own handler.
int ignore_gone_windows(Display* d, XErrorEvent* e)
{
    // Returning lets the failed request simply report failure to its caller, where Xlib's default
    // handler would end the process.
    if (e->error_code == BadWindow) {
        return 0;
    }
    return g_default_errors ? g_default_errors(d, e) : 0;
}

}  // namespace

XScreen::XScreen(const char* display_name) : display_(XOpenDisplay(display_name))
{
    XErrorHandler previous = XSetErrorHandler(ignore_gone_windows);
    // A second XScreen gets our own handler back as the previous one; storing it would make
    // ignore_gone_windows call itself without end.
    if (previous != ignore_gone_windows) {
        g_default_errors = previous;
    }
}

XScreen::~XScreen()
{
    if (display_) {
        XCloseDisplay(dpy(display_));
    }
}

bool XScreen::find_window(const char* name_start, XScreenBox* box) const
{
    Display* d = dpy(display_);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        return false;
    }
    bool found = false;
    // XQueryTree lists windows from bottom to top, so counting down meets the topmost match first.
    // With 3 children i runs 2, 1, 0; with none the unsigned index is never used.
    for (unsigned i = count; i-- > 0 && !found;) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            XWindowAttributes a;
            if (std::strncmp(name, name_start, std::strlen(name_start)) == 0 &&
                XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) {
                int x = 0;
                int y = 0;
                Window child = 0;
                // Translating the window's own 0,0 gives the root position of its inside, without
                // the border, which matches the width and height.
                XTranslateCoordinates(d, children[i], root, 0, 0, &x, &y, &child);
                *box = {x, y, a.width, a.height};
                found = true;
            }
            XFree(name);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

std::string XScreen::window_names() const
{
    Display* d = dpy(display_);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::string names;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            char* name = nullptr;
            if (XFetchName(d, children[i], &name) && name) {
                names += std::string(names.empty() ? "" : ", ") + "\"" + name + "\"";
                XFree(name);
            }
        }
        if (children) {
            XFree(children);
        }
    }
    return names;
}

void XScreen::move_pointer(int x, int y)
{
    XTestFakeMotionEvent(dpy(display_), -1, x, y, CurrentTime);
    sync();
}

void XScreen::press_button(int button, bool down)
{
    XTestFakeButtonEvent(dpy(display_), static_cast<unsigned>(button), down ? True : False, CurrentTime);
    sync();
}

void XScreen::click(int x, int y, int button)
{
    move_pointer(x, y);
    pause_ms(60);
    press_button(button, true);
    pause_ms(60);
    press_button(button, false);
}

void XScreen::key(const char* name, bool control, bool shift)
{
    Display* d = dpy(display_);
    // A keysym finds the physical key but not its Shift level, so a caller that needs Shift has to
    // ask for it.
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(name));
    const KeyCode ctrl = XKeysymToKeycode(d, XStringToKeysym("Control_L"));
    const KeyCode shift_key = XKeysymToKeycode(d, XStringToKeysym("Shift_L"));
    // Modifiers go down before the key and come up after it, so the whole key press is seen with
    // them held.
    if (control) {
        XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
    }
    if (shift) {
        XTestFakeKeyEvent(d, shift_key, True, CurrentTime);
    }
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    sync();
    pause_ms(40);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shift) {
        XTestFakeKeyEvent(d, shift_key, False, CurrentTime);
    }
    if (control) {
        XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
    }
    sync();
    pause_ms(40);
}

void XScreen::type(const std::string& text)
{
    for (const char c : text) {
        const char name[2] = {c, 0};
        key(name);
    }
}

bool XScreen::read(const XScreenBox& box, std::vector<std::uint32_t>* pixels) const
{
    Display* d = dpy(display_);
    // Reading from the root includes the windows lying over it. The box must lie inside the
    // screen, or the server answers with BadMatch, which is not one of the ignored errors.
    XImage* image = XGetImage(d, DefaultRootWindow(d), box.x, box.y, static_cast<unsigned>(box.width),
                              static_cast<unsigned>(box.height), AllPlanes, ZPixmap);
    if (!image) {
        return false;
    }
    pixels->resize(static_cast<std::size_t>(box.width) * box.height);
    // Rows are packed without padding: in a box 10 wide, the pixel at x 3, y 2 goes to index 23.
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            (*pixels)[static_cast<std::size_t>(y) * box.width + x] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        }
    }
    XDestroyImage(image);
    return true;
}

bool XScreen::pointer_shows_a_picture() const
{
    XFixesCursorImage* image = XFixesGetCursorImage(dpy(display_));
    // Without a cursor image the pointer counts as shown, so a check that it is hidden cannot pass
    // for lack of data.
    if (!image) {
        return true;
    }
    bool shown = false;
    for (int i = 0; i < image->width * image->height && !shown; ++i) {
        // The top byte of each 32-bit ARGB value is alpha: 0x80800000 gives 0x80, a visible pixel.
        shown = (image->pixels[i] >> 24) != 0;
    }
    XFree(image);
    return shown;
}

void XScreen::sync() const
{
    // False keeps events already queued instead of throwing them away.
    XSync(dpy(display_), False);
}
