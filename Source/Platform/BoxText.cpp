#include "Platform/BoxText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Platform {
namespace {

// The character starting at text[at] ends before the returned index (a UTF-8
// sequence is never split).
size_t NextCharacter(const std::string& text, size_t at) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

bool OneOf(const char* set, unsigned char c) {
    return c != 0 && std::strchr(set, c) != nullptr;
}

// The widest the character starting with this byte is, in pixels, in a
// proportional desktop font of 16 to 17 pixels (12 points at 96 or 100 dots an
// inch) and in the fixed fonts of a bare X server: characters of a kind share the
// widest of them.
int CharacterWidth(unsigned char first) {
    if (first >= 0x80)
        return 17; // anything beyond ASCII, a full-width character among them
    if (first == '\t')
        return 24;
    if (first == ' ' || OneOf("ijlI.,:;'|`", first))
        return 6;
    if (OneOf("frt()[]{}/\\-\"*!", first))
        return 8;
    if (OneOf("mwMW@%&", first))
        return 17;
    if ((first >= 'A' && first <= 'Z') || OneOf("#+=<>~^", first))
        return 14;
    return 11;
}

bool StartsPath(const std::string& word) {
    const size_t start = word.find_first_not_of(" \t([{<\"'");
    if (start == std::string::npos)
        return false;
    return word[start] == '/' || word.compare(start, 2, "~/") == 0;
}

// Whether a path goes on past the end of this word into the next one (which must
// hold a '/' too): not after the punctuation that ends a path in a sentence.
bool PathGoesOn(const std::string& word) {
    return !word.empty() && !OneOf(":;,.)]}>\"'", static_cast<unsigned char>(word.back()));
}

// One paragraph's words, each with the spaces before it.
struct Word {
    std::string spaces;
    std::string text;
};

std::vector<Word> WordsOf(const std::string& paragraph) {
    std::vector<Word> words;
    size_t at = 0;
    while (at < paragraph.size()) {
        const size_t start = paragraph.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        const size_t end = std::min(paragraph.find_first_of(" \t", start), paragraph.size());
        words.push_back({paragraph.substr(at, start - at), paragraph.substr(start, end - start)});
        at = end;
    }
    // Spaces that start the paragraph indent it: they stay with its first word.
    if (!words.empty()) {
        words[0].text = words[0].spaces + words[0].text;
        words[0].spaces.clear();
    }
    return words;
}

class Wrapper {
public:
    std::vector<std::string> lines;

    void Paragraph(const std::string& paragraph) {
        const std::vector<Word> words = WordsOf(paragraph);
        if (words.empty()) {
            lines.push_back("");
            return;
        }
        for (size_t i = 0; i < words.size(); ++i) {
            Word unit = words[i];
            const bool path = StartsPath(unit.text);
            // A path with spaces in it: the words after it that go on with a '/'.
            while (path && PathGoesOn(unit.text) && i + 1 < words.size() &&
                   words[i + 1].text.find('/') != std::string::npos) {
                unit.text += words[i + 1].spaces + words[i + 1].text;
                ++i;
            }
            const bool ownLine = path && BoxTextWidth(unit.text) > BoxLineWidth / 3;
            if (ownLine || breakBefore)
                EndLine();
            Place(unit);
            breakBefore = ownLine;
        }
        EndLine();
        breakBefore = false;
    }

private:
    std::string line;
    int width = 0;
    bool breakBefore = false;

    void EndLine() {
        if (line.empty())
            return;
        lines.push_back(line);
        line.clear();
        width = 0;
    }

    void Place(const Word& word) {
        const int wordWidth = BoxTextWidth(word.text);
        if (!line.empty()) {
            const int spacesWidth = BoxTextWidth(word.spaces);
            if (width + spacesWidth + wordWidth <= BoxLineWidth) {
                line += word.spaces + word.text;
                width += spacesWidth + wordWidth;
                return;
            }
            EndLine();
        }
        if (wordWidth <= BoxLineWidth) {
            line = word.text;
            width = wordWidth;
            return;
        }
        BreakLongWord(word.text);
    }

    // A word wider than a line: as much as fits on each line, ending after its
    // last '/' where there is one. The last piece stays open for what follows.
    void BreakLongWord(const std::string& word) {
        size_t start = 0;
        while (start < word.size()) {
            int used = 0;
            size_t at = start;
            size_t afterSlash = 0;
            while (at < word.size()) {
                const size_t next = NextCharacter(word, at);
                const int w = CharacterWidth(static_cast<unsigned char>(word[at]));
                if (used + w > BoxLineWidth && at > start)
                    break;
                used += w;
                if (word[at] == '/')
                    afterSlash = next;
                at = next;
            }
            if (at >= word.size()) {
                line = word.substr(start);
                width = BoxTextWidth(line);
                return;
            }
            const size_t cut = afterSlash > start ? afterSlash : at;
            lines.push_back(word.substr(start, cut - start));
            start = cut;
        }
    }
};

} // namespace

int BoxTextWidth(const std::string& utf8) {
    int width = 0;
    for (size_t at = 0; at < utf8.size(); at = NextCharacter(utf8, at))
        width += CharacterWidth(static_cast<unsigned char>(utf8[at]));
    return width;
}

std::string WrapBoxText(const std::string& text) {
    Wrapper wrapper;
    size_t start = 0;
    for (;;) {
        size_t end = text.find_first_of("\r\n", start);
        wrapper.Paragraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    std::string wrapped;
    for (size_t i = 0; i < wrapper.lines.size(); ++i)
        wrapped += (i ? "\n" : "") + wrapper.lines[i];
    return wrapped;
}

int BoxTextLines(const std::string& text) {
    const std::string wrapped = WrapBoxText(text);
    int lines = 1;
    for (char c : wrapped)
        lines += c == '\n';
    return lines;
}

} // namespace Platform
