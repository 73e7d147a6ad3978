// The bundle's audio component driven as a host drives it, through the VST3
// interfaces alone: set up, activated, and handed blocks of audio.

#include "Vst3Module.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace Steinberg;

constexpr int prepared = 256;
constexpr int frames = 4 * prepared;

using Channels = std::vector<std::vector<float>>;

/** One instance of the audio component, set up for blocks of `prepared` samples and active. */
class ActiveComponent
{
public:
    explicit ActiveComponent (IPluginFactory& factory)
    {
        PClassInfo info {};
        for (int32 i = 0; i < factory.countClasses() && component == nullptr; ++i)
            if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory.createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));

        if (component == nullptr || component->initialize (nullptr) != kResultOk)
            return;

        component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor));
        if (processor == nullptr)
            return;

        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, prepared, 44100.0 };
        ready = processor->setupProcessing (setup) == kResultOk
             && component->setActive (true) == kResultOk;
        processor->setProcessing (true);
    }

    ~ActiveComponent()
    {
        if (processor != nullptr)
        {
            processor->setProcessing (false);
            component->setActive (false);
            processor->release();
        }

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    /** Runs `in` through in blocks of `blockLength`, the outputs separate or the inputs themselves. */
    Channels process (Channels in, int blockLength, bool inPlace)
    {
        Channels out (in.size(), std::vector<float> (in[0].size(), 9.0f));

        for (size_t start = 0; start < in[0].size(); start += static_cast<size_t> (blockLength))
        {
            float* inputs[] { in[0].data() + start, in[1].data() + start };
            float* outputs[] { out[0].data() + start, out[1].data() + start };
            Vst::AudioBusBuffers inputBus, outputBus;
            inputBus.numChannels = outputBus.numChannels = 2;
            inputBus.channelBuffers32 = inputs;
            outputBus.channelBuffers32 = inPlace ? inputs : outputs;

            Vst::ProcessData data;
            data.numSamples = blockLength;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inputBus;
            data.outputs = &outputBus;
            EXPECT_EQ (processor->process (data), kResultOk);
        }

        return inPlace ? in : out;
    }

    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    bool ready = false;
};
} // namespace

// Hosts are not meant to hand more samples than the maxSamplesPerBlock they set
// up with, but some do: such a block must come out as it would from blocks of
// the prepared size.
TEST (Vst3Process, BlocksLongerThanPreparedComeOutAsPreparedBlocksWould)
{
    Vst3Module module (vst3BundleLibrary);
    ASSERT_NE (module.factory, nullptr) << module.error;

    Channels input (2);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < frames; ++i)
            input[c].push_back ((i < frames / 2 ? 0.9f : 0.1f) * static_cast<float> (std::sin (0.03 * static_cast<double> ((c + 1) * i))));

    for (const bool inPlace : { false, true })
    {
        SCOPED_TRACE (inPlace ? "in place" : "separate outputs");
        ActiveComponent whole (*module.factory), inPieces (*module.factory);
        ASSERT_TRUE (whole.ready && inPieces.ready);

        const auto once = whole.process (input, frames, inPlace);
        const auto pieces = inPieces.process (input, prepared, inPlace);
        EXPECT_EQ (once, pieces);
        EXPECT_NE (once[0], input[0]); // it was processed
    }
}
