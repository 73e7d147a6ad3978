#include "TarnixAudioProcessor.h"

#include "ParameterTable.h"
#include "TarnixAudioProcessorEditor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
const juce::Identifier settingsTag ("KRVTARNIXSETTINGS");

constexpr float fixedGainMode2 = 1.1481537f; // +1.2 dB in place of the compressor
constexpr int bypassMode = 3;
constexpr int fixedGainMode = 2;
constexpr int highRatioMode = 1;

// The wet signal at ten times its own level is far past anything a session
// asks for; much beyond it the transformer's flux takes seconds to settle.
constexpr double mixLimit = 10.0;

// true when every sample is a number within the runaway bound; a NaN fails the comparison
bool isFiniteAndBounded (const juce::AudioBuffer<float>& buffer) noexcept
{
    bool within = true;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const float* samples = buffer.getReadPointer (c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            within &= std::abs (samples[i]) <= TarnixAudioProcessor::runawayBound;
    }

    return within;
}

// A saved value's text: up to 20 significant digits, shortest form, whatever
// the host process's locale ("0.10000000149011611938", "0.5", "1", "0").
juce::String formatSavedValue (double value)
{
    char text[32];
    const auto result = std::to_chars (std::begin (text), std::end (text), value, std::chars_format::general, 20);
    return juce::String (text, static_cast<size_t> (result.ptr - text));
}

// JUCE's binary XML envelope, as copyXmlToBinary writes it ("VC2!", the text's
// length, the text, a zero byte), but with the one-line text alone: JUCE 7 puts
// an XML declaration in front, which the saved states this reads never carry.
void copyXmlToEnvelope (const juce::XmlElement& xml, juce::MemoryBlock& destData)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto length = text.getNumBytesAsUTF8();

    destData.reset();
    juce::MemoryOutputStream out (destData, false);
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt (static_cast<int> (length));
    out.write (text.toRawUTF8(), length);
    out.writeByte (0);
}

// Reads the XML out of JUCE's binary envelope ("VC2!", length, text). JUCE's own
// getXmlFromBinary hands malformed UTF-8 to the XML parser, which then reads
// past the end of its text, so the text is checked before it is parsed.
std::unique_ptr<juce::XmlElement> readEnvelope (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;

    if (sizeInBytes <= headerSize || std::memcmp (data, "VC2!", 4) != 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + headerSize;
    const auto declared = static_cast<int> (juce::ByteOrder::littleEndianInt (text - 4));

    if (declared <= 0)
        return nullptr;

    const int length = std::min (declared, sizeInBytes - headerSize);

    // the text ends at its first NUL, as the parser would read it
    const auto* end = static_cast<const char*> (std::memchr (text, 0, static_cast<size_t> (length)));
    const int textLength = end != nullptr ? static_cast<int> (end - text) : length;

    if (textLength == 0 || ! juce::CharPointer_UTF8::isValidString (text, textLength))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, textLength));
}

// Reads a saved attribute as a number: the whole text must be one finite value.
bool parseSavedValue (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return false;

    auto cursor = trimmed.getCharPointer();
    const auto start = cursor;
    value = juce::CharacterFunctions::readDoubleValue (cursor);

    return cursor != start && cursor.isEmpty() && std::isfinite (value);
}
} // namespace

TarnixAudioProcessor::TarnixAudioProcessor()
    // JUCE's own default buses, under the names hosts show for them
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Audio Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Audio Output", juce::AudioChannelSet::stereo(), false))
{
    for (int i = 0; i < FactoryPrograms::count; ++i)
    {
        programNames[static_cast<size_t> (i)] = FactoryPrograms::name (i);
        FactoryPrograms::write (programs[static_cast<size_t> (i)], i);
    }
}

TarnixAudioProcessor::~TarnixAudioProcessor() = default;

const juce::String TarnixAudioProcessor::getName() const
{
    return "TARNIX";
}

