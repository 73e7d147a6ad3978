// tarnix_host: loads a TARNIX VST3 bundle through JUCE's VST3 hosting, runs a
// generated demo through it for two factory programs and writes the results.
//
//   tarnix_host <path/to/TARNIX.vst3> <output.wav>
//
// Writes <output>.wav (program "Default"), <output>-bass.wav (program "Bass",
// the factory program that holds the demo's loud end down hardest) and
// <output>-input.wav (the dry demo), all 24-bit stereo at 44.1 kHz, and prints
// levels and the final gain reduction of each channel for each program.

#include "FactoryPrograms.h"
#include "ParameterTable.h"
#include "PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double demoSeconds = 7.0;
constexpr double quietEnd = 2.0;     // quiet pad
constexpr double tonesEnd = 4.0;     // louder tone bursts, then drum-like hits to the end
constexpr double openingStart = 0.25, openingEnd = 1.75; // the quiet reference stretch
constexpr double finalSeconds = 1.0; // the stretch whose gain reduction is reported

const char* const programsToRun[] = { "Default", "Bass" };

double sine (double hz, double t)
{
    return std::sin (2.0 * juce::MathConstants<double>::pi * hz * t);
}

/** A few seconds of programme-like stereo audio: a quiet pad, then louder tone
    bursts over it, then drum-like hits over a bass line. Deterministic. */
juce::AudioBuffer<float> makeDemo()
{
    const int numSamples = static_cast<int> (demoSeconds * sampleRate);
    juce::AudioBuffer<float> demo (2, numSamples);
    juce::Random random (20240611);
    const double melody[] = { 392.0, 440.0, 523.25, 587.33, 523.25, 440.0, 349.23, 392.0 };

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        double left = 0.0, right = 0.0;

        // pad: a soft chord, voiced differently on each side, fading in
        const double pad = 0.012 * juce::jmin (1.0, t / 0.2) * (1.0 + 0.2 * sine (0.5, t));
        left += pad * (sine (220.0, t) + sine (329.63, t) + 0.5 * sine (440.0, t));
        right += pad * (sine (220.0, t) + sine (277.18, t) + 0.5 * sine (554.37, t));

        if (t >= quietEnd && t < tonesEnd)
        {
            // tone bursts of 0.25 s with short ramps, panned left and right in turn
            const double local = t - quietEnd;
            const int note = static_cast<int> (local / 0.25);
            const double inNote = local - note * 0.25;
            const double envelope = juce::jmin (1.0, inNote / 0.01, (0.25 - inNote) / 0.03);
            const double tone = 0.35 * juce::jmax (0.0, envelope)
                              * (sine (melody[note % 8], t) + 0.3 * sine (2.0 * melody[note % 8], t));
            left += tone * (note % 2 == 0 ? 1.0 : 0.6);
            right += tone * (note % 2 == 0 ? 0.6 : 1.0);
        }
        else if (t >= tonesEnd)
        {
            const double local = t - tonesEnd;
            const double beat = std::fmod (local, 0.5);
            const double offBeat = std::fmod (local + 0.25, 0.5);

            // kick: a falling pitch with a fast decay, on the beat
            const double kickPitch = 50.0 + 110.0 * std::exp (-beat / 0.03);
            const double kick = 0.75 * std::exp (-beat / 0.12) * std::sin (2.0 * juce::MathConstants<double>::pi * kickPitch * beat);

            // snare: a noise burst with a tone, off the beat
            const double noise = random.nextDouble() * 2.0 - 1.0;
            const double snare = std::exp (-offBeat / 0.06) * (0.35 * noise + 0.2 * sine (190.0, offBeat));

            const double bass = 0.22 * sine (55.0, t);
            left += kick + snare + bass;
            right += kick + 0.8 * snare + bass;
        }

        demo.setSample (0, i, static_cast<float> (left));
        demo.setSample (1, i, static_cast<float> (right));
    }

    return demo;
}

double toDb (double gain)
{
    return juce::Decibels::gainToDecibels (gain, -200.0);
}

double rms (const juce::AudioBuffer<float>& audio, int channel, int start, int length)
{
    return static_cast<double> (audio.getRMSLevel (channel, start, length));
}

/** The plug-in's gain over the final stretch relative to its gain over the
    quiet opening, in dB, positive when the end is held down harder. */
double finalGainReductionDb (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int channel)
{
    const int openingFrom = static_cast<int> (openingStart * sampleRate);
    const int openingLength = static_cast<int> ((openingEnd - openingStart) * sampleRate);
    const int finalLength = static_cast<int> (finalSeconds * sampleRate);
    const int finalFrom = in.getNumSamples() - finalLength;

    const double openingGain = rms (out, channel, openingFrom, openingLength) / rms (in, channel, openingFrom, openingLength);
    const double finalGain = rms (out, channel, finalFrom, finalLength) / rms (in, channel, finalFrom, finalLength);
    return toDb (openingGain) - toDb (finalGain);
}

