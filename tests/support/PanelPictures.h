#pragma once

#include <juce_graphics/juce_graphics.h>

/** What tests compare the editor's pixels with, and how they keep pictures of it. */
namespace panel_pictures
{
constexpr int halfWidth = 150; // each half of the panel is one face bitmap, drawn at half its pixel size

/** The panel's face at (x, y) as its two bitmaps give it: the mean of the 2 x 2
    source pixels that the point covers. */
inline juce::Colour faceColour (const juce::Image& leftFace, const juce::Image& rightFace, int x, int y)
{
    const auto& face = x < halfWidth ? leftFace : rightFace;
    const int sourceX = 2 * (x % halfWidth), sourceY = 2 * y;
    int sum[3] = {};

    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
        {
            const auto colour = face.getPixelAt (sourceX + dx, sourceY + dy);
            sum[0] += colour.getRed();
            sum[1] += colour.getGreen();
            sum[2] += colour.getBlue();
        }

    const auto mean = [] (int total) { return static_cast<juce::uint8> ((total + 2) / 4); };
    return juce::Colour (mean (sum[0]), mean (sum[1]), mean (sum[2]));
}

/** Writes a PNG for a person to look at, replacing an earlier one; false when it cannot. */
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace panel_pictures
