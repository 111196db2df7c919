#pragma once
#include <memory>
#include <string>

namespace Kit {

class Image;

// What fonts need from the application: layer images shared with the rest of the
// program, and a way to tell the user that a descriptor is broken. The default
// host reads images through the archive layer into a process-wide table and
// writes messages to the debug output.
class FontHost {
public:
    virtual ~FontHost() = default;

    // The image of a file (the usual image extensions are tried when the name has
    // none), shared with every other user of the same file; null when it cannot be
    // read. created tells whether this call read the file.
    virtual std::shared_ptr<Image> GetSharedImage(const std::string& fileName, bool& created);
    // Shows an error message to the user.
    virtual void Popup(const std::string& text);
};

// The host used when none is given. Never null.
FontHost* GetDefaultFontHost();

// A MemoryImage holding the pixels of an image file read through the archive
// layer; null when the file cannot be read.
std::shared_ptr<Image> ReadImageFile(const std::string& fileName);

} // namespace Kit
