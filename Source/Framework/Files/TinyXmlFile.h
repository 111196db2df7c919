#pragma once
#include <string>

class TiXmlDocument;

namespace Kit {

// Loads a TinyXML document from a file read through the archive layer (archive
// entry first, then the disk). False when the file is missing, empty or does not
// parse (the document's own error fields tell why for a parse error).
bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName);

} // namespace Kit
