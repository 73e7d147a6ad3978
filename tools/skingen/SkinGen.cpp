// Draws the editor's skin bitmaps and writes them as PNG files.
//
// Usage: tarnix_skingen <output folder> [font file [preview png]]
//
// The optional preview is the whole front panel at twice its size, composed
// the way the editor's widgets draw the bitmaps, for checking the artwork.
//
// Every bitmap is composed at kSuper times its final resolution and then
// box-filtered down, so edges, hairlines and small legends come out evenly
// anti-aliased. All noise comes from fixed seeds: a rerun writes the same
// pixels.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <map>
#include <vector>

using namespace juce;

namespace
{
constexpr int kSuper = 3;
constexpr float kPi = MathConstants<float>::pi;

Typeface::Ptr legendTypeface;

//==============================================================================
// A supersampled drawing surface. Callers draw in "units" (panel pixels for the
// panel bitmaps, bitmap pixels for the widgets); toCanvas maps units to the
// supersampled pixels.
struct Canvas
{
    Canvas (int outWidth, int outHeight, float bitmapPixelsPerUnit, Point<float> originUnits)
        : outW (outWidth), outH (outHeight),
          image (Image::ARGB, outWidth * kSuper, outHeight * kSuper, true),
          scale (bitmapPixelsPerUnit * (float) kSuper),
          toCanvas (AffineTransform::translation (-originUnits.x, -originUnits.y)
                        .scaled (bitmapPixelsPerUnit * (float) kSuper))
    {
    }

    std::unique_ptr<Graphics> graphics()
    {
        auto g = std::make_unique<Graphics> (image);
        g->addTransform (toCanvas);
        return g;
    }

    int outW, outH;
    Image image;
    float scale;
    AffineTransform toCanvas;
};

//==============================================================================
// Soft shadows: a path's coverage blurred with three box passes (close to a
// Gaussian of the given sigma) and composited in one colour.
void boxBlurLine (float* data, int count, int stride, int radius, std::vector<float>& tmp)
{
    if (radius <= 0)
        return;

    tmp.resize ((size_t) count);
    const float norm = 1.0f / (float) (2 * radius + 1);
    double acc = 0.0;

    auto at = [&] (int i) { return (i < 0 || i >= count) ? 0.0f : data[(size_t) i * (size_t) stride]; };

    for (int i = -radius; i <= radius; ++i)
        acc += at (i);

    for (int i = 0; i < count; ++i)
    {
        tmp[(size_t) i] = (float) acc * norm;
        acc += at (i + radius + 1) - at (i - radius);
    }

    for (int i = 0; i < count; ++i)
        data[(size_t) i * (size_t) stride] = tmp[(size_t) i];
}

void blurMask (std::vector<float>& m, int w, int h, float sigma)
{
    const int radius = jmax (0, roundToInt ((std::sqrt (4.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f));
    std::vector<float> tmp;

    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < h; ++y)
            boxBlurLine (m.data() + (size_t) y * (size_t) w, w, 1, radius, tmp);

        for (int x = 0; x < w; ++x)
            boxBlurLine (m.data() + x, h, w, radius, tmp);
    }
}

std::vector<float> coverage (const Path& canvasPath, Rectangle<int> area)
{
    Image mask (Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        Graphics g (mask);
        g.setColour (Colours::white);
        g.fillPath (canvasPath, AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
    }

    std::vector<float> m ((size_t) (area.getWidth() * area.getHeight()));
    Image::BitmapData bd (mask, Image::BitmapData::readOnly);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            m[(size_t) (y * area.getWidth() + x)] = (float) *bd.getPixelPointer (x, y) / 255.0f;

    return m;
}

// shapeUnits is in units; sigma and the offset too. If clipUnits is given, the
// shadow only falls inside it (for shadows cast inside recesses).
void softShadow (Canvas& c, const Path& shapeUnits, float sigmaUnits, Colour colour,
                 Point<float> offsetUnits = {}, const Path* clipUnits = nullptr)
{
    const float sigma = sigmaUnits * c.scale;
    Path p (shapeUnits);
    p.applyTransform (AffineTransform::translation (offsetUnits).followedBy (c.toCanvas));

    const int margin = (int) std::ceil (sigma * 3.5f) + 2;
    auto area = p.getBounds().getSmallestIntegerContainer().expanded (margin)
                    .getIntersection (c.image.getBounds());

    if (clipUnits != nullptr)
    {
        Path clip (*clipUnits);
        clip.applyTransform (c.toCanvas);
        area = area.getIntersection (clip.getBounds().getSmallestIntegerContainer().expanded (1));
    }

    if (area.isEmpty())
        return;

    // Blur over a larger field so the blur near the area's edge is right.
    auto field = area.expanded (margin).getIntersection (c.image.getBounds().expanded (margin));
    auto m = coverage (p, field);
    blurMask (m, field.getWidth(), field.getHeight(), sigma);

    std::vector<float> clipMask;
    if (clipUnits != nullptr)
    {
        Path clip (*clipUnits);
        clip.applyTransform (c.toCanvas);
        clipMask = coverage (clip, field);
    }

    Image::BitmapData bd (c.image, Image::BitmapData::readWrite);
    const float baseAlpha = colour.getFloatAlpha();

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto idx = (size_t) ((y - field.getY()) * field.getWidth() + (x - field.getX()));
            float a = m[idx] * baseAlpha;

            if (! clipMask.empty())
                a *= clipMask[idx];

            if (a <= 0.0f)
                continue;

            auto* px = reinterpret_cast<PixelARGB*> (bd.getPixelPointer (x, y));
            PixelARGB src (colour.withAlpha (jlimit (0.0f, 1.0f, a)).getPixelARGB());
            px->blend (src);
        }
    }
}

