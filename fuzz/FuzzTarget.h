#pragma once
// One fuzz target per reader of outside input. A target feeds the bytes through
// the entry the program uses and treats the reader's own errors as a normal
// outcome; anything else (a crash, a sanitizer report, another exception, a
// hang) is a fault of the reader.
//
// Built with libFuzzer (ZORVA3D_LIBFUZZER), each target file is a fuzzer of its
// own; in the test build every target registers itself with the replay driver,
// which feeds it the files of its corpus.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZTools::Fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

/// Files a target under its name for the replay driver.
struct Registration {
    Registration(const char* name, Entry entry);
};

/// The input as text.
inline std::string Text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// A file of this process holding the input, for readers that take a path.
/// The same path is reused for every input of the process.
std::string WriteInputFile(const std::uint8_t* data, std::size_t size, const char* extension = "");
/// The directory of WriteInputFile's files.
std::string InputDirectory();

} // namespace ZTools::Fuzz

#ifdef ZORVA3D_LIBFUZZER
#define ZORVA_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define ZORVA_FUZZ_TARGET(name)                                                                                  \
    static int name##FuzzEntry(const std::uint8_t* data, std::size_t size);                                      \
    static const ::ZTools::Fuzz::Registration name##FuzzRegistration(#name, name##FuzzEntry);                    \
    static int name##FuzzEntry(const std::uint8_t* data, std::size_t size)
#endif
