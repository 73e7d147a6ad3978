// The VST 2.4 plug-in interface for JUCE's VST wrapper and hosting, taken from
// Debian's independently written FST headers (package fst-dev), with the two
// structures whose FST layout is smaller than the one JUCE writes and reads.
//
// JUCE includes this inside its namespace Vst2.
#pragma once

// FST's own, smaller forms are renamed out of the way...
#define VstSpeakerArrangement FstOpenEndedSpeakerArrangement
#define VstPinProperties FstShortPinProperties
#define FST2VST 1
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement
#undef VstPinProperties

// ...for the layouts JUCE assumes: a speaker arrangement holds eight speakers
// inline (JUCE allocates sizeof (VstSpeakerArrangement) plus one
// VstSpeakerProperties per speaker beyond eight), and pin properties take 128
// bytes (a host passes that much to be filled in).
struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

struct VstPinProperties
{
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};

static_assert (sizeof (VstSpeakerProperties) == 112, "speaker properties take 112 bytes");
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * sizeof (VstSpeakerProperties), "eight speakers inline");
static_assert (sizeof (VstPinProperties) == 128, "pin properties take 128 bytes");