//==============================================================================
void TarnixAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // Hosts prepare between blocks; should a block still arrive meanwhile, it
    // finds the lock taken and passes unprocessed instead of waiting.
    const juce::SpinLock::ScopedLockType engine (engineLock);

    const int numInputs = getTotalNumInputChannels();
    currentParameters.mono = numInputs < 2;
    compression.prepareToPlay (sampleRate, numInputs);
    setupComp();
    transfo.prepareToPlay (sampleRate, numInputs);

    for (auto& meter : gainReductionMeters)
        meter.store (0.0, std::memory_order_relaxed);
    numMeterChannels.store (juce::jlimit (0, maxMeterChannels, numInputs), std::memory_order_relaxed);
}

void TarnixAudioProcessor::releaseResources()
{
}

void TarnixAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::SpinLock::ScopedTryLockType engine (engineLock);

    if (engine.isLocked())
    {
        if (setupPending.exchange (false, std::memory_order_acquire))
            setupComp();

        const int numSamples = buffer.getNumSamples();
        const int mode = currentParameters.Mode;

        // the engine runs as many channels as it was prepared for; a buffer with fewer is left alone
        if (mode != bypassMode && buffer.getNumChannels() >= compression.numChannels)
        {
            // the engine's block interface takes the channel array as float**
            auto** channels = const_cast<float**> (buffer.getArrayOfWritePointers());

            if (currentParameters.Analog != 0)
                noise.addTo (channels, buffer.getNumChannels(), numSamples);

            if (mode == fixedGainMode)
                buffer.applyGain (0, numSamples, fixedGainMode2);
            else
                compression.processSamples (channels, numSamples);

            transfo.processSamples (channels, numSamples);

            // A sample or state that is no number would stay in the circuit's
            // memories for good, and a runaway would wreck the host's mix: the
            // block goes silent and the circuit starts afresh.
            if (! isFiniteAndBounded (buffer) || ! std::isfinite (compression.detectorAverage))
            {
                compression.clearState();
                transfo.clearState();
                buffer.clear();
            }
        }

        publishMeters();
    }

    clearExtraOutputs (buffer);
}

void TarnixAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // JUCE's default would clear the outputs beyond the inputs
}

void TarnixAudioProcessor::clearExtraOutputs (juce::AudioBuffer<float>& buffer) const
{
    const int numSamples = buffer.getNumSamples();
    const int last = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = getTotalNumInputChannels(); channel < last; ++channel)
        buffer.clear (channel, 0, numSamples);
}

void TarnixAudioProcessor::publishMeters() noexcept
{
    const int count = juce::jmin (compression.channelStates.size(), maxMeterChannels);

    for (int c = 0; c < count; ++c)
        gainReductionMeters[static_cast<size_t> (c)].store (compression.channelStates.getUnchecked (c)->gainReductionDb,
                                                            std::memory_order_relaxed);
}

double TarnixAudioProcessor::getGainReductionDb (int channel) const noexcept
{
    if (! juce::isPositiveAndBelow (channel, numMeterChannels.load (std::memory_order_relaxed)))
        return 0.0;

    return gainReductionMeters[static_cast<size_t> (channel)].load (std::memory_order_relaxed);
}

int TarnixAudioProcessor::getNumMeterChannels() const noexcept
{
    return numMeterChannels.load (std::memory_order_relaxed);
}

//==============================================================================
void TarnixAudioProcessor::scheduleSetupComp() noexcept
{
    // the record's fields are stored before this, so the block that sees the flag sees them
    setupPending.store (true, std::memory_order_release);
}

void TarnixAudioProcessor::setupComp()
{
    auto& c = compression;
    const ParameterRecord& p = currentParameters;

    c.inGain = p.In;
    c.outGain = p.Out;

    // a NaN counts as a change
    const double attack = ParameterTable::attackResistance (p.Attack);
    if (! (attack == c.attackResistance))
    {
        c.attackResistance = attack;

        for (auto* channel : c.channelStates)
            channel->setAttackResistance (attack);
    }

    c.releaseResistance = ParameterTable::releaseResistance (p.Rel1, p.Rel2);

    c.highRatio = p.Mode == highRatioMode;
    c.deEss = p.DS;
    c.updateMode();
    c.ceilingIndex = p.Ceiling;
    c.updateCeiling();

    c.stereoLink = p.StereoLink;
    c.mix = std::clamp (p.Mix.load(), -mixLimit, mixLimit);

    const double level = p.Level;
    c.level = level;
    c.invLevel = 1.0 / level;
    transfo.level = level;
    transfo.drive = level * KRVZelkTransfo::gainCoef;

    transfo.humFrequency = p.Analog.humFrequency();
}

