#pragma once
#include <string>

class TiXmlDocument;

namespace Kit {

// Loads a TinyXML document from a file read through the archive layer (archive
// entry first, then the disk). False when the file is missing, empty or does not
// parse (the document's own error fields tell why for a parse error).
bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName);

// Parses XML text (up to its first NUL) into the document; false when it does not
// parse. Every TinyXML parse of ours goes through here: the library reads up to
// three bytes past the end of the text when it ends inside a multi-byte sequence,
// so the text is handed over followed by several NULs.
bool ParseXmlText(TiXmlDocument& document, std::string text);

} // namespace Kit