//==============================================================================
// Box-filters the supersampled canvas down to its output size.
Image downsample (const Canvas& c, bool opaque)
{
    Image out (opaque ? Image::RGB : Image::ARGB, c.outW, c.outH, true);
    Image::BitmapData src (c.image, Image::BitmapData::readOnly);
    Image::BitmapData dst (out, Image::BitmapData::writeOnly);
    const float n = (float) (kSuper * kSuper);

    for (int y = 0; y < c.outH; ++y)
    {
        for (int x = 0; x < c.outW; ++x)
        {
            float a = 0, r = 0, g = 0, b = 0; // premultiplied sums

            for (int sy = 0; sy < kSuper; ++sy)
            {
                for (int sx = 0; sx < kSuper; ++sx)
                {
                    auto* p = reinterpret_cast<const PixelARGB*> (src.getPixelPointer (x * kSuper + sx, y * kSuper + sy));
                    a += p->getAlpha();
                    r += p->getRed();
                    g += p->getGreen();
                    b += p->getBlue();
                }
            }

            a /= n; r /= n; g /= n; b /= n;

            if (opaque)
            {
                const float k = a > 0.0f ? 255.0f / a : 0.0f;
                dst.setPixelColour (x, y, Colour ((uint8) jlimit (0, 255, roundToInt (r * k)),
                                                  (uint8) jlimit (0, 255, roundToInt (g * k)),
                                                  (uint8) jlimit (0, 255, roundToInt (b * k))));
            }
            else
            {
                auto* d = reinterpret_cast<PixelARGB*> (dst.getPixelPointer (x, y));
                const auto ai = (uint8) jlimit (0, 255, roundToInt (a));
                d->setARGB (ai,
                            (uint8) jlimit (0, (int) ai, roundToInt (r)),
                            (uint8) jlimit (0, (int) ai, roundToInt (g)),
                            (uint8) jlimit (0, (int) ai, roundToInt (b)));
            }
        }
    }

    return out;
}

//==============================================================================
// Legends: glyph outlines fitted so that their ink fills a given box. Spare
// width goes into letter spacing; too little width condenses the letters.
struct Legend
{
    Path path;
    float fontHeight = 0; // units
    float baseline = 0;   // units
};

GlyphArrangement layout (const String& text, float fontHeight)
{
    GlyphArrangement ga;
    ga.addLineOfText (Font (legendTypeface).withHeight (fontHeight), text, 0.0f, 0.0f);
    return ga;
}

Legend fitLegend (const String& text, Rectangle<float> box)
{
    constexpr float ref = 100.0f;
    auto ga = layout (text, ref);
    Path p;
    ga.createPath (p);
    auto b = p.getBounds();
    const float k = box.getHeight() / b.getHeight();
    const int n = ga.getNumGlyphs();

    if (b.getWidth() * k < box.getWidth() && n > 1)
    {
        const float extra = (box.getWidth() / k - b.getWidth()) / (float) (n - 1);

        for (int i = 1; i < n; ++i)
            ga.moveRangeOfGlyphs (i, 1, extra * (float) i, 0.0f);

        p.clear();
        ga.createPath (p);
        b = p.getBounds();
    }

    const float kx = box.getWidth() / b.getWidth();
    const float ky = box.getHeight() / b.getHeight();
    p.applyTransform (AffineTransform::translation (-b.getX(), -b.getY())
                          .scaled (kx, ky)
                          .translated (box.getX(), box.getY()));

    return { p, ref * ky, box.getY() - b.getY() * ky };
}

// Same type size and baseline as a fitted legend; only the x extent is fitted.
Path matchLegend (const String& text, const Legend& like, float x0, float x1)
{
    auto ga = layout (text, like.fontHeight);
    Path p;
    ga.createPath (p);
    auto b = p.getBounds();
    const int n = ga.getNumGlyphs();
    const float want = x1 - x0;

    if (b.getWidth() < want && n > 1)
    {
        const float extra = (want - b.getWidth()) / (float) (n - 1);
        for (int i = 1; i < n; ++i)
            ga.moveRangeOfGlyphs (i, 1, extra * (float) i, 0.0f);

        p.clear();
        ga.createPath (p);
        b = p.getBounds();
    }

    p.applyTransform (AffineTransform::translation (-b.getX(), 0.0f)
                          .scaled (want / b.getWidth(), 1.0f)
                          .translated (x0, like.baseline));
    return p;
}

// Ink from top to bottom, centred on cx, at the font's own proportions times squeeze.
Path centredText (const String& text, float cx, float top, float bottom, float squeeze = 1.0f)
{
    auto ga = layout (text, 100.0f);
    Path p;
    ga.createPath (p);
    auto b = p.getBounds();
    const float k = (bottom - top) / b.getHeight();
    p.applyTransform (AffineTransform::translation (-b.getCentreX(), -b.getY())
                          .scaled (k * squeeze, k)
                          .translated (cx, top));
    return p;
}

const Colour legendWhite (0xffeeeee8);
const Colour faintWhite = Colours::white.withAlpha ((uint8) 69);

//==============================================================================
// Brushed metal: horizontally smeared noise, rows independent, with a broad
// light fall-off and a faint sheen. Computed per output pixel so the grain
// survives the downsampling.
void fillBrushedMetal (Canvas& c, Colour base, uint32 seed)
{
    const int w = c.outW, h = c.outH;
    Random rng ((int64) seed);
    std::vector<float> noise ((size_t) (w * h));

    for (auto& v : noise)
        v = rng.nextFloat() * 2.0f - 1.0f;

    std::vector<float> streak (noise);
    std::vector<float> tmp;

    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < h; ++y)
            boxBlurLine (streak.data() + (size_t) y * (size_t) w, w, 1, 24, tmp);

    std::vector<float> rowLevel ((size_t) h);
    for (auto& v : rowLevel)
        v = rng.nextFloat() * 2.0f - 1.0f;

    Image::BitmapData bd (c.image, Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
    {
        const float fy = (float) y / (float) h;

        for (int x = 0; x < w; ++x)
        {
            const float fx = (float) x / (float) w;
            const auto i = (size_t) (y * w + x);
            float k = 1.0f
                      + 0.5f * streak[i]
                      + 0.018f * rowLevel[(size_t) y]
                      + 0.020f * noise[i]
                      + 0.07f * (0.5f - fy)
                      + 0.05f * std::exp (-std::pow ((fx * 0.6f + fy * 1.4f - 0.55f) * 3.0f, 2.0f));

            const auto col = Colour ((uint8) jlimit (0, 255, roundToInt (base.getRed() * k)),
                                     (uint8) jlimit (0, 255, roundToInt (base.getGreen() * k)),
                                     (uint8) jlimit (0, 255, roundToInt (base.getBlue() * k)));

            for (int sy = 0; sy < kSuper; ++sy)
                for (int sx = 0; sx < kSuper; ++sx)
                    bd.setPixelColour (x * kSuper + sx, y * kSuper + sy, col);
        }
    }
}

