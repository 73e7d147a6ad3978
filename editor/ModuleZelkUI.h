#pragma once

/** The editor's front panel. So far it holds the bitmaps of its face: the two
    halves of the panel, the lit meter window and the Stereo Link scale. */
class ModuleZelkUI
{
public:
    static const char* const modulezelk_png;
    static const int modulezelk_pngSize;
    static const char* const modulezelk_plus_png;
    static const int modulezelk_plus_pngSize;
    static const char* const on_png;
    static const int on_pngSize;
    static const char* const modulezelk_stereo_png;
    static const int modulezelk_stereo_pngSize;
};
