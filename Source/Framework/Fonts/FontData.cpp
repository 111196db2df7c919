/*
 * Builds a font's layers and character map, either by running descriptor commands or from one
 * image strip with a metrics file. For a descriptor, BeginLoading prepares the context, then the
 * inherited parser passes each command to HandleCommand, which finds its row in the Commands table
 * and calls the handler. Handlers share the define table, charMap, the layer list and layerTable,
 * which finds layers by upper-case name. Commands act in reading order, so a layer must be created
 * before it is set up. Handlers report failures through Error, whose false result stops the
 * loading when they return it.
 */
#include "Framework/Fonts/FontData.h"

#include "Framework/Files/ImageLib.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Fonts/FontHost.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

namespace Kit {
namespace {

// The isList flag alone decides the downcast, so no run-time type check is needed. Null means the
// value is a list, which callers treat as a wrong parameter type.
const SingleDataElement* AsSingle(const DataElement& element) {
    return element.isList ? nullptr : static_cast<const SingleDataElement*>(&element);
}

// A single value's own text as an integer; defined names are not looked up.
bool SingleInt(const DataElement& element, int& value) {
    const SingleDataElement* single = AsSingle(element);
    return single && TryStringToInt(single->value, value);
}

// Reads the whitespace-separated fields of a metrics file the way "%d" and "%1s"
// read them.
class MetricsScanner {
public:
    explicit MetricsScanner(std::string text) : text(std::move(text)) {}

    // Reads an optional sign and decimal digits. Without a digit it returns false and leaves value
    // alone, so a lone "-" fails and the position stays on that sign.
    bool ReadInt(int& value) {
        SkipBlanks();
        size_t end = position;
        if (end < text.size() && (text[end] == '-' || text[end] == '+'))
            ++end;
        const size_t digits = end;
        long long result = 0;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            // Accumulation stops once the result reaches INT_MAX, while the remaining digits are
            // still consumed. For 99999999999 the result stops at 9999999999, which fits in long
            // long, and is then cut to 2147483647.
            if (result < INT_MAX)
                result = result * 10 + (text[end] - '0');
            ++end;
        }
        if (end == digits)
            return false;
        result = std::min<long long>(result, INT_MAX);
        // The position has not moved yet, so it still points at the sign if there was one. A
        // negative overflow therefore ends at -INT_MAX, not INT_MIN.
        value = static_cast<int>(text[position] == '-' ? -result : result);
        position = end;
        return true;
    }

    // Takes one byte after any blanks, so a blank can never be returned as a character. No
    // separator is needed before the number that follows: "A12" gives 'A' and then 12, and "15"
    // gives the character '1' and then 5.
    bool ReadChar(uint8_t& c) {
        SkipBlanks();
        if (position >= text.size())
            return false;
        c = static_cast<uint8_t>(text[position++]);
        return true;
    }

private:
    void SkipBlanks() {
        // The cast matters for bytes above 127, because std::isspace is undefined for negative
        // values other than EOF.
        while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
            ++position;
    }

