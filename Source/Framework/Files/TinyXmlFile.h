#pragma once
#include <cstddef>
#include <string>

class TiXmlDocument;

namespace Kit {

// The deepest nesting of elements a document may have. The parser descends one
// call per level, so a deeper text (only a damaged or hostile one: the program's
// files stay below ten levels) would exhaust the stack; it is refused instead.
constexpr size_t kMaxXmlDepth = 64;

// The most attributes one element may have. TinyXML checks each new attribute
// against all the element's earlier ones, so n attributes on one element cost n^2/2
// comparisons (80,000 took 20 s); with the bound a document's work is linear in
// its size. The program's own files have a dozen at most.
constexpr size_t kMaxXmlAttributes = 256;

// Loads a TinyXML document from a file read through the archive layer (archive
// entry first, then the disk). False when the file is missing, empty or does not
// parse (the document's own error fields tell why for a parse error).
bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName);

// Parses XML text (up to its first NUL) into the document; false when it does not
// parse, nests deeper than kMaxXmlDepth or has an element of more than
// kMaxXmlAttributes attributes (refused with a debug-output line naming the
// document's value, the file name when there is one, and what is beyond the limit). Every TinyXML parse of
// ours goes through here: the library reads up to three bytes past the end of the
// text when it ends inside a multi-byte sequence, so the text is handed over
// followed by several NULs.
bool ParseXmlText(TiXmlDocument& document, std::string text);

// What went wrong with a document LoadXmlDocument refused, for a message naming the
// file: "<path>: cannot be read (missing, empty or unreadable)", where the parse
// stopped ("<path>, line L, column C: <parser's description>"), or what is beyond
// the limits ("<path>: the element <a> of line 3 has more than 256 attributes; the
// file is refused", as ParseXmlText told it on the same thread).
std::string XmlLoadProblem(const TiXmlDocument& document, const std::string& path);

// What a linear scan of the text finds beyond the limits: "the element <a> of line
// 70 nests deeper than 64 levels", "the element <a> of line 3 has more than 256
// attributes"; empty
// when nothing is. The scan errs on the large side: a tag the parser would not take
// still counts, and so does every '=' outside quotes in a start tag.
std::string XmlBeyondLimits(const std::string& text, size_t depthLimit = kMaxXmlDepth,
                            size_t attributeLimit = kMaxXmlAttributes);
// True when the elements of the text nest deeper than `limit`.
bool XmlNestsDeeperThan(const std::string& text, size_t limit);

} // namespace Kit