// Edges of a face plate: light catches the top and left edges.
void plateEdges (Canvas& c, Rectangle<float> plate)
{
    auto g = c.graphics();
    const float t = 1.0f / c.scale * (float) kSuper; // one output pixel

    g->setColour (Colours::white.withAlpha (0.16f));
    g->fillRect (plate.withHeight (t));
    g->fillRect (plate.withWidth (t));
    g->setColour (Colours::white.withAlpha (0.07f));
    g->fillRect (plate.withHeight (t).translated (0, t));
    g->fillRect (plate.withWidth (t).translated (t, 0));

    g->setColour (Colours::black.withAlpha (0.55f));
    g->fillRect (plate.withTop (plate.getBottom() - t));
    g->fillRect (plate.withLeft (plate.getRight() - t));
    g->setColour (Colours::black.withAlpha (0.25f));
    g->fillRect (plate.withTop (plate.getBottom() - 2 * t).withHeight (t));
    g->fillRect (plate.withLeft (plate.getRight() - 2 * t).withWidth (t));
}

//==============================================================================
// Panel furniture, all in panel units.

void screw (Canvas& c, float cx, float cy, float angleDeg)
{
    const float r = 11.0f;
    Path disc;
    disc.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
    softShadow (c, disc, 1.3f, Colours::black.withAlpha (0.8f), { 0.6f, 1.4f });

    auto g = c.graphics();
    g->setColour (Colour (0xff1c1c1d));
    g->fillPath (disc);

    const float rh = r - 0.9f;
    ColourGradient head (Colour (0xffe4e4df), cx - 3.5f, cy - 4.5f, Colour (0xff6a6b6d), cx + rh * 0.9f, cy + rh * 0.9f, true);
    head.addColour (0.45, Colour (0xffb4b5b2));
    g->setGradientFill (head);
    g->fillEllipse (cx - rh, cy - rh, 2 * rh, 2 * rh);

    // Fine turning marks on the head.
    for (float rr = 2.0f; rr < rh; rr += 0.7f)
    {
        g->setColour ((int) (rr * 10) % 3 == 0 ? Colours::white.withAlpha (0.05f) : Colours::black.withAlpha (0.04f));
        g->drawEllipse (cx - rr, cy - rr, 2 * rr, 2 * rr, 0.25f);
    }

    Path cross;
    const float len = 6.8f, half = 1.3f;
    cross.addRoundedRectangle (-len, -half, 2 * len, 2 * half, 0.5f);
    cross.addRoundedRectangle (-half, -len, 2 * half, 2 * len, 0.5f);
    cross.setUsingNonZeroWinding (true);
    const auto at = AffineTransform::rotation (degreesToRadians (angleDeg)).translated (cx, cy);

    g->setColour (Colours::white.withAlpha (0.55f));
    g->fillPath (cross, at.translated (0.35f, 0.45f));
    g->setColour (Colour (0xff262627));
    g->fillPath (cross, at);
    g->setColour (Colours::black.withAlpha (0.5f));
    g->fillPath (cross, AffineTransform::scale (0.6f, 0.6f).followedBy (at));

    g->setColour (Colours::black.withAlpha (0.6f));
    g->drawEllipse (cx - rh, cy - rh, 2 * rh, 2 * rh, 0.35f);
}

Path circle (float cx, float cy, float r)
{
    Path p;
    p.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
    return p;
}

// Printed black dots; a faint light edge below each keeps them legible on the
// dark face.
void dot (Graphics& g, float x, float y, float r)
{
    g.setColour (Colours::white.withAlpha (0.13f));
    g.fillEllipse (x - r, y - r + 0.35f, 2 * r, 2 * r);
    g.setColour (Colour (0xff050505));
    g.fillEllipse (x - r, y - r, 2 * r, 2 * r);
}

Point<float> onDial (float cx, float cy, float r, float angleDeg)
{
    const float a = degreesToRadians (angleDeg);
    return { cx + r * std::sin (a), cy - r * std::cos (a) };
}

void smallKnobSite (Canvas& c, float cx, float cy, bool withCross)
{
    softShadow (c, circle (cx, cy, 21.5f), 3.2f, Colours::black.withAlpha (0.85f), { 1.2f, 3.0f });

    auto g = c.graphics();
    for (int i = -5; i <= 5; ++i)
    {
        auto p = onDial (cx, cy, 28.0f, (float) i * 30.0f);
        dot (*g, p.x, p.y, 1.25f);
    }

    if (withCross)
    {
        g->setColour (legendWhite);
        g->fillRect (cx - 25.0f, cy - 0.3f, 50.0f, 0.6f);
        g->fillRect (cx - 0.3f, cy - 25.0f, 0.6f, 50.0f);
    }
}

void fillLegend (Canvas& c, const Path& p, Colour col)
{
    auto g = c.graphics();
    g->setColour (col);
    g->fillPath (p);
}

void legend (Canvas& c, const String& text, float x0, float y0, float x1, float y1, Colour col = legendWhite)
{
    fillLegend (c, fitLegend (text, { x0, y0, x1 - x0, y1 - y0 }).path, col);
}

// A push button's seat: a hole through the face with a lit lower lip.
void hole (Canvas& c, float cx, float cy)
{
    const float r = 15.0f;
    auto g = c.graphics();
    ColourGradient lip (Colours::black.withAlpha (0.6f), cx, cy - r, Colours::white.withAlpha (0.35f), cx, cy + r, false);
    g->setGradientFill (lip);
    g->fillEllipse (cx - r - 0.7f, cy - r - 0.7f, 2 * r + 1.4f, 2 * r + 1.4f);
    g->setColour (Colour (0xff020202));
    g->fillEllipse (cx - r, cy - r, 2 * r, 2 * r);
}

//==============================================================================
// The meter window, lit or not. Both versions share every shape so that they
// stay in register; only the plate's light differs.
constexpr float meterX = 36.0f, meterY = 118.0f, meterW = 77.0f, meterH = 53.0f;

float needleX (float dB)
{
    return 46.0f + 52.0f * (0.05f + 0.9f * std::pow (10.0f, -dB / 20.0f));
}