    std::string text;
    size_t position = 0;
};

// A fraction of 255 truncated toward zero, held within the int range.
int FractionToChannel(double value) {
    // For example, 0.5 gives 127.5 and returns 127. The negated comparisons below also catch NaN,
    // which ends as INT_MIN; converting NaN or an out-of-range double to int would be undefined.
    const double scaled = value * 255.0;
    if (!(scaled > double(INT_MIN)))
        return INT_MIN;
    if (!(scaled < double(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(scaled);
}

} // namespace

// Each row holds a name, the exact element count and the handler. The count includes the command
// name itself, so "Define" with 3 takes two parameters. HandleCommand checks it first, which lets
// handlers index their parameters without looking at the size; a changed count must match the
// highest index its handler uses.
const FontData::CommandInfo FontData::Commands[] = {
    {"Define", 3, &FontData::CmdDefine},
    {"CreateHorzSpanRectList", 4, &FontData::CmdCreateHorzSpanRectList},
    {"SetDefaultPointSize", 2, &FontData::CmdSetDefaultPointSize},
    {"SetCharMap", 3, &FontData::CmdSetCharMap},
    {"CreateLayer", 2, &FontData::CmdCreateLayer},
    {"CreateLayerFrom", 3, &FontData::CmdCreateLayerFrom},
    {"LayerRequireTags", 3, &FontData::CmdLayerRequireTags},
    {"LayerExcludeTags", 3, &FontData::CmdLayerExcludeTags},
    {"LayerPointRange", 4, &FontData::CmdLayerPointRange},
    {"LayerSetPointSize", 3, &FontData::CmdLayerSetPointSize},
    {"LayerSetHeight", 3, &FontData::CmdLayerSetHeight},
    {"LayerSetImage", 3, &FontData::CmdLayerSetImage},
    {"LayerSetDrawMode", 3, &FontData::CmdLayerSetDrawMode},
    {"LayerSetColorMult", 3, &FontData::CmdLayerSetColorMult},
    {"LayerSetColorAdd", 3, &FontData::CmdLayerSetColorAdd},
    {"LayerSetAscent", 3, &FontData::CmdLayerSetAscent},
    {"LayerSetAscentPadding", 3, &FontData::CmdLayerSetAscentPadding},
    {"LayerSetLineSpacingOffset", 3, &FontData::CmdLayerSetLineSpacingOffset},
    {"LayerSetOffset", 3, &FontData::CmdLayerSetOffset},
    {"LayerSetCharWidths", 4, &FontData::CmdLayerSetCharWidths},
    {"LayerSetSpacing", 3, &FontData::CmdLayerSetSpacing},
    {"LayerSetImageMap", 4, &FontData::CmdLayerSetImageMap},
    {"LayerSetCharOffsets", 4, &FontData::CmdLayerSetCharOffsets},
    {"LayerSetKerningPairs", 4, &FontData::CmdLayerSetKerningPairs},
    {"LayerSetBaseOrder", 3, &FontData::CmdLayerSetBaseOrder},
    {"LayerSetCharOrders", 4, &FontData::CmdLayerSetCharOrders},
};

// Starts with every byte mapped to itself, so SetCharMap and the letter-case fallback in
// LoadFromImage need to store only the exceptions.
FontData::FontData() {
    for (int i = 0; i < 256; ++i)
        charMap[i] = static_cast<uint8_t>(i);
}

FontData::~FontData() = default;

// The result says only whether a load was attempted: false means the font was already loaded.
// Whether the descriptor was read without a failure is kept in loaded, so callers must look there
// for success.
bool FontData::Load(FontHost* appHost, const std::string& descriptorPath) {
    if (loaded)
        return false;
    BeginLoading(appHost, descriptorPath);
    loaded = LoadDescriptor(descriptorPath);
    return true;
}

// Works like Load, but the path is not opened: it serves only as the base for image paths and as
// the name in error messages.
bool FontData::LoadText(FontHost* appHost, const std::string& descriptorPath, const std::string& text) {
    if (loaded)
        return false;
    BeginLoading(appHost, descriptorPath);
    loaded = LoadDescriptorText(text);
    return true;
}

// Must run before the first command, since Error uses the host and header, and LayerSetImage
// resolves its file against sourcePath. Clearing currentCommand keeps an error raised before the
// first command from quoting one left by an earlier load. The host may be null; errors then open
// no popup.
void FontData::BeginLoading(FontHost* appHost, const std::string& descriptorPath) {
    host = appHost;
    sourcePath = descriptorPath;
    errorHeader = "Font Descriptor Error in " + descriptorPath + "\r\n";
    currentCommand.clear();
}

bool FontData::LoadFromImage(std::shared_ptr<Image> image, const std::string& metricsPath) {
    if (loaded || !image)
        return false;
    // The metrics file is a data file like any other: it may live in the archive.
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(metricsPath, bytes, FileKind::Data))
        return Error(metricsPath + ": the file cannot be read (missing or unreadable)");
    // The text begins with the space's width and the ascent, followed by pairs of a character and
    // its width. The space needs its own place at the front because ReadChar skips blanks.
    MetricsScanner scanner(std::string(bytes.begin(), bytes.end()));
    int spaceWidth = 0;
    int ascentValue = 0;
    if (!scanner.ReadInt(spaceWidth) || !scanner.ReadInt(ascentValue))
        return Error(metricsPath + ": it does not start with the space's width and the ascent");

    // The whole font is one layer with an empty name, and its glyphs all take the full height of
    // the image.
    FontLayer& layer = AddLayer("", nullptr);
    const int imageHeight = image->GetHeight();
    layer.image = std::move(image);
    layer.defaultHeight = imageHeight;
    layer.ascent = imageHeight;
    sourcePath = metricsPath;
    layer.charData[' '].width = spaceWidth;
    layer.ascent = ascentValue;

    // Glyphs lie side by side from the left edge, so each x is the sum of the widths before it.
    // With "4 10 A6 B7" the space is 4 wide, the ascent is 10, A covers x 0 to 5 and B starts at
    // 6. The loop tests for a negative width before computing INT_MAX - width, which could
    // otherwise overflow itself.
    int x = 0;
    uint8_t c = 0;
    int width = 0;
    // A width that is missing or negative, or would run the strip past the int
    // range, ends the reading like the end of the file does.
    while (scanner.ReadChar(c) && scanner.ReadInt(width) && width >= 0 && x <= INT_MAX - width) {
        // A character listed twice keeps its last rectangle and width, but both entries advance x.
        FontCharData& data = layer.charData[c];
        data.imageRect = Rect(x, 0, width, imageHeight);
        data.width = width;
        x += width;
    }
    // A letter with no width borrows the glyph of its other case. If only 'a' was listed,
    // charMap['A'] becomes 'a'; when both or neither have a width, the mapping stays as it was.
    for (int upper = 'A'; upper <= 'Z'; ++upper) {
        const int lower = upper - 'A' + 'a';
        if (layer.charData[upper].width == 0 && layer.charData[lower].width != 0)
            charMap[upper] = static_cast<uint8_t>(lower);
        else if (layer.charData[lower].width == 0 && layer.charData[upper].width != 0)
            charMap[lower] = static_cast<uint8_t>(upper);
    }
    loaded = true;
    return true;
}

// Adds a popup to the base's record of the message. The line number and command text are included
// only while a command is in hand, so file errors show just the header and message. The result is
// always false, which lets callers report and fail in one return statement.
bool FontData::Error(const std::string& message) {
    DescParser::Error(message);
    if (host) {
        std::string text = errorHeader + message;
        if (!currentCommand.empty())
            text += " on Line " + FormatString("%d:\r\n\r\n", currentLine) + currentCommand;
        host->Popup(text);
    }
    return false;
}

// Matches without regard to case and returns null for an unknown name. The pointer refers to the
// entry in the layer list, so it must not outlive this object.
const FontLayer* FontData::FindLayer(const std::string& name) const {
    auto found = layerTable.find(UpperCaseCopy(name));
    return found == layerTable.end() ? nullptr : found->second;
}

// The name is used as written, without a lookup in the define table. A list returns false without
// a report, leaving that to the caller, while an unknown name is reported here.
bool FontData::GetLayerByName(const DataElement& element, FontLayer*& layer) {
    const SingleDataElement* single = AsSingle(element);
    if (!single)
        return false;
    auto found = layerTable.find(UpperCaseCopy(single->value));
    if (found == layerTable.end())
        return Error("Undefined Layer");
    layer = found->second;
    return true;
}

// Accepts either a list of fractions or one packed integer. A list needs at least four numbers and
// any further ones are ignored: (1, 0.5, 0, 1) becomes 255, 127, 0, 255.
bool FontData::DataToColor(const DataElement& element, Color& color) {
    if (element.isList) {
        std::vector<double> values;
        if (!DataToDoubleVector(element, values) || values.size() < 4)
            return false;
        color = Color(FractionToChannel(values[0]), FractionToChannel(values[1]),
                      FractionToChannel(values[2]), FractionToChannel(values[3]));
        return true;
    }
    int packed = 0;
    if (!SingleInt(element, packed))
        return false;
    // The conversion to unsigned keeps the bit pattern, so -1 becomes 0xFFFFFFFF.
    color = Color(static_cast<uint32_t>(packed));
    return true;
}

// Compares names in upper case and checks the element count before calling the handler. A known
// name with the wrong count fails at once, without trying further rows.
bool FontData::HandleCommand(const ListDataElement& command) {
    const std::string name = DataElementToString(command[0]);
    for (const CommandInfo& info : Commands) {
        if (UpperCaseCopy(name) != UpperCaseCopy(info.name))
            continue;
        if (command.size() != info.count)
            return Error("Invalid Number of Parameters");
        return (this->*info.handler)(command);
    }
    return Error("Unknown Command");
}

bool FontData::TypeError() {
    return Error("Invalid Paramater Type");
}

// Appends a new or copied layer and registers it by upper-case name. The table holds the addresses
// of list elements, so the container must not move them when it grows. A name already taken is
// reported, but the table keeps the earlier layer and the new one still joins the list.
FontLayer& FontData::AddLayer(const std::string& name, const FontLayer* source) {
    // The conditional makes a temporary copy before push_back runs, so source may itself point
    // into layers.
    layers.push_back(source ? *source : FontLayer());
    FontLayer& layer = layers.back();
    layer.fontData = this;
    const std::string key = UpperCaseCopy(name);
    if (layerTable.count(key))
        Error("Layer Already Exists");
    else
        layerTable[key] = &layer;
    return layer;
}

// Element 1 names the layer in all commands that use this helper. TypeError runs only when the
// lookup fails, and its false becomes the result.
bool FontData::LayerParam(const ListDataElement& command, FontLayer*& layer) {
    return GetLayerByName(command[1], layer) || TypeError();
}

bool FontData::LayerIntParam(const ListDataElement& command, FontLayer*& layer, int& value) {
    if (!LayerParam(command, layer))
        return false;
    return SingleInt(command[2], value) || TypeError();
}

// Writes one code per text so that the positions still line up with the command's parallel list. A
// text that is not exactly one byte gets -1 and sets bad; bad is never cleared here, so one flag
// can serve several calls. The false result is kept for a value that is no list of strings.
bool FontData::CharList(const DataElement& element, std::vector<int>& codes, bool& bad) {
    std::vector<std::string> texts;
    codes.clear();
    if (!DataToStringVector(element, texts))
        return false;
    for (const std::string& text : texts) {
        if (text.size() == 1) {
            // Going through uint8_t keeps bytes above 127 positive where char is signed; otherwise
            // they would look like the -1 marker.
            codes.push_back(static_cast<uint8_t>(text[0]));
        } else {
            codes.push_back(-1);
            bad = true;
        }
    }
    return true;
}

// Applies a setter to each character and its value. Unusable characters are skipped and the error
// comes last, so the valid pairs are already stored: the texts A, BC, D with 5, 6, 7 set A to 5
// and D to 7, and then the command fails.
template <typename Apply> bool FontData::CharIntPairs(const ListDataElement& command, Apply set) {
    FontLayer* layer = nullptr;
    if (!LayerParam(command, layer))
        return false;
    std::vector<int> codes;
    std::vector<int> values;
    bool bad = false;
    if (!CharList(command[2], codes, bad) || !DataToIntVector(command[3], values))
        return TypeError();
    // Checked before the first write, so a mismatch leaves the layer as it was.
    if (codes.size() != values.size())
        return Error("List Size Mismatch");
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] >= 0)
            set(layer->charData[codes[i]], values[i]);
    return !bad || TypeError();
}