//==============================================================================
const juce::String TarnixAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String TarnixAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool TarnixAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool TarnixAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool TarnixAudioProcessor::silenceInProducesSilenceOut() const { return true; }
double TarnixAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TarnixAudioProcessor::acceptsMidi() const { return false; }
bool TarnixAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* TarnixAudioProcessor::createEditor()
{
    return new TarnixAudioProcessorEditor (this);
}

bool TarnixAudioProcessor::hasEditor() const { return true; }

//==============================================================================
int TarnixAudioProcessor::getNumParameters()
{
    return ParameterTable::count;
}

const juce::String TarnixAudioProcessor::getParameterName (int index)
{
    return ParameterTable::name (index);
}

float TarnixAudioProcessor::getParameter (int index)
{
    return ParameterTable::normalised (currentParameters, index);
}

const juce::String TarnixAudioProcessor::getParameterText (int)
{
    return {};
}

float TarnixAudioProcessor::getParameterDefaultValue (int index)
{
    return ParameterTable::defaultValue (index);
}

void TarnixAudioProcessor::setParameter (int index, float newValue)
{
    // a NaN or an infinity, given or reached by the conversion, would poison the
    // engine and the saved state: the parameter keeps its value
    if (! ParameterTable::store (currentParameters, index, newValue))
        return;

    scheduleSetupComp();
}

//==============================================================================
int TarnixAudioProcessor::getNumPrograms()
{
    return FactoryPrograms::count;
}

int TarnixAudioProcessor::getCurrentProgram()
{
    return currentProgram;
}

void TarnixAudioProcessor::setCurrentProgram (int index)
{
    const int selected = juce::jlimit (0, FactoryPrograms::count - 1, index);
    currentProgram = selected;

    auto& program = programs[static_cast<size_t> (selected)];
    program.mono = currentParameters.mono.load();
    currentParameters = program;
    scheduleSetupComp();
}

const juce::String TarnixAudioProcessor::getProgramName (int index)
{
    if (static_cast<uint32_t> (index) >= static_cast<uint32_t> (FactoryPrograms::count))
        return {};

    return programNames[static_cast<size_t> (index)];
}

void TarnixAudioProcessor::changeProgramName (int, const juce::String&)
{
}

//==============================================================================
void TarnixAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement settings (settingsTag);

    for (int index = 0; index < getNumParameters(); ++index)
        settings.setAttribute (juce::Identifier (getParameterName (index)), formatSavedValue (static_cast<double> (getParameter (index))));

    copyXmlToEnvelope (settings, destData);
}

void TarnixAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto settings = readEnvelope (data, sizeInBytes);

    if (settings == nullptr || ! settings->hasTagName (settingsTag))
        return;

    // read everything first, so that only well-formed values are applied, together
    std::array<float, ParameterTable::count> values {};
    std::array<bool, ParameterTable::count> valid {};

    for (int index = 0; index < ParameterTable::count; ++index)
    {
        const juce::Identifier name (ParameterTable::name (index));
        double value = 0.0;

        if (settings->hasAttribute (name.toString()) && parseSavedValue (settings->getStringAttribute (name), value))
        {
            values[static_cast<size_t> (index)] = static_cast<float> (juce::jlimit (0.0, 1.0, value));
            valid[static_cast<size_t> (index)] = true;
        }
    }

    for (int index = 0; index < ParameterTable::count; ++index)
    {
        const auto i = static_cast<size_t> (index);

        // a parameter already at the saved value keeps its exact engine value
        if (valid[i] && values[i] != ParameterTable::normalised (currentParameters, index))
            ParameterTable::restore (currentParameters, index, values[i]);
    }

    scheduleSetupComp();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnixAudioProcessor();
}