void meterFace (Canvas& c, bool lit)
{
    const Rectangle<float> win (meterX, meterY, meterW, meterH);
    {
        auto g = c.graphics();

        if (lit)
        {
            ColourGradient plate (Colour (0xfffff9ea), 0, meterY, Colour (0xffff7a3c), 0, meterY + meterH, false);
            plate.addColour (0.45, Colour (0xfffff0d2));
            plate.addColour (0.78, Colour (0xffffc48a));
            g->setGradientFill (plate);
            g->fillRect (win);

            ColourGradient glow (Colour (0x90ff5a28), meterX + meterW * 0.5f, meterY + meterH + 6.0f,
                                 Colour (0x00ff5a28), meterX + meterW * 0.5f, meterY + meterH * 0.35f, true);
            g->setGradientFill (glow);
            g->fillRect (win);
        }
        else
        {
            ColourGradient plate (Colour (0xff8f897a), 0, meterY, Colour (0xff6d6258), 0, meterY + meterH, false);
            g->setGradientFill (plate);
            g->fillRect (win);
        }

        // Scale: digits, blocks and the legend.
        g->setColour (Colour (0xff0b0a09));
        const float dbs[] = { 20, 10, 6, 4, 2, 0 };
        const char* names[] = { "20", "10", "6", "4", "2", "0" };

        for (int i = 0; i < 6; ++i)
            g->fillPath (centredText (names[i], needleX (dbs[i]) - (i == 0 ? 1.2f : 0.0f), 128.0f, 136.0f, 0.66f));

        for (int i = 0; i < 5; ++i)
        {
            const float x0 = needleX (dbs[i]), x1 = needleX (dbs[i + 1]);
            Rectangle<float> block (x0, 138.0f, x1 - x0, 7.0f);

            if (i % 2 == 0)
            {
                g->setColour (Colour (0xff0b0a09));
                g->fillRect (block);
            }
            else
            {
                g->setColour (Colours::white.withAlpha (lit ? 1.0f : 0.55f));
                g->fillRect (block);
                g->setColour (Colour (0xff0b0a09));
                g->drawRect (block, 0.5f);
            }
        }

        // Ticks above the digits' baseline band mark the exact positions.
        for (auto d : dbs)
            g->fillRect (needleX (d) - 0.25f, 137.0f, 0.5f, 1.0f);

        auto leg = centredText ("GAIN REDUCTION dB", meterX + meterW * 0.5f, 146.0f, 150.0f, 1.0f);
        const float lw = leg.getBounds().getWidth();
        if (lw > meterW - 6.0f)
            leg = centredText ("GAIN REDUCTION dB", meterX + meterW * 0.5f, 146.0f, 150.0f, (meterW - 6.0f) / lw);
        g->fillPath (leg);
    }

    // Recess shading and glass; identical in both versions.
    Path frame;
    frame.addRectangle (win.expanded (12.0f));
    frame.addRectangle (win);
    frame.setUsingNonZeroWinding (false);
    Path winPath;
    winPath.addRectangle (win);
    softShadow (c, frame, 2.2f, Colours::black.withAlpha (0.75f), { 0.0f, 1.6f }, &winPath);

    auto g = c.graphics();
    g->reduceClipRegion (win.toNearestInt());
    Path sheen;
    sheen.startNewSubPath (meterX - 5, meterY);
    sheen.lineTo (meterX + 30, meterY);
    sheen.lineTo (meterX + 12, meterY + meterH);
    sheen.lineTo (meterX - 5, meterY + meterH);
    sheen.closeSubPath();
    g->setColour (Colours::white.withAlpha (0.07f));
    g->fillPath (sheen);
}

void meterBezel (Canvas& c)
{
    const Rectangle<float> win (meterX, meterY, meterW, meterH);
    Path outer;
    outer.addRoundedRectangle (win.expanded (3.0f), 2.0f);
    softShadow (c, outer, 1.2f, Colours::white.withAlpha (0.20f), { 0.0f, 0.9f });

    auto g = c.graphics();
    ColourGradient bez (Colour (0xff0e0e0f), 0, meterY - 3, Colour (0xff2c2c2e), 0, meterY + meterH + 3, false);
    g->setGradientFill (bez);
    g->fillPath (outer);
}

//==============================================================================
void drawLeftPanel (Canvas& c)
{
    fillBrushedMetal (c, Colour (0xff45474a), 0x5eed01);
    plateEdges (c, { 0, 0, 150, 525 });

    screw (c, 75.0f, 13.5f, 28.0f);
    screw (c, 75.0f, 512.0f, -17.0f);

    smallKnobSite (c, 43.5f, 66.5f, true);
    smallKnobSite (c, 105.5f, 66.5f, true);
    legend (c, "IN", 35.0f, 97.5f, 51.5f, 107.0f);
    legend (c, "OUT", 84.5f, 96.5f, 125.0f, 108.0f);

    meterBezel (c);
    meterFace (c, false);

    legend (c, "REL", 19.5f, 184.5f, 56.5f, 196.0f);
    legend (c, "MODE", 83.5f, 184.5f, 141.0f, 196.0f);

    for (float y : { 233.5f, 274.0f, 313.0f })
    {
        hole (c, 37.5f, y);
        hole (c, 111.5f, y);
    }

    legend (c, "1", 61.0f, 229.0f, 64.5f, 238.0f);
    legend (c, "2", 59.0f, 270.5f, 66.0f, 279.5f);
    legend (c, "C", 81.0f, 229.5f, 91.5f, 238.5f);
    legend (c, "L", 83.0f, 270.0f, 90.0f, 279.0f);
    legend (c, "D-S", 21.5f, 336.0f, 52.5f, 348.0f);
    legend (c, "OFF", 89.0f, 336.0f, 128.0f, 348.0f);

    // Ceiling dial.
    const float cx = 76.5f, cy = 421.5f;
    softShadow (c, circle (cx, cy, 37.0f), 6.5f, Colours::black.withAlpha (0.9f), { 2.0f, 5.5f });
    {
        auto g = c.graphics();
        g->setColour (legendWhite);
        g->fillRect (cx - 46.0f, cy - 0.3f, 92.0f, 0.6f);
        g->fillRect (cx - 0.3f, cy - 46.0f, 0.6f, 92.0f);

        for (int i = -2; i <= 2; ++i)
        {
            auto p = onDial (cx, cy, 58.0f, (float) i * 60.0f);
            dot (*g, p.x, p.y, 1.7f);
        }

        const char* numbers[] = { "0", "4", "8", "12", "16", "20" };
        for (int i = 0; i < 6; ++i)
        {
            auto p = onDial (cx, cy, 58.0f, -150.0f + 60.0f * (float) i);
            g->setColour (legendWhite);
            g->fillPath (centredText (numbers[i], p.x, p.y - 4.0f, p.y + 4.0f, 0.9f));
        }
    }
    legend (c, "CEILING", 37.5f, 479.0f, 111.5f, 490.0f);
}