// --- Commands ----------------------------------------------------------------------

bool FontData::CmdDefine(const ListDataElement& command) {
    const SingleDataElement* name = AsSingle(command[1]);
    // A name that starts like a literal is refused, because such a word is taken as a value and
    // not looked up among the defines.
    if (!name || IsImmediate(name->value))
        return TypeError();
    const DataElement& value = command[2];
    if (value.isList) {
        // Names inside the list are resolved now, so redefining one of them later does not change
        // this list.
        auto list = std::make_unique<ListDataElement>();
        if (!DereferenceList(static_cast<const ListDataElement&>(value), *list))
            return false;
        return SetDefine(name->value, std::move(list));
    }
    // A single word that names a define takes a copy of its value; any other word is stored as it
    // stands, without an error.
    const DataElement* defined = GetDefine(static_cast<const SingleDataElement&>(value).value);
    return SetDefine(name->value, defined ? defined->Duplicate() : value.Duplicate());
}

// Cuts a row of rectangles from a start rectangle and a list of widths. The start (10, 0, 99, 16)
// with widths (5, 7) defines ((10, 0, 5, 16), (15, 0, 7, 16)). The third number must be present
// but is not used. The result has the shape that LayerSetImageMap expects for its rectangles.
bool FontData::CmdCreateHorzSpanRectList(const ListDataElement& command) {
    const SingleDataElement* name = AsSingle(command[1]);
    std::vector<int> rect;
    std::vector<int> widths;
    if (!name || !DataToIntVector(command[2], rect) || rect.size() != 4 ||
        !DataToIntVector(command[3], widths))
        return TypeError();
    auto list = std::make_unique<ListDataElement>();
    // Summed in long long, since the start and several widths together may exceed the int range.
    long long x = rect[0];
    for (int width : widths) {
        auto item = std::make_unique<ListDataElement>();
        for (long long number : {x, static_cast<long long>(rect[1]), static_cast<long long>(width),
                                 static_cast<long long>(rect[3])})
            item->Append(std::make_unique<SingleDataElement>(std::to_string(number)));
        list->Append(std::move(item));
        x += width;
    }
    return SetDefine(name->value, std::move(list));
}

