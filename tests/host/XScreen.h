#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarnix::host
{
/** A connection of its own to the X server that DISPLAY names, for reading
    back what a window really shows. A hosted plug-in draws its editor into an
    X window of its own, through its own copy of JUCE, so only the server has
    the picture a user sees. */
class XScreen
{
public:
    XScreen();
    ~XScreen();

    XScreen (const XScreen&) = delete;
    XScreen& operator= (const XScreen&) = delete;

    bool isOpen() const { return display != nullptr; }

    /** The area of the root window, i.e. the whole screen. */
    juce::Rectangle<int> screenArea() const;

    /** Where a top-level window's client area lies on the screen, without
        the window manager's frame; empty while the window is not mapped. */
    juce::Rectangle<int> clientAreaOnScreen (void* nativeWindowHandle) const;

    /** The screen's pixels in this area, as the server holds them. */
    juce::Image grab (juce::Rectangle<int> area) const;

private:
    void* display = nullptr; // an Xlib Display, kept opaque so Xlib's macros stay out of JUCE code
};
} // namespace tarnix::host