void drawRightPanel (Canvas& c)
{
    fillBrushedMetal (c, Colour (0xff45474a), 0x5eed02);
    plateEdges (c, { 150, 0, 150, 525 });

    screw (c, 225.0f, 13.5f, -38.0f);
    screw (c, 225.0f, 512.0f, 9.0f);

    // Attack, with the bracket from its "norm." dot down to the legend.
    smallKnobSite (c, 224.5f, 64.5f, false);
    {
        auto g = c.graphics();
        g->setColour (faintWhite);
        const float bx = 171.25f;
        g->fillRect (bx, 64.0f, 193.6f - bx, 1.0f);
        g->fillRect (bx, 64.0f, 1.0f, 84.8f - 64.0f);
    }
    legend (c, "norm.", 154.5f, 86.5f, 188.0f, 92.5f, faintWhite);
    legend (c, "ATTACK", 187.5f, 98.5f, 262.0f, 110.0f);

    // Mix.
    smallKnobSite (c, 224.5f, 264.5f, false);
    {
        auto dry = fitLegend ("dry", { 163.0f, 284.0f, 19.0f, 10.0f });
        fillLegend (c, dry.path, faintWhite);
        fillLegend (c, matchLegend ("wet", dry, 265.5f, 288.0f), faintWhite);
    }
    legend (c, "MIX", 208.5f, 299.5f, 242.5f, 311.0f);

    // Maker's plate in the free lower part, kept clear of the version link.
    {
        Rectangle<float> badge (180.0f, 418.0f, 90.0f, 26.0f);
        Path bp;
        bp.addRoundedRectangle (badge, 2.5f);
        softShadow (c, bp, 1.0f, Colours::white.withAlpha (0.14f), { 0.0f, 0.8f });
        softShadow (c, bp, 1.0f, Colours::black.withAlpha (0.6f), { 0.0f, -0.6f });

        auto g = c.graphics();
        ColourGradient fill (Colour (0xff2a2b2d), 0, badge.getY(), Colour (0xff1d1e20), 0, badge.getBottom(), false);
        g->setGradientFill (fill);
        g->fillPath (bp);
        g->setColour (legendWhite);
        g->fillPath (fitLegend ("TARNIX", { 188.0f, 424.0f, 74.0f, 10.0f }).path);
        g->setColour (faintWhite);
        g->fillPath (fitLegend ("KORVALIS", { 205.0f, 437.5f, 40.0f, 3.5f }).path);
    }
}

void drawStereoPanel (Canvas& c)
{
    smallKnobSite (c, 224.5f, 164.5f, false);
    legend (c, "off", 165.5f, 186.0f, 182.5f, 194.0f, faintWhite);
    legend (c, "max", 264.0f, 185.5f, 289.5f, 191.5f, faintWhite);
    legend (c, "STEREO LINK", 159.5f, 199.0f, 291.0f, 210.5f, Colours::white);
}

//==============================================================================
// Widgets, in bitmap pixels.

// A knob skirt with four grip lobes. Its shading depends on the radius only,
// because the skirt turns under a fixed light.
void drawSkirt (Canvas& c, float rMax, float rMin, float capR, float notchHalfWidth)
{
    const float cx = (float) c.outW * 0.5f, cy = (float) c.outH * 0.5f;
    Path outline;
    const int steps = 720;

    for (int i = 0; i <= steps; ++i)
    {
        const float th = 2.0f * kPi * (float) i / (float) steps;
        const float f = 0.5f + 0.5f * std::cos (4.0f * th);
        const float r = rMin + (rMax - rMin) * std::pow (f, 1.4f);
        const float x = cx + r * std::sin (th), y = cy - r * std::cos (th);
        if (i == 0) outline.startNewSubPath (x, y); else outline.lineTo (x, y);
    }
    outline.closeSubPath();

    auto g = c.graphics();
    g->setColour (Colour (0xffdcddd7));
    g->fillPath (outline);

    {
        Graphics::ScopedSaveState s (*g);
        g->reduceClipRegion (outline);

        // Turned grooves on the skirt's face.
        for (float r = capR - 4.0f; r < rMax; r += 1.1f)
        {
            const bool light = ((int) std::round (r * 7.3f)) % 2 == 0;
            g->setColour (light ? Colours::white.withAlpha (0.10f) : Colours::black.withAlpha (0.05f));
            g->drawEllipse (cx - r, cy - r, 2 * r, 2 * r, 0.45f);
        }

        // Rounded-over edge.
        for (int k = 1; k <= 6; ++k)
        {
            g->setColour (Colours::black.withAlpha (0.045f));
            g->strokePath (outline, PathStrokeType ((float) k * 1.5f));
        }

        // Step up to the cap.
        ColourGradient ring (Colours::black.withAlpha (0.0f), cx, cy, Colours::black.withAlpha (0.0f), cx + capR + 8.0f, cy, true);
        ring.addColour (capR / (capR + 8.0f), Colours::black.withAlpha (0.16f));
        g->setGradientFill (ring);
        g->fillEllipse (cx - capR - 8, cy - capR - 8, 2 * capR + 16, 2 * capR + 16);
    }

    g->setColour (Colour (0xff6e6f6a).withAlpha (0.9f));
    g->strokePath (outline, PathStrokeType (0.9f));

    // Pointer notch, cut through the rim at 12 o'clock.
    Path notch;
    notch.addRoundedRectangle (cx - notchHalfWidth, cy - rMax + 0.4f, 2 * notchHalfWidth, rMax - capR + 3.0f, notchHalfWidth * 0.6f);
    g->setColour (Colour (0xff080808));
    g->fillPath (notch);
    g->setColour (Colours::white.withAlpha (0.25f));
    g->fillRect (cx + notchHalfWidth, cy - rMax + 2.0f, 0.8f, rMax - capR - 2.0f);
}