bool FontData::CmdSetDefaultPointSize(const ListDataElement& command) {
    return SingleInt(command[1], defaultPointSize) || TypeError();
}

bool FontData::CmdSetCharMap(const ListDataElement& command) {
    std::vector<int> sources;
    std::vector<int> targets;
    // Both CharList calls share this flag. A pair is skipped when either side is unusable, the
    // other pairs are stored, and the command then fails.
    bool bad = false;
    if (!CharList(command[1], sources, bad) || !CharList(command[2], targets, bad))
        return TypeError();
    if (sources.size() != targets.size())
        return Error("List Size Mismatch");
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i] >= 0 && targets[i] >= 0)
            charMap[sources[i]] = static_cast<uint8_t>(targets[i]);
    return !bad || TypeError();
}

bool FontData::CmdCreateLayer(const ListDataElement& command) {
    const SingleDataElement* name = AsSingle(command[1]);
    if (!name)
        return TypeError();
    AddLayer(name->value, nullptr);
    return true;
}

bool FontData::CmdCreateLayerFrom(const ListDataElement& command) {
    const SingleDataElement* name = AsSingle(command[1]);
    FontLayer* source = nullptr;
    if (!name)
        return TypeError();
    if (!GetLayerByName(command[2], source))
        return TypeError();
    // The copy holds the source's settings at this moment; later commands on either layer leave
    // the other's own fields alone.
    AddLayer(name->value, source);
    return true;
}

