# Writes a C++ source that defines a widget class's static PNG member from the
# PNG file: <member> points to the file's bytes, <member>Size is its length.
# Run with -DINPUT=<png> -DOUTPUT=<cpp> -DCLASS=<class> -DMEMBER=<member>.
file(READ "${INPUT}" hex HEX)
file(SIZE "${INPUT}" size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)

file(WRITE "${OUTPUT}.tmp" "// Generated from ${name} at build time.
#include \"${CLASS}.h\"

namespace
{
const unsigned char bytes[] = {
    ${bytes}
};
} // namespace

const char* const ${CLASS}::${MEMBER} = reinterpret_cast<const char*> (bytes);
const int ${CLASS}::${MEMBER}Size = ${size};
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