// A fixed cap: a textured coloured disc in a thin metal rim, lit from the top
// left, with a soft shadow on the skirt below.
void drawCap (Canvas& c, float rOuter, float rimWidth, Colour base, uint32 seed)
{
    const float cx = (float) c.outW * 0.5f, cy = (float) c.outH * 0.5f;
    softShadow (c, circle (cx, cy, rOuter), rOuter * 0.05f, Colours::black.withAlpha (0.55f), { 0.0f, rOuter * 0.06f });

    auto g = c.graphics();
    ColourGradient rim (Colour (0xfff2f2ef), cx - rOuter * 0.7f, cy - rOuter * 0.7f, Colour (0xff55565a), cx + rOuter * 0.7f, cy + rOuter * 0.7f, false);
    rim.addColour (0.35, Colour (0xffbfc0bd));
    rim.addColour (0.6, Colour (0xff8b8c8e));
    g->setGradientFill (rim);
    g->fillPath (circle (cx, cy, rOuter));
    g->setColour (Colours::black.withAlpha (0.55f));
    g->strokePath (circle (cx, cy, rOuter - 0.35f), PathStrokeType (0.7f));

    const float rFace = rOuter - rimWidth;
    g->setColour (base);
    g->fillPath (circle (cx, cy, rFace));

    // Spun, lightly grained finish, modulating the base colour per pixel.
    Random rng ((int64) seed);
    std::vector<float> ringNoise (512);
    for (auto& v : ringNoise)
        v = rng.nextFloat() * 2.0f - 1.0f;

    Image::BitmapData bd (c.image, Image::BitmapData::readWrite);
    const float s = (float) kSuper;
    const float light = degreesToRadians (-45.0f);

    for (int y = 0; y < c.image.getHeight(); ++y)
    {
        for (int x = 0; x < c.image.getWidth(); ++x)
        {
            const float px = ((float) x + 0.5f) / s - cx, py = ((float) y + 0.5f) / s - cy;
            const float rr = std::sqrt (px * px + py * py);
            if (rr > rFace)
                continue;

            const float rho = rr / rFace;
            const float phi = std::atan2 (px, -py);
            const int ringIdx = jlimit (0, 511, (int) (rr * 2.2f));
            const float k = 1.0f
                            + 0.13f * std::cos (2.0f * (phi - light)) * std::min (1.0f, rho * 3.0f)
                            - 0.10f * (px + py) / rFace * 0.7f
                            - 0.12f * rho * rho * rho
                            + 0.035f * ringNoise[(size_t) ringIdx]
                            + 0.05f * (rng.nextFloat() - 0.5f);

            auto* p = reinterpret_cast<PixelARGB*> (bd.getPixelPointer (x, y));
            const int a = p->getAlpha();
            auto mod = [&] (uint8 v) { return (uint8) jlimit (0, a, roundToInt ((float) v * k)); };
            p->setARGB ((uint8) a, mod (p->getRed()), mod (p->getGreen()), mod (p->getBlue()));
        }
    }

    // Seam between face and rim.
    g = c.graphics();
    ColourGradient seam (Colours::black.withAlpha (0.55f), cx - rFace, cy - rFace, Colours::white.withAlpha (0.3f), cx + rFace * 0.7f, cy + rFace * 0.7f, false);
    g->setGradientFill (seam);
    g->strokePath (circle (cx, cy, rFace), PathStrokeType (0.8f));
}

// Trim pot seat: a recessed blue disc.
void drawTrimSeat (Canvas& c)
{
    const float cx = 30.0f, cy = 30.0f, r = 25.0f;
    auto disc = circle (cx, cy, r);

    auto g = c.graphics();
    ColourGradient lip (Colours::black.withAlpha (0.7f), cx, cy - r, Colour (0xff8fa7c8), cx, cy + r, false);
    g->setGradientFill (lip);
    g->fillPath (disc);

    ColourGradient face (Colour (0xff2a5590), cx, cy + 2.0f, Colour (0xff102542), cx + r, cy + 2.0f, true);
    face.addColour (0.55, Colour (0xff204d80));
    g->setGradientFill (face);
    g->fillPath (circle (cx, cy, r - 0.8f));

    Path around;
    around.addRectangle (0, 0, 60, 60);
    around.addEllipse (cx - r + 0.8f, cy - r + 0.8f, 2 * r - 1.6f, 2 * r - 1.6f);
    around.setUsingNonZeroWinding (false);
    auto inner = circle (cx, cy, r - 0.8f);
    softShadow (c, around, 2.2f, Colours::black.withAlpha (0.8f), { 0.0f, 2.4f }, &inner);
}

// Trim pot head: an ivory screw head, flat at the bottom, slotted, with a blue
// pointer dot.
void drawTrimHead (Canvas& c)
{
    const float cx = 30.0f, cy = 30.0f, r = 22.0f, flat = 17.5f;
    Path head;
    for (int i = 0; i <= 720; ++i)
    {
        const float th = 2.0f * kPi * (float) i / 720.0f;
        const float x = cx + r * std::sin (th);
        const float y = cy + std::min (-r * std::cos (th), flat);
        if (i == 0) head.startNewSubPath (x, y); else head.lineTo (x, y);
    }
    head.closeSubPath();

    softShadow (c, head, 1.4f, Colours::black.withAlpha (0.6f));

    auto g = c.graphics();
    ColourGradient ivory (Colour (0xfffbf6e6), cx, cy, Colour (0xffb9ab8a), cx + r, cy, true);
    ivory.addColour (0.6, Colour (0xffe9dfc5));
    g->setGradientFill (ivory);
    g->fillPath (head);

    {
        Graphics::ScopedSaveState s (*g);
        g->reduceClipRegion (head);
        for (int k = 1; k <= 4; ++k)
        {
            g->setColour (Colour (0xff6b5d40).withAlpha (0.07f));
            g->strokePath (head, PathStrokeType ((float) k * 1.3f));
        }

        Path slot;
        slot.addRoundedRectangle (cx - r, cy - 2.6f, 2 * r, 5.2f, 1.2f);
        g->setColour (Colours::white.withAlpha (0.55f));
        g->fillPath (slot, AffineTransform::translation (0.0f, 0.7f));
        ColourGradient sl (Colour (0xff1b1611), cx, cy - 2.6f, Colour (0xff4a4032), cx, cy + 2.6f, false);
        g->setGradientFill (sl);
        g->fillPath (slot);
    }

    g->setColour (Colour (0xff8c7e60));
    g->strokePath (head, PathStrokeType (0.8f));

    const float dy = cy - 15.0f, dr = 2.8f;
    g->setColour (Colour (0xff0d2a66));
    g->fillEllipse (cx - dr - 0.4f, dy - dr - 0.4f, 2 * dr + 0.8f, 2 * dr + 0.8f);
    ColourGradient blue (Colour (0xff7fb0ff), cx - 0.8f, dy - 1.0f, Colour (0xff1a4fb8), cx + dr, dy + dr, true);
    g->setGradientFill (blue);
    g->fillEllipse (cx - dr, dy - dr, 2 * dr, 2 * dr);
}

