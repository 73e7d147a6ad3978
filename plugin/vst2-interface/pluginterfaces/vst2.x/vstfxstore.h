// The VST 2.4 program and bank chunk layout, for JUCE's VST3 wrapper, which
// writes and reads its component state in this form. Written from the bank
// format: every multi-byte field is stored big-endian, and a chunk's data
// starts right after its header (byte 160 of a bank).
//
// JUCE includes this inside its namespace Vst2, after declaring AEffect.
#pragma once

enum
{
    cMagic = 0x43636e4b,           // 'CcnK': every program and bank
    fMagic = 0x4678436b,           // 'FxCk': a program of parameter values
    bankMagic = 0x4678426b,        // 'FxBk': a bank of such programs
    chunkPresetMagic = 0x46504368, // 'FPCh': a program as one opaque chunk
    chunkBankMagic = 0x46424368    // 'FBCh': a bank as one opaque chunk
};

struct fxProgram
{
    int chunkMagic;   // cMagic
    int byteSize;     // size of what follows this field
    int fxMagic;      // fMagic or chunkPresetMagic
    int version;
    int fxID;         // the plug-in's unique ID
    int fxVersion;    // the plug-in's version
    int numParams;
    char prgName[28];

    union
    {
        float params[1]; // numParams values
        struct
        {
            int size;
            char chunk[1]; // size bytes
        } data;
    } content;
};

struct fxBank
{
    int chunkMagic;   // cMagic
    int byteSize;     // size of what follows this field
    int fxMagic;      // bankMagic or chunkBankMagic
    int version;      // 1, or 2 with currentProgram
    int fxID;         // the plug-in's unique ID
    int fxVersion;    // the plug-in's version
    int numPrograms;
    int currentProgram;
    char future[124];

    union
    {
        fxProgram programs[1]; // numPrograms programs
        struct
        {
            int size;
            char chunk[1]; // size bytes
        } data;
    } content;
};

static_assert (sizeof (int) == 4, "bank fields are 32 bits wide");
#ifdef offsetof
static_assert (offsetof (fxBank, content) == 156, "a bank's chunk size is at byte 156");
static_assert (offsetof (fxBank, content.data.chunk) == 160, "a bank's chunk starts at byte 160");
#endif