void printLevels (const char* label, const juce::AudioBuffer<float>& audio)
{
    const int n = audio.getNumSamples();
    std::printf ("  %-7s peak L %6.1f R %6.1f dBFS   RMS L %6.1f R %6.1f dBFS\n", label,
                 toDb (static_cast<double> (audio.getMagnitude (0, 0, n))), toDb (static_cast<double> (audio.getMagnitude (1, 0, n))),
                 toDb (rms (audio, 0, 0, n)), toDb (rms (audio, 1, 0, n)));
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                         static_cast<unsigned int> (audio.getNumChannels()),
                                                                         24, {}, 0));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::File siblingFile (const juce::File& output, const juce::String& suffix)
{
    return output.getSiblingFile (output.getFileNameWithoutExtension() + "-" + suffix + ".wav");
}

int findProgram (const juce::String& name)
{
    for (int p = 0; p < FactoryPrograms::count; ++p)
        if (name == FactoryPrograms::name (p))
            return p;

    return -1;
}

// The VST3 plug-in offers its programs as a list that hosts show but cannot
// select, so the host sets the program's settings, as a user recalling it would.
bool applyProgram (juce::AudioPluginInstance& plugin, int program)
{
    ParameterRecord settings;
    FactoryPrograms::write (settings, program);

    for (int index = 0; index < ParameterTable::count; ++index)
        if (! tarnix::host::setParameter (plugin, ParameterTable::name (index), ParameterTable::normalised (settings, index)))
            return false;

    return true;
}

int run (const juce::String& bundlePath, const juce::File& output)
{
    juce::String error;
    auto plugin = tarnix::host::loadVst3 (bundlePath, sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "tarnix_host: cannot load %s: %s\n", bundlePath.toRawUTF8(), error.toRawUTF8());
        return 1;
    }

    const auto description = plugin->getPluginDescription();
    std::printf ("Loaded %s %s by %s from %s\n", description.name.toRawUTF8(), description.version.toRawUTF8(),
                 description.manufacturerName.toRawUTF8(), bundlePath.toRawUTF8());

    if (! output.getParentDirectory().createDirectory())
    {
        std::fprintf (stderr, "tarnix_host: cannot create %s\n", output.getParentDirectory().getFullPathName().toRawUTF8());
        return 1;
    }

    // every buffer is made before the processing loop
    const auto demo = makeDemo();
    juce::AudioBuffer<float> processed (demo.getNumChannels(), demo.getNumSamples());

    const auto dryFile = siblingFile (output, "input");
    if (! writeWav (dryFile, demo))
    {
        std::fprintf (stderr, "tarnix_host: cannot write %s\n", dryFile.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("Demo: %.1f s stereo at %.0f Hz (quiet pad to %.1f s, tone bursts to %.1f s, then drum-like hits), %s\n",
                 demoSeconds, sampleRate, quietEnd, tonesEnd, dryFile.getFullPathName().toRawUTF8());
    std::printf ("Final gain reduction: gain over the opening %.2f-%.2f s minus gain over the last %.1f s, in dB\n",
                 openingStart, openingEnd, finalSeconds);

    for (const char* programName : programsToRun)
    {
        const int program = findProgram (programName);

        // preparing afresh starts every program from the same circuit state
        if (program < 0 || ! applyProgram (*plugin, program)
            || ! tarnix::host::prepare (*plugin, demo.getNumChannels(), sampleRate, blockSize))
        {
            std::fprintf (stderr, "tarnix_host: cannot apply and prepare program \"%s\"\n", programName);
            return 1;
        }

        processed.makeCopyOf (demo, true);
        tarnix::host::processInBlocks (*plugin, processed, blockSize);

        const auto file = juce::String (programName) == programsToRun[0] ? output.withFileExtension ("wav")
                                       : siblingFile (output, juce::String (programName).toLowerCase().replaceCharacter (' ', '-'));
        if (! writeWav (file, processed))
        {
            std::fprintf (stderr, "tarnix_host: cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }

        std::printf ("Program %d \"%s\" -> %s\n", program, programName, file.getFullPathName().toRawUTF8());
        printLevels ("input", demo);
        printLevels ("output", processed);
        std::printf ("  final gain reduction L %.1f dB, R %.1f dB\n",
                     finalGainReductionDb (demo, processed, 0), finalGainReductionDb (demo, processed, 1));
    }

    plugin->releaseResources();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: tarnix_host <path/to/TARNIX.vst3> <output.wav>\n");
        return 2;
    }

    // the plug-in is created and driven on this, the message thread
    juce::ScopedJuceInitialiser_GUI juce;
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])).getFullPathName(),
                output);
}