bool FontData::TagsCommand(const ListDataElement& command, bool required) {
    FontLayer* layer = nullptr;
    if (!LayerParam(command, layer))
        return false;
    std::vector<std::string> tags;
    if (!DataToStringVector(command[2], tags))
        return TypeError();
    // Tags are added to those already present, so repeating the command extends the list. They are
    // stored in upper case, and code that compares them must use the same form.
    std::vector<std::string>& target = required ? layer->requiredTags : layer->excludedTags;
    for (const std::string& tag : tags)
        target.push_back(UpperCaseCopy(tag));
    return true;
}

bool FontData::CmdLayerRequireTags(const ListDataElement& command) {
    return TagsCommand(command, true);
}
bool FontData::CmdLayerExcludeTags(const ListDataElement& command) {
    return TagsCommand(command, false);
}

bool FontData::CmdLayerPointRange(const ListDataElement& command) {
    FontLayer* layer = nullptr;
    int minimum = 0;
    int maximum = 0;
    if (!LayerParam(command, layer))
        return false;
    // Both bounds are read into locals first, so a bad second number does not leave the layer with
    // only a new minimum.
    if (!SingleInt(command[2], minimum) || !SingleInt(command[3], maximum))
        return TypeError();
    layer->minPointSize = minimum;
    layer->maxPointSize = maximum;
    return true;
}

namespace {
// The commands that set one integer field of a layer.
template <int FontLayer::*Field> bool SetLayerInt(FontLayer& layer, int value) {
    layer.*Field = value;
    return true;
}
} // namespace

