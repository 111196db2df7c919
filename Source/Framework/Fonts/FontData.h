#pragma once
#include "Framework/Fonts/DescParser.h"
#include "Framework/Graphics/Color.h"
#include "Framework/Util/Rect.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class FontData;
class FontHost;
class Image;

// What a layer knows about one character code.
struct FontCharData {
    Rect imageRect;  // the glyph in the layer image
    int offsetX = 0; // added to the glyph's drawing position
    int offsetY = 0;
    std::array<int8_t, 256> kerning{}; // extra advance before each following character
    int width = 0;                     // advance
    int order = 0;                     // drawing-order adjustment
};

// One layer of a bitmap font: an image of glyphs with per-character rectangles,
// offsets, widths, kerning and drawing order, the layer's own metrics and colours,
// and the point sizes and tags under which it applies. Copying shares the image.
struct FontLayer {
    FontData* fontData = nullptr;
    std::vector<std::string> requiredTags; // upper case; all must be on the font
    std::vector<std::string> excludedTags; // upper case; none may be on the font
    std::array<FontCharData, 256> charData;
    Color colorMult{255, 255, 255, 255};
    Color colorAdd{0, 0, 0, 0};
    std::shared_ptr<Image> image;
    int drawMode = -1; // -1 keeps the drawing context's mode, 0 normal, 1 additive
    int offsetX = 0;
    int offsetY = 0;
    int spacing = 0; // extra advance between two characters
    int minPointSize = -1;
    int maxPointSize = -1; // -1: no maximum
    int pointSize = 0;     // design size; 0: not scaled by point size
    int ascent = 0;
    int ascentPadding = 0;
    int height = 0;
    int defaultHeight = 0; // from the image map: largest rectangle height + offset y
    int lineSpacingOffset = 0;
    int baseOrder = 0; // added to every character order of the layer
};

// The layers of a bitmap font, read from a font descriptor (a file in the
// descriptor language) or from one image strip with a metrics file. Shared by the
// image fonts made from it.
class FontData : public DescParser {
public:
    FontData();
    ~FontData() override;

    // Reads a descriptor through the archive layer. False only when already
    // loaded; whether the descriptor was good is IsLoaded(). Errors go to the
    // host's Popup (none without a host); images come from the host, or from the
    // default host when there is none.
    bool Load(FontHost* host, const std::string& descriptorPath);
    // The same for descriptor text already in memory; image names are resolved
    // against the folder of descriptorPath.
    bool LoadText(FontHost* host, const std::string& descriptorPath, const std::string& text);
    // One layer from an image strip and a metrics file read through the archive
    // layer: the space's width and the ascent, then pairs of a character and its
    // width, the glyphs lying side by side in the strip. False when already
    // loaded or when the metrics file cannot be read.
    bool LoadFromImage(std::shared_ptr<Image> image, const std::string& metricsPath);

    bool Error(const std::string& message) override;

    bool IsLoaded() const { return loaded; }
    int GetDefaultPointSize() const { return defaultPointSize; }
    uint8_t MapChar(uint8_t c) const { return charMap[c]; }
    const std::array<uint8_t, 256>& GetCharMap() const { return charMap; }
    const std::list<FontLayer>& GetLayers() const { return layers; }
    // The layer entered under a name (any letter case), or null.
    const FontLayer* FindLayer(const std::string& name) const;
    const std::string& GetSourcePath() const { return sourcePath; }

    // A layer by the name in an element (taken as written); false for a list or
    // (with "Undefined Layer") an unknown name.
    bool GetLayerByName(const DataElement& element, FontLayer*& layer);
    // A colour from a list of four fractions or a packed 0xAARRGGBB number.
    bool DataToColor(const DataElement& element, Color& color);

protected:
    bool HandleCommand(const ListDataElement& command) override;

private:
    using Handler = bool (FontData::*)(const ListDataElement&);
    struct CommandInfo {
        const char* name;
        size_t count; // parameters including the name
        Handler handler;
    };
    static const CommandInfo Commands[];

    void BeginLoading(FontHost* appHost, const std::string& descriptorPath);
    bool TypeError();
    FontLayer& AddLayer(const std::string& name, const FontLayer* source);
    // The layer in element 1, raising both errors when it is unknown.
    bool LayerParam(const ListDataElement& command, FontLayer*& layer);
    // The layer and one integer: for the commands that set one field.
    bool LayerIntParam(const ListDataElement& command, FontLayer*& layer, int& value);
    // The characters of a list of one-character strings (false and empty for a
    // list that does not convert); bad marks items of another length.
    bool CharList(const DataElement& element, std::vector<int>& codes, bool& bad);

    bool CmdDefine(const ListDataElement& command);
    bool CmdCreateHorzSpanRectList(const ListDataElement& command);
    bool CmdSetDefaultPointSize(const ListDataElement& command);
    bool CmdSetCharMap(const ListDataElement& command);
    bool CmdCreateLayer(const ListDataElement& command);
    bool CmdCreateLayerFrom(const ListDataElement& command);
    bool CmdLayerRequireTags(const ListDataElement& command);
    bool CmdLayerExcludeTags(const ListDataElement& command);
    bool CmdLayerPointRange(const ListDataElement& command);
    bool CmdLayerSetPointSize(const ListDataElement& command);
    bool CmdLayerSetHeight(const ListDataElement& command);
    bool CmdLayerSetImage(const ListDataElement& command);
    bool CmdLayerSetDrawMode(const ListDataElement& command);
    bool CmdLayerSetColorMult(const ListDataElement& command);
    bool CmdLayerSetColorAdd(const ListDataElement& command);
    bool CmdLayerSetAscent(const ListDataElement& command);
    bool CmdLayerSetAscentPadding(const ListDataElement& command);
    bool CmdLayerSetLineSpacingOffset(const ListDataElement& command);
    bool CmdLayerSetOffset(const ListDataElement& command);
    bool CmdLayerSetCharWidths(const ListDataElement& command);
    bool CmdLayerSetSpacing(const ListDataElement& command);
    bool CmdLayerSetImageMap(const ListDataElement& command);
    bool CmdLayerSetCharOffsets(const ListDataElement& command);
    bool CmdLayerSetKerningPairs(const ListDataElement& command);
    bool CmdLayerSetBaseOrder(const ListDataElement& command);
    bool CmdLayerSetCharOrders(const ListDataElement& command);
    bool TagsCommand(const ListDataElement& command, bool required);
    bool ColorCommand(const ListDataElement& command, bool multiply);
    // Characters in element 2 paired with integers in element 3, applied by set.
    template <typename Apply> bool CharIntPairs(const ListDataElement& command, Apply set);

    bool loaded = false;
    FontHost* host = nullptr;
    int defaultPointSize = 0;
    std::array<uint8_t, 256> charMap;
    std::list<FontLayer> layers;                  // creation order
    std::map<std::string, FontLayer*> layerTable; // upper-case name -> layer
    std::string sourcePath;
    std::string errorHeader;
};

} // namespace Kit