// Push button, 70 by 80: cap of 56 across centred at (34.5, 28.5).
void drawPushButton (Canvas& c, bool white, bool on)
{
    const float cx = 34.5f, cy = 28.5f, r = 28.0f, rInner = 16.0f;

    // Drop shadow: long for a raised cap, short for one pressed in.
    Path sh;
    if (on)
        sh.addEllipse (cx - 23.5f, cy - 19.0f, 47.0f, 54.5f);
    else
        sh.addEllipse (cx - 22.5f, cy - 10.0f, 45.0f, 64.0f);
    softShadow (c, sh, on ? 3.0f : 5.0f, Colours::black.withAlpha (on ? 0.9f : 0.8f), { 0.0f, 0.0f });

    // Keep the pressed cap's shadow clear of the bottom rows.
    if (on)
    {
        Image::BitmapData bd (c.image, Image::BitmapData::readWrite);
        for (int y = 72 * kSuper; y < c.image.getHeight(); ++y)
            for (int x = 0; x < c.image.getWidth(); ++x)
                reinterpret_cast<PixelARGB*> (bd.getPixelPointer (x, y))->setARGB (0, 0, 0, 0);
    }

    auto g = c.graphics();

    Colour edge, rimTop, rimBottom, slopeTop, slopeBottom, discCentre, discEdge;

    if (white)
    {
        edge = Colour (0xff4d4d4b);
        rimTop = on ? Colour (0xffb9b9b5) : Colour (0xfff4f4f1);
        rimBottom = on ? Colour (0xff6f6f6c) : Colour (0xff9d9d99);
        slopeTop = on ? Colour (0xff6b6864) : Colour (0xff8d8a85);
        slopeBottom = on ? Colour (0xffd2d0cb) : Colour (0xfff9f8f5);
        discCentre = on ? Colour (191, 176, 166) : Colour (241, 222, 209);
        discEdge = on ? Colour (178, 163, 153) : Colour (229, 209, 196);
    }
    else
    {
        edge = Colour (0xff050505);
        rimTop = on ? Colour (0xff3c3c3f) : Colour (0xff8d8e92);
        rimBottom = on ? Colour (0xff111112) : Colour (0xff2e2e30);
        slopeTop = on ? Colour (0xff0a0a0a) : Colour (0xff101011);
        slopeBottom = on ? Colour (0xff3a3a3c) : Colour (0xff5a5a5e);
        discCentre = on ? Colour (0xff0f0f10) : Colour (0xff1d1d1f);
        discEdge = on ? Colour (0xff060606) : Colour (0xff0e0e0f);
    }

    g->setColour (edge);
    g->fillPath (circle (cx, cy, r));

    ColourGradient rim (rimTop, cx, cy - r, rimBottom, cx, cy + r, false);
    g->setGradientFill (rim);
    g->fillPath (circle (cx, cy, r - 0.9f));

    // Specular arc on the rim.
    {
        Graphics::ScopedSaveState s (*g);
        g->reduceClipRegion (circle (cx, cy, r - 0.9f));
        ColourGradient glint (Colours::white.withAlpha (on ? 0.12f : 0.35f), cx - 9.0f, cy - 17.0f,
                             Colours::white.withAlpha (0.0f), cx - 9.0f + 14.0f, cy - 17.0f, true);
        g->setGradientFill (glint);
        g->fillRect (0.0f, 0.0f, 70.0f, 80.0f);
    }

    ColourGradient slope (slopeTop, cx, cy - rInner - 3.5f, slopeBottom, cx, cy + rInner + 3.5f, false);
    g->setGradientFill (slope);
    g->fillPath (circle (cx, cy, rInner + 3.0f));

    ColourGradient disc (discCentre, cx - 3.0f, cy - 4.0f, discEdge, cx + rInner, cy + rInner, true);
    g->setGradientFill (disc);
    g->fillPath (circle (cx, cy, rInner));
    g->setColour (Colours::black.withAlpha (white ? 0.25f : 0.5f));
    g->strokePath (circle (cx, cy, rInner), PathStrokeType (0.6f));
}

//==============================================================================
bool writePng (const Image& img, const File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    FileOutputStream out (file);
    if (! out.openedOk())
        return false;

    PNGImageFormat png;
    return png.writeImageToStream (img, out);
}

// The lit meter must cover what it sits on: make sure no pixel kept any
// transparency from the supersampled edges.
Image forceOpaque (Image img)
{
    Image::BitmapData bd (img, Image::BitmapData::readWrite);
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            bd.setPixelColour (x, y, bd.getPixelColour (x, y).withAlpha ((uint8) 255));
    return img;
}

//==============================================================================
// Composes the panel as the editor shows it, at twice its size, with the
// controls at assorted positions.
void knobPreview (Graphics& g, const Image& turning, const Image& fixed, Rectangle<int> b, float v, bool panelKnob)
{
    Graphics::ScopedSaveState s (g);
    g.addTransform (AffineTransform::translation ((float) b.getX(), (float) b.getY()));
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    const float angle = (v - 0.5f) * 6.6f * kPi * 0.25f;
    const auto t = AffineTransform::rotation (angle, w * 0.5f, h * 0.5f);

    if (! panelKnob)
    {
        g.setColour (Colours::black);
        g.drawImageWithin (fixed, 0, 0, b.getWidth(), b.getHeight(), RectanglePlacement::centred, false);
        Graphics::ScopedSaveState s2 (g);
        g.addTransform (t);
        g.drawImageWithin (turning, 0, 0, b.getWidth(), b.getHeight(), RectanglePlacement::centred, false);
        return;
    }

    {
        Graphics::ScopedSaveState s2 (g);
        g.addTransform (t.translated (0.0f, -1.0f));
        g.setColour (Colours::white);
        g.drawImageWithin (turning, 0, 0, b.getWidth(), b.getHeight(), RectanglePlacement::centred, true);
    }
    {
        Graphics::ScopedSaveState s2 (g);
        g.addTransform (t);
        g.drawImageWithin (turning, 0, 0, b.getWidth(), b.getHeight(), RectanglePlacement::centred, false);
    }
    g.setColour (Colours::black);
    g.drawImageWithin (fixed, 0, 0, b.getWidth(), b.getHeight(), RectanglePlacement::centred, false);
}