// Defines a whole handler for a command that stores one integer. For example, (CmdLayerSetHeight,
// height) reads the layer from element 1 and the number from element 2 and writes layer.height. A
// handler added this way also needs a row in Commands with a count of 3. Values are stored without
// a range check, so a field with limits needs a handler of its own, as the draw mode has.
#define KIT_LAYER_INT_COMMAND(Command, Field)                                                                \
    bool FontData::Command(const ListDataElement& command) {                                                 \
        FontLayer* layer = nullptr;                                                                          \
        int value = 0;                                                                                       \
        if (!LayerIntParam(command, layer, value))                                                           \
            return false;                                                                                    \
        return SetLayerInt<&FontLayer::Field>(*layer, value);                                                \
    }

KIT_LAYER_INT_COMMAND(CmdLayerSetPointSize, pointSize)
KIT_LAYER_INT_COMMAND(CmdLayerSetHeight, height)
KIT_LAYER_INT_COMMAND(CmdLayerSetAscent, ascent)
KIT_LAYER_INT_COMMAND(CmdLayerSetAscentPadding, ascentPadding)
KIT_LAYER_INT_COMMAND(CmdLayerSetLineSpacingOffset, lineSpacingOffset)
KIT_LAYER_INT_COMMAND(CmdLayerSetSpacing, spacing)
KIT_LAYER_INT_COMMAND(CmdLayerSetBaseOrder, baseOrder)
#undef KIT_LAYER_INT_COMMAND

bool FontData::CmdLayerSetImage(const ListDataElement& command) {
    FontLayer* layer = nullptr;
    if (!LayerParam(command, layer))
        return false;
    std::string fileName;
    if (!DataToString(command[2], fileName))
        return TypeError();
    // Image names are resolved against the descriptor's directory, so a descriptor can name images
    // that lie beside it.
    const std::string path = GetPathFrom(fileName, RemoveTrailingSlash(GetFileDir(sourcePath)));
    bool created = false;
    // Clears the stored reason first, so that a failure below does not quote one from an earlier
    // image.
    ImageLib::ClearReadFailure();
    std::shared_ptr<Image> image = (host ? host : GetDefaultFontHost())->GetSharedImage(path, created);
    if (!image) {
        const std::string& why = ImageLib::LastReadFailure();
        return Error(why.empty() ? std::string("Failed to Load Image") : "Failed to Load Image: " + why);
    }
    // An image that was already shared is not converted again. The cast gives null for other image
    // types, which are used as they come.
    if (created)
        if (auto* memoryImage = dynamic_cast<MemoryImage*>(image.get()))
            memoryImage->Palletize();
    layer->image = std::move(image);
    return true;
}

bool FontData::CmdLayerSetDrawMode(const ListDataElement& command) {
    FontLayer* layer = nullptr;
    int mode = 0;
    if (!LayerIntParam(command, layer, mode))
        return false;
    // Only 0 and 1 are accepted; any other number fails before the layer is changed.
    if (mode != 0 && mode != 1)
        return TypeError();
    layer->drawMode = mode;
    return true;
}

// Serves both colour commands; the flag picks which field receives the colour. The value is parsed
// into a local first, so a bad colour leaves the layer unchanged.
bool FontData::ColorCommand(const ListDataElement& command, bool multiply) {
    FontLayer* layer = nullptr;
    if (!LayerParam(command, layer))
        return false;
    Color color;
    if (!DataToColor(command[2], color))
        return TypeError();
    (multiply ? layer->colorMult : layer->colorAdd) = color;
    return true;
}

bool FontData::CmdLayerSetColorMult(const ListDataElement& command) {
    return ColorCommand(command, true);
}
bool FontData::CmdLayerSetColorAdd(const ListDataElement& command) {
    return ColorCommand(command, false);
}

bool FontData::CmdLayerSetOffset(const ListDataElement& command) {
    FontLayer* layer = nullptr;
    if (!LayerParam(command, layer))
        return false;
    std::vector<int> offset;
    if (!DataToIntVector(command[2], offset) || offset.size() != 2)
        return TypeError();
    layer->offsetX = offset[0];
    layer->offsetY = offset[1];
    return true;
}

bool FontData::CmdLayerSetCharWidths(const ListDataElement& command) {
    return CharIntPairs(command, [](FontCharData& data, int value) { data.width = value; });
}

bool FontData::CmdLayerSetCharOrders(const ListDataElement& command) {
    return CharIntPairs(command, [](FontCharData& data, int value) { data.order = value; });
}

