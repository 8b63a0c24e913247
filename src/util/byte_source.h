#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>

namespace tessix {

// Where a line reader takes its bytes from: a file it opened itself or a stream handed to it.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes; fewer only at the end of the data. Throws Error when the read fails.
    virtual size_t read(char* into, size_t n) = 0;
    // True when no byte remains. May answer false at the very end when the source cannot tell in advance;
    // the next read then returns 0.
    virtual bool atEnd() const = 0;
};

// Opens a file for reading. Throws Error "Cannot open file "<name>". <reason>" when it cannot be opened.
std::unique_ptr<ByteSource> openFileSource(const std::string& fileName);

// Takes ownership of an already opened stream.
std::unique_ptr<ByteSource> streamSource(std::unique_ptr<std::istream> stream);

} // namespace tessix
