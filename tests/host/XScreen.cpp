#include "XScreen.h"

// after JUCE: Xlib's macros (None, Bool, Status...) would clash with its names
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnix::host
{
namespace
{
Display* xDisplay (void* display)
{
    return static_cast<Display*> (display);
}

/** Reads one colour channel out of a pixel through the visual's mask for it. */
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;

    const auto maximum = mask >> shift;
    return static_cast<juce::uint8> ((((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
}
} // namespace

XScreen::XScreen()
    : display (XOpenDisplay (nullptr))
{
}

XScreen::~XScreen()
{
    if (display != nullptr)
        XCloseDisplay (xDisplay (display));
}

juce::Rectangle<int> XScreen::screenArea() const
{
    if (display == nullptr)
        return {};

    auto* d = xDisplay (display);
    const int screen = DefaultScreen (d);
    return { DisplayWidth (d, screen), DisplayHeight (d, screen) };
}

juce::Rectangle<int> XScreen::clientAreaOnScreen (void* nativeWindowHandle) const
{
    if (display == nullptr || nativeWindowHandle == nullptr)
        return {};

    auto* d = xDisplay (display);
    const auto window = static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (nativeWindowHandle));
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (d, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    int x = 0, y = 0;
    Window child {};

    if (XTranslateCoordinates (d, window, DefaultRootWindow (d), 0, 0, &x, &y, &child) == 0)
        return {};

    return { x, y, attributes.width, attributes.height };
}

juce::Image XScreen::grab (juce::Rectangle<int> area) const
{
    // XGetImage fails on any part outside the root window
    area = area.getIntersection (screenArea());

    if (area.isEmpty())
        return {};

    auto* d = xDisplay (display);
    XImage* pixels = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(),
                                static_cast<unsigned int> (area.getWidth()), static_cast<unsigned int> (area.getHeight()),
                                AllPlanes, ZPixmap);

    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (pixels, x, y);
                out.setPixelColour (x, y, juce::Colour (channel (pixel, pixels->red_mask),
                                                        channel (pixel, pixels->green_mask),
                                                        channel (pixel, pixels->blue_mask)));
            }
    }

    XDestroyImage (pixels);
    return image;
}
} // namespace tarnix::host
