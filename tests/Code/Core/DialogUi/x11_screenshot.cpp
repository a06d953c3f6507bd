// Saves the X screen as a PNG and checks what the named window shows:
//   x11_screenshot <window name> <out.png> dialog|show
// "dialog": the picture frame holds a dark night picture and the buttons column is the
// light dialog face; "show": the window exists. Exit status 0 when the check holds.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Content/Art/Encode.h"

namespace {

// Depth-first search: the parent's own title is compared first, then each child from XQueryTree in
// turn, stopping at the first match. `found` is written only on a match. The title and the child
// list are released with XFree.
bool FindWindow(Display* display, Window parent, const char* name, Window& found) {
    char* title = nullptr;
    if (XFetchName(display, parent, &title) && title) {
        const bool match = std::strcmp(title, name) == 0;
        XFree(title);
        if (match) {
            found = parent;
            return true;
        }
    }
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return false;
    bool ok = false;
    for (unsigned i = 0; i < count && !ok; ++i) ok = FindWindow(display, children[i], name, found);
    if (children) XFree(children);
    return ok;
}

struct Mean {
    float r = 0, g = 0, b = 0;
};

// Averages each channel over the half-open rectangle [x0,x1) by [y0,y1), skipping pixels outside
// the image. If no pixel falls inside, the result stays all zeros.
Mean MeanOf(const art::Image& image, int x0, int y0, int x1, int y1) {
    Mean m;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            m.r += image.at(x, y).r;
            m.g += image.at(x, y).g;
            m.b += image.at(x, y).b;
            ++n;
        }
    }
    if (n) m = {m.r / n, m.g / n, m.b / n};
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit 2 means bad arguments or no capture, 1 means a failed check, 0 means it passed.
    if (argc != 4) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes rootAttributes{};
    XGetWindowAttributes(display, root, &rootAttributes);
    XImage* shot = XGetImage(display, root, 0, 0, unsigned(rootAttributes.width),
                             unsigned(rootAttributes.height), AllPlanes, ZPixmap);
    if (!shot) return 2;
    art::Image image(rootAttributes.width, rootAttributes.height);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Reads red from bits 16-23, green from bits 8-15 and blue from bits 0-7, and sets
            // alpha to 1.
            const unsigned long p = XGetPixel(shot, x, y);
            image.at(x, y) =
                art::Colour{float((p >> 16) & 0xFF) / 255.0f, float((p >> 8) & 0xFF) / 255.0f,
                            float(p & 0xFF) / 255.0f, 1.0f};
        }
    }
    XDestroyImage(shot);
    // The PNG is written before the window search, so a picture exists even when the window is not
    // found.
    art::WriteFile(argv[2], art::EncodePng(image, false));

    Window window = 0;
    if (!FindWindow(display, root, argv[1], window)) {
        std::printf("no window named %s\n", argv[1]);
        return 1;
    }
    int left = 0, top = 0;
    Window child;
    // The window's top-left corner in root coordinates, which offsets every sampled rectangle.
    XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
    XCloseDisplay(display);
    // Any mode other than "dialog" passes as soon as the window was found.
    if (std::string(argv[3]) != "dialog") return 0;

    // Template places (dialog units) drawn at 1.5 x 1.625 pixels per unit, scaled by 1.5.
    const auto px = [](int units) { return int(units * 1.5f * 1.5f); };
    // Example: px(12) = int(12 * 2.25) = 27 and py(10) = int(10 * 2.4375) = int(24.375) = 24.
    const auto py = [](int units) { return int(units * 1.625f * 1.5f); };
    const Mean picture = MeanOf(image, left + px(12), top + py(10), left + px(150), top + py(115));
    // A narrow column nine units wide, spanning 128 units down from the window top.
    const Mean face = MeanOf(image, left + px(255), top + py(0), left + px(264), top + py(128));
    std::printf("picture mean %.2f %.2f %.2f, face mean %.2f %.2f %.2f\n", picture.r, picture.g,
                picture.b, face.r, face.g, face.b);
    // Dark means the three means sum below 1.2 with blue above red; light means every channel of
    // the face is above 0.7.
    const bool nightPicture = picture.b > picture.r && picture.r + picture.g + picture.b < 1.2f;
    const bool lightFace = face.r > 0.7f && face.g > 0.7f && face.b > 0.7f;
    return nightPicture && lightFace ? 0 : 1;
}