Image preview (std::map<String, Image>& m)
{
    Image out (Image::RGB, 600, 1050, true);
    Graphics g (out);
    g.addTransform (AffineTransform::scale (2.0f));
    g.fillAll (Colours::white);
    g.setColour (Colours::black);
    g.drawImage (m["ModuleZelkUI/modulezelk.png"], 0, 0, 150, 525, 0, 0, 300, 1050);
    g.drawImage (m["ModuleZelkUI/modulezelk_plus.png"], 150, 0, 150, 525, 0, 0, 300, 1050);
    g.drawImageWithin (m["ModuleZelkUI/on.png"], 36, 118, 77, 53, RectanglePlacement::centred, false);
    g.drawImageWithin (m["ModuleZelkUI/modulezelk_stereo.png"], 150, 130, 150, 85, RectanglePlacement::centred, false);

    auto& st = m["SmallDornKnob/tour.png"];
    auto& sc = m["SmallDornKnob/centre.png"];
    knobPreview (g, st, sc, { 21, 44, 45, 45 }, 0.5f, true);
    knobPreview (g, st, sc, { 83, 44, 45, 45 }, 0.8f, true);
    knobPreview (g, m["BigDornKnob/bord.png"], m["BigDornKnob/centre.png"], { 38, 383, 77, 77 }, 0.3f, true);
    knobPreview (g, st, sc, { 202, 42, 45, 45 }, 0.2f, true);
    knobPreview (g, st, sc, { 202, 142, 45, 45 }, 0.0f, true);
    knobPreview (g, st, sc, { 202, 242, 45, 45 }, 1.0f, true);
    knobPreview (g, m["TrimPot/bouton.png"], m["TrimPot/fond.png"], { 172, 354, 28, 28 }, 0.586f, false);
    knobPreview (g, m["TrimPot/bouton.png"], m["TrimPot/fond.png"], { 247, 354, 28, 28 }, 0.5f, false);

    auto button = [&] (const char* cls, bool on, int x, int y)
    {
        g.drawImageWithin (m[String (cls) + (on ? "/on.png" : "/off.png")], x, y, 35, 40, RectanglePlacement::centred, false);
    };
    button ("BlackPushButton", true, 94, 218);
    button ("WhitePushButton", false, 20, 218);
    button ("BlackPushButton", false, 94, 258);
    button ("BlackPushButton", false, 94, 298);
    button ("WhitePushButton", true, 20, 258);
    button ("WhitePushButton", false, 20, 298);

    // Needle at rest and the readouts the panel draws as labels.
    g.setColour (Colour::fromRGB (253, 64, 47));
    g.drawLine (46 + 49.4f - 1, 135, 46 + 49.4f - 1, 159, 1.0f);
    g.setColour (Colour::fromRGB (248, 37, 39));
    g.drawLine (46 + 49.4f, 135, 46 + 49.4f, 159, 1.0f);

    Font f (legendTypeface);
    f.setHeight (10.1f);
    g.setFont (f);
    g.setColour (Colour (0xff636363));
    g.drawText ("0.1 sec", 0, 199, 75, 16, Justification::centred);
    g.drawText ("2:1", 75, 199, 75, 16, Justification::centred);
    g.drawText ("1.1.5", 154, 6, 62, 24, Justification::centredLeft);
    g.drawText ("+4 dBu", 150, 378, 75, 24, Justification::centred);
    g.drawText ("50 Hz", 225, 378, 75, 24, Justification::centred);
    g.setColour (Colours::white);
    g.drawText ("Calibration", 150, 330, 75, 24, Justification::centred);
    g.drawText ("Analog", 225, 330, 75, 24, Justification::centred);
    return out;
}
} // namespace

//==============================================================================
int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output folder> [font file [preview png]]\n", argv[0]);
        return 2;
    }

    const File outDir = File::getCurrentWorkingDirectory().getChildFile (String (CharPointer_UTF8 (argv[1])));
    const File fontFile = File::getCurrentWorkingDirectory().getChildFile (
        argc > 2 ? String (CharPointer_UTF8 (argv[2])) : String (TARNIX_SKINGEN_DEFAULT_FONT));

    MemoryBlock fontData;
    if (! fontFile.loadFileAsData (fontData) || fontData.getSize() == 0)
    {
        std::fprintf (stderr, "cannot read font %s\n", fontFile.getFullPathName().toRawUTF8());
        return 1;
    }

    legendTypeface = Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    if (legendTypeface == nullptr)
    {
        std::fprintf (stderr, "cannot load font %s\n", fontFile.getFullPathName().toRawUTF8());
        return 1;
    }

    int failures = 0;
    std::map<String, Image> made;
    auto save = [&] (const Image& img, const String& rel)
    {
        made[rel] = img;
        const auto f = outDir.getChildFile (rel);
        if (writePng (img, f))
            std::printf ("%s %dx%d\n", rel.toRawUTF8(), img.getWidth(), img.getHeight());
        else
        {
            std::fprintf (stderr, "cannot write %s\n", f.getFullPathName().toRawUTF8());
            ++failures;
        }
    };

    // Knobs and trims.
    {
        Canvas skirt (154, 154, 1.0f, {});
        drawSkirt (skirt, 73.0f, 65.0f, 58.0f, 2.6f);
        save (downsample (skirt, false), "BigDornKnob/bord.png");

        Canvas cap (154, 154, 1.0f, {});
        drawCap (cap, 58.0f, 2.6f, Colour (221, 56, 74), 0xca9001);
        save (downsample (cap, false), "BigDornKnob/centre.png");
    }
    {
        Canvas skirt (90, 90, 1.0f, {});
        drawSkirt (skirt, 42.9f, 38.2f, 34.0f, 1.9f);
        save (downsample (skirt, false), "SmallDornKnob/tour.png");

        Canvas cap (90, 90, 1.0f, {});
        drawCap (cap, 34.0f, 2.0f, Colour (43, 130, 137), 0xca9002);
        save (downsample (cap, false), "SmallDornKnob/centre.png");
    }
    {
        Canvas seat (60, 60, 1.0f, {});
        drawTrimSeat (seat);
        save (downsample (seat, false), "TrimPot/fond.png");

        Canvas head (60, 60, 1.0f, {});
        drawTrimHead (head);
        save (downsample (head, false), "TrimPot/bouton.png");
    }

    // Push buttons.
    for (int white = 0; white < 2; ++white)
    {
        for (int on = 0; on < 2; ++on)
        {
            Canvas b (70, 80, 1.0f, {});
            drawPushButton (b, white != 0, on != 0);
            save (downsample (b, false), String (white ? "WhitePushButton/" : "BlackPushButton/") + (on ? "on.png" : "off.png"));
        }
    }

    // Panel bitmaps: two bitmap pixels per panel pixel.
    {
        Canvas left (300, 1050, 2.0f, { 0.0f, 0.0f });
        drawLeftPanel (left);
        save (downsample (left, true), "ModuleZelkUI/modulezelk.png");

        Canvas right (300, 1050, 2.0f, { 150.0f, 0.0f });
        drawRightPanel (right);
        save (downsample (right, true), "ModuleZelkUI/modulezelk_plus.png");

        Canvas lamp (154, 106, 2.0f, { meterX, meterY });
        meterFace (lamp, true);
        save (forceOpaque (downsample (lamp, false)), "ModuleZelkUI/on.png");

        Canvas stereo (300, 170, 2.0f, { 150.0f, 130.0f });
        drawStereoPanel (stereo);
        save (downsample (stereo, false), "ModuleZelkUI/modulezelk_stereo.png");
    }

    if (argc > 3)
        writePng (preview (made), File::getCurrentWorkingDirectory().getChildFile (String (CharPointer_UTF8 (argv[3]))));

    return failures == 0 ? 0 : 1;
}