bool FontData::CmdLayerSetImageMap(const ListDataElement& command) {
    FontLayer* layer = nullptr;
    if (!LayerParam(command, layer))
        return false;
    // The rectangles are checked against the image's size, so LayerSetImage, or a copy from a
    // layer with an image, has to come first.
    if (!layer->image)
        return Error("Layer image not set");
    std::vector<int> codes;
    bool bad = false;
    ListDataElement rects;
    if (!CharList(command[2], codes, bad) || !DataToList(command[3], rects))
        return TypeError();
    if (codes.size() != rects.size())
        return Error("List Size Mismatch");
    // The wider type keeps x plus width from overflowing in the check below. In an image 64 wide,
    // x 56 with width 8 just fits, while x 60 with width 8 reaches 68 and is refused.
    const long long imageWidth = layer->image->GetWidth();
    const long long imageHeight = layer->image->GetHeight();
    for (size_t i = 0; i < codes.size(); ++i) {
        std::vector<int> r;
        // A malformed rectangle is skipped and reported at the end, whereas one outside the image
        // ends the command at once. Rectangles stored before that point remain, and defaultHeight
        // is not updated.
        if (!DataToIntVector(rects[i], r) || r.size() != 4) {
            bad = true;
            continue;
        }
        // Negative sizes are refused too: later steps lay glyphs side by side by width.
        if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || r[0] + (long long)r[2] > imageWidth ||
            r[1] + (long long)r[3] > imageHeight)
            return Error("Image rectangle out of bounds");
        if (codes[i] >= 0)
            layer->charData[codes[i]].imageRect = Rect(r[0], r[1], r[2], r[3]);
    }
    // Covers every character of the layer, including those mapped by earlier commands. A glyph 12
    // high with offset 3 counts as 15 and beats one 14 high with offset 0. LayerSetCharOffsets
    // does not repeat this, so offsets set afterwards have no effect on defaultHeight.
    long long tallest = 0;
    for (const FontCharData& data : layer->charData)
        tallest = std::max(tallest, (long long)data.imageRect.height + data.offsetY);
    layer->defaultHeight = static_cast<int>(std::min<long long>(tallest, INT_MAX));
    return !bad || TypeError();
}

bool FontData::CmdLayerSetCharOffsets(const ListDataElement& command) {
    FontLayer* layer = nullptr;
    if (!LayerParam(command, layer))
        return false;
    std::vector<int> codes;
    bool bad = false;
    ListDataElement offsets;
    if (!CharList(command[2], codes, bad) || !DataToList(command[3], offsets))
        return TypeError();
    if (codes.size() != offsets.size())
        return Error("List Size Mismatch");
    for (size_t i = 0; i < codes.size(); ++i) {
        std::vector<int> offset;
        // Each entry must be exactly an x and a y offset. A bad entry is skipped, the rest are
        // stored, and the command fails at the end.
        if (!DataToIntVector(offsets[i], offset) || offset.size() != 2) {
            bad = true;
            continue;
        }
        if (codes[i] >= 0) {
            layer->charData[codes[i]].offsetX = offset[0];
            layer->charData[codes[i]].offsetY = offset[1];
        }
    }
    return !bad || TypeError();
}

bool FontData::CmdLayerSetKerningPairs(const ListDataElement& command) {
    FontLayer* layer = nullptr;
    if (!LayerParam(command, layer))
        return false;
    std::vector<std::string> pairs;
    std::vector<int> values;
    if (!DataToStringVector(command[2], pairs) || !DataToIntVector(command[3], values))
        return TypeError();
    if (pairs.size() != values.size())
        return Error("List Size Mismatch");
    bool bad = false;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // A pair is exactly two bytes, so a character encoded in more than one byte does not fit.
        if (pairs[i].size() != 2) {
            bad = true;
            continue;
        }
        const uint8_t first = static_cast<uint8_t>(pairs[i][0]);
        const uint8_t second = static_cast<uint8_t>(pairs[i][1]);
        // Kerning is kept with the first character and indexed by the second: "AV" with -2 sets
        // the entry for 'V' under 'A'. The reverse order "VA" is a separate entry. Values need to
        // lie within -128 to 127 to survive the cast.
        layer->charData[first].kerning[second] = static_cast<int8_t>(values[i]);
    }
    return !bad || TypeError();
}

} // namespace Kit
