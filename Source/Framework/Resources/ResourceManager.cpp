/*
 * Reads resource manifests into image, sound and font records and keeps them by id and by group
 * for the loading code. ParseFile finds the ResourceManifest root, DoParseResources takes its
 * sections, and ParseResources hands each element to the parser of its kind; the three resource
 * kinds share ParseCommonResource. The maps own the records while the group lists hold plain
 * pointers, so a record must leave the lists before its map. Failures meet in Fail, which keeps
 * the first until ClearError. Display copies of large pictures are queued by PrepareNativeCopy and
 * taken over by AdoptPreparedCopies.
 */
#include "Framework/Resources/ResourceManager.h"

#include "Framework/Files/XMLParser.h"
#include "Framework/Graphics/ImageHost.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/VisibleSpans.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace Kit {

namespace {

// Bounds that keep a cel animation's tables and its total time in range whatever
// a manifest says: a grid of at most 4096 cels a side, at most 4096 listed delays
// or frames, and delays of at most 100000 each.
constexpr int kMaxCels = 4096;
constexpr int kMaxListedFrames = 4096;
constexpr long kMaxDelay = 100000;

bool HasAttribute(const XMLParserElement& element, const wchar_t* name) {
    return element.attributes.count(name) != 0;
}

// The narrow value of an attribute, or empty when absent.
std::string Attribute(const XMLParserElement& element, const wchar_t* name) {
    auto found = element.attributes.find(name);
    return found == element.attributes.end() ? std::string() : NarrowString(found->second);
}

// The leading integer of a text, as "%d" reads it; fallback when there is none.
// Values beyond the int range are held at its ends.
int LeadingInt(const std::string& text, int fallback) {
    const char* start = text.c_str();
    char* end = nullptr;
    long value = std::strtol(start, &end, 10);
    if (end == start)
        return fallback;
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Fixes the type to long, so int values and long bounds such as kMaxDelay can be mixed; std::clamp
// wants one type for all three.
long Clamp(long value, long low, long high) {
    return std::clamp(value, low, high);
}

// "%lf": the leading real number, fallback when there is none.
double LeadingDouble(const std::string& text, double fallback) {
    const char* start = text.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    return end == start ? fallback : value;
}

// "%x": leading blanks, an optional "0x", hexadecimal digits; fallback when there
// are none.
uint32_t LeadingHex(const std::string& text, uint32_t fallback) {
    const char* start = text.c_str();
    char* end = nullptr;
    unsigned long value = std::strtoul(start, &end, 16);
    return end == start ? fallback : static_cast<uint32_t>(value);
}

// Comma-separated integers, each piece read as a leading integer (an empty or
// non-numeric piece gives 0); at most kMaxListedFrames pieces are kept.
std::vector<int> IntList(const std::string& text) {
    std::vector<int> values;
    size_t start = 0;
    while (values.size() < static_cast<size_t>(kMaxListedFrames)) {
        size_t comma = text.find(',', start);
        // Without a further comma the length is huge and substr stops at the end of the text.
        // "3,,x,7" gives 3, 0, 0, 7, and "5," gives 5, 0.
        values.push_back(LeadingInt(text.substr(start, comma - start), 0));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return values;
}

// Lets ParseSetDefaults add its own '/' without doubling one that the manifest already wrote.
std::string WithoutOneTrailingSeparator(const std::string& text) {
    if (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        return text.substr(0, text.size() - 1);
    return text;
}

// The file name of a path without folder and without its last extension.
std::string BareFileName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Just the last extension goes: "images/logo.big.png" gives "logo.big". The folder is cut
    // first, so a dot in a folder name does no harm.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

// A manifest path converted to a record path: separators made single '/', one
// trailing separator removed, letters lower-cased. Data paths are lower-cased
// because manifests name files without regard to case (the file layer finds them
// whatever their case); an absolute folder in front of the data, whether it comes
// from the default path or from the path itself, names a real place and keeps its
// letters as given.
std::string ConvertPath(const std::string& folder, const std::string& path) {
    // The folder "/Games/Data/" with the path "Images/Logo" keeps the capitals of the folder and
    // lowers those of the path.
    if (IsAbsolute(folder))
        return NormalizeSeparators(folder + LowerCaseCopy(path));
    if (folder.empty() && IsAbsolute(path))
        return NormalizeSeparators(path);
    return NormalizeImagePath(folder + path, false);
}

bool NoCaseEqual(const std::string& a, const std::string& b) {
    return LowerCaseCopy(a) == LowerCaseCopy(b);
}

// A record's path as the manifest's conversion gave it (a system font's record
// keeps the face name only).
std::string ManifestPath(const ResourceManager::BaseRes& record) {
    // ParseFontResource strips "!sys:" from the stored path. It is put back here so that a system
    // font read a second time compares equal to its first definition instead of counting as a
    // duplicate.
    if (record.type == ResourceManager::ResType_Font &&
        static_cast<const ResourceManager::FontRes&>(record).sysFont)
        return "!sys:" + record.path;
    return record.path;
}

int AnimationType(const std::string& value) {
    std::string lower = LowerCaseCopy(value);
    if (lower == "none")
        return CelAnimation::None;
    if (lower == "once")
        return CelAnimation::Once;
    if (lower == "loop")
        return CelAnimation::Loop;
    if (lower == "pingpong")
        return CelAnimation::PingPong;
    // No animation type is negative as far as ParseImageOptions is concerned, which reports this
    // value as an error.
    return -1;
}

} // namespace

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter: std::tolower is undefined for negative values, which a plain char can
        // hold for letters beyond ASCII.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

namespace {

// Shared by all managers, and atomic because lookups on several threads may raise it.
std::atomic<int> lockTakenUnderDisplayLock{0};

} // namespace

ResourceManager::ResourceManager(SharedImageStore* images)
    : images(images ? images : &GetDefaultSharedImageStore()) {
    lock.SetEnterCheck(&ResourceManager::CheckLockOrder, this);
}

// Runs as the enter check of the manager's lock, set in the constructor. Taking this lock while
// holding the image store's lock can deadlock with a loading thread that holds them in the
// opposite order. Such entries are counted and let through, and the debug text is written for the
// first one alone.
void ResourceManager::CheckLockOrder(void* manager) {
    if (!static_cast<ResourceManager*>(manager)->images->GetLock().HeldByThisThread())
        return;
    if (lockTakenUnderDisplayLock++ == 0)
        WriteDebugOutput("Resources: a lookup under the display's lock (while a frame is drawn): a loading "
                         "thread takes the two locks the other way round\n");
}

int ResourceManager::LockTakenUnderDisplayLock() {
    return lockTakenUnderDisplayLock;
}

// Each record is released explicitly, because a sound is unloaded from the music interface in
// DeleteResource.
ResourceManager::~ResourceManager() {
    for (ResMap* map : {&imageMap, &soundMap, &fontMap})
        for (auto& entry : *map)
            entry.second->DeleteResource();
}

// --- Copies in the display's format --------------------------------------------------

struct ResourceManager::PreparedCopy {
    // Keeps the picture alive while its copy waits in the queue, even if the record is released
    // meanwhile.
    SharedImageRef image;
    MemoryImage::PreparedNativeCopy copy;
    // Where its rows show, as its first blits would find it (a scan of a big
    // picture's every pixel, too long for a frame).
    std::unique_ptr<VisibleSpans> spans;
};

void ResourceManager::PrepareNativeCopy(const SharedImageRef& image) {
    // Held by the shared images, the record and the caller only, the picture is
    // this thread's alone: no other thread draws it or changes its pixels yet.
    constexpr long HeldByTheLoadOnly = 3;
    // A picture that someone else holds, that has native data already, or that is below the size
    // limit gets no copy here.
    if (image.use_count() > HeldByTheLoadOnly || image->HasNativeData() ||
        image->HeldBytes() < MemoryImage::LargeNativeCopyBytes)
        return;
    ImageHost* host = image->GetHost();
    if (host->Is3DMode())
        return; // drawn from its textures
    auto prepared = std::make_unique<PreparedCopy>();
    prepared->copy = image->PrepareNativeCopy(host->GetDisplay());
    if (!prepared->copy.words)
        return;
    // A copy made from a palette goes into the queue without spans.
    if (!prepared->copy.fromPalette)
        prepared->spans = BuildVisibleSpans(image->width, image->height, prepared->copy.words.get());
    prepared->image = image;
    // The lock covers just the queue; the slow conversion and scan above run without it.
    CriticalSectionLock hold(preparedLock);
    preparedCopies.push_back(std::move(prepared));
}

void ResourceManager::AdoptPreparedCopies() {
    std::vector<std::unique_ptr<PreparedCopy>> taken;
    {
        // The queue is emptied by a swap, so the lock is released before any copy is adopted and a
        // loading thread can add more in the meantime.
        CriticalSectionLock hold(preparedLock);
        taken.swap(preparedCopies);
    }
    // The spans describe the prepared pixels, so they are kept only if the image accepts the copy.
    for (const auto& prepared : taken)
        if (prepared->image->AdoptNativeCopy(std::move(prepared->copy)))
            KeepVisibleSpans(*prepared->image, std::move(prepared->spans));
}

// --- Errors ------------------------------------------------------------------------

bool ResourceManager::Fail(const std::string& message) {
    // The first error stands, as later ones are often its consequences. False is the result in
    // both cases, so callers can write "return Fail(...)".
    if (hadError)
        return false;
    hadError = true;
    error = message;
    if (parser) {
        if (parser->GetLineNumber() > 0)
            error += " on Line " + std::to_string(parser->GetLineNumber());
        if (!parser->GetFileName().empty())
            error += " in File '" + parser->GetFileName() + "'";
    }
    return false;
}

void ResourceManager::ClearError() {
    error.clear();
    hadError = false;
}

// --- Manifest files ----------------------------------------------------------------

bool ResourceManager::ParseResourcesFile(const std::string& fileName) {
    return ParseFile(fileName, nullptr, 0);
}

bool ResourceManager::ParseResourcesBuffer(const void* bytes, size_t size, const std::string& fileName) {
    static const char empty = 0;
    // ParseFile takes null bytes as the order to open a file by name. A null buffer is therefore
    // passed on as a valid pointer with size 0, which keeps it an empty buffer.
    return ParseFile(fileName, bytes ? bytes : &empty, bytes ? size : 0);
}

bool ResourceManager::ReparseResourcesFile(const std::string& fileName) {
    // The caller's setting is put back afterwards, so redefinition is allowed for this one
    // manifest and not for later ones.
    bool saved = allowRedefinition;
    allowRedefinition = true;
    bool result = ParseResourcesFile(fileName);
    allowRedefinition = saved;
    return result;
}

bool ResourceManager::ParseFile(const std::string& fileName, const void* bytes, size_t size) {
    ClearError();
    lastParsedGroup.clear();
    parser = std::make_unique<XMLParser>();
    bool opened = bytes ? parser->OpenBuffer(bytes, size, fileName) : parser->OpenFile(fileName);
    if (!opened)
        Fail("Resource file not found: " + fileName);

    bool rootFound = false;
    XMLParserElement element;
    // Whatever comes before the first start tag is skipped, and that tag alone decides whether the
    // root is right.
    while (!parser->HasFailed()) {
        if (!parser->NextElement(&element)) {
            if (parser->HasFailed())
                Fail(NarrowString(parser->GetErrorText()));
            break;
        }
        if (element.type == XMLParserElement::TYPE_START) {
            rootFound = element.value == L"ResourceManifest";
            break;
        }
    }
    // After a failed open or a parser error this message is dropped, because Fail keeps the
    // earlier one. DoParseResources is called in any case: it releases the parser and returns
    // false once hadError is set.
    if (!rootFound)
        Fail("Expecting ResourceManifest tag");
    return DoParseResources();
}

bool ResourceManager::DoParseResources() {
    if (parser && !parser->HasFailed()) {
        XMLParserElement element;
        while (parser->NextElement(&element)) {
            if (element.type == XMLParserElement::TYPE_START) {
                if (element.value != L"Resources") {
                    Fail("Invalid Section '" + NarrowString(element.value) + "'");
                    break;
                }
                currentGroup = Attribute(element, L"id");
                lastParsedGroup = currentGroup;
                // Creates the group on first sight. A second section with the same id adds to the
                // same list.
                currentList = &groups[currentGroup];
                if (currentGroup.empty()) {
                    Fail("No id specified.");
                    break;
                }
                // A false result needs no message here: either Fail was called already, or the
                // parser failed and is reported after the loop.
                if (!ParseResources())
                    break;
            } else if (element.type == XMLParserElement::TYPE_TEXT) {
                Fail("Element Not Expected '" + NarrowString(element.value) + "'");
                break;
            }
        }
    }
    // NextElement returns false at the end of the text as well as on an error, so the parser is
    // asked which it was.
    if (parser && parser->HasFailed())
        Fail(NarrowString(parser->GetErrorText()));
    parser.reset();
    return !hadError;
}

// Reads one Resources section up to its end tag. A resource element may not have content: the next
// element after its start must be its end tag.
bool ResourceManager::ParseResources() {
    XMLParserElement element;
    for (;;) {
        if (!parser->NextElement(&element))
            return false;
        switch (element.type) {
        case XMLParserElement::TYPE_START: {
            // This refers into element, which the NextElement call further down overwrites, so the
            // name must not be used after it.
            const std::wstring& name = element.value;
            bool parsed;
            if (name == L"Image")
                parsed = ParseImageResource(element);
            else if (name == L"Sound")
                parsed = ParseSoundResource(element);
            else if (name == L"Font")
                parsed = ParseFontResource(element);
            else if (name == L"SetDefaults")
                parsed = ParseSetDefaults(element);
            else
                return Fail("Invalid Section '" + NarrowString(name) + "'");
            if (!parsed)
                return false;
            if (!parser->NextElement(&element))
                return false;
            if (element.type != XMLParserElement::TYPE_END)
                return Fail("Unexpected element found.");
            break;
        }
        case XMLParserElement::TYPE_TEXT:
            return Fail("Element Not Expected '" + NarrowString(element.value) + "'");
        case XMLParserElement::TYPE_END:
            return true;
        default:
            break; // comments and processing instructions
        }
    }
}

// --- Elements ----------------------------------------------------------------------

bool ResourceManager::ParseCommonResource(const XMLParserElement& element, std::unique_ptr<BaseRes>& record,
                                          ResMap& map) {
    // Fills in what all resource kinds share and has three outcomes. True with record empty means
    // that the map now owns it and the caller should read its options. True with record still held
    // means that the same definition exists already. False means failure, and
    // lastFailureWasDuplicate tells TakeRedefinition whether a second definition of the id was the
    // cause.
    lastFailureWasDuplicate = false;
    std::string path = Attribute(element, L"path");
    if (path.empty())
        return Fail("No path specified.");

    record->attributes = element.attributes;
    record->fromProgram = false;
    // Paths with a leading '!' are not files, so the default folder is not put in front of them.
    if (path[0] == '!') {
        record->path = NormalizeImagePath(path, false);
        record->fromProgram = path == "!program";
    } else {
        record->path = ConvertPath(defaultPath, path);
    }

    // The prefix goes before given and derived ids alike: with the prefix "IMAGE_" and no id,
    // "images/logo.png" becomes "IMAGE_logo".
    std::string id = defaultIdPrefix +
                     (HasAttribute(element, L"id") ? Attribute(element, L"id") : BareFileName(record->path));
    record->group = currentGroup;
    record->id = id;

    auto existing = map.find(id);
    if (existing != map.end() && ManifestPath(*existing->second) == record->path) {
        // The first definition stands and the caller drops this one. A group that
        // was forgotten gets its member back when its manifest is read again.
        BaseRes* first = existing->second.get();
        if (currentList && NoCaseEqual(first->group, currentGroup) &&
            std::find(currentList->begin(), currentList->end(), first) == currentList->end())
            currentList->push_back(first);
        return true;
    }

    if (existing != map.end()) {
        if (!replaceDuplicates) {
            lastFailureWasDuplicate = true;
            return Fail("Resource already defined" + (id.empty() ? std::string(".") : ": id=" + id));
        }
        // One record per id: the older one is released and leaves its groups.
        existing->second->DeleteResource();
        // Must come before the erase, which destroys the record: the group lists hold plain
        // pointers that would be left dangling.
        RemoveFromGroups(existing->second.get());
        map.erase(existing);
    }
    // Taken before the move, after which record is empty.
    BaseRes* added = record.get();
    map.emplace(id, std::move(record));
    if (currentList)
        currentList->push_back(added);
    return true;
}

// Turns a duplicate failure into an update of the existing record, if redefinition is allowed. The
// record stays in its map and group, so pointers to it remain valid. The caller then reads the
// options of the new element into it. Null leaves the failure standing.
ResourceManager::BaseRes* ResourceManager::TakeRedefinition(std::unique_ptr<BaseRes>& record, ResMap& map) {
    if (!lastFailureWasDuplicate || !allowRedefinition)
        return nullptr;
    auto existing = map.find(record->id);
    if (existing == map.end())
        return nullptr;
    // ParseCommonResource has already recorded the duplicate as an error, which would otherwise
    // make the whole parse fail.
    ClearError();
    BaseRes* target = existing->second.get();
    // What is loaded stays loaded: an image or font already handed out remains
    // valid, and the new path is read when the record is next loaded.
    target->path = record->path;
    target->attributes = record->attributes;
    target->fromProgram = record->fromProgram;
    record.reset();
    return target;
}

void ResourceManager::RemoveFromGroups(BaseRes* record) {
    for (auto& group : groups) {
        ResList& list = group.second;
        // The index stays put after an erase, since the next member has moved into its place.
        for (size_t i = 0; i < list.size();) {
            if (list[i] != record) {
                ++i;
                continue;
            }
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            // Keeps a running group load on course: with loadPosition 5, removing member 2 shifts
            // the rest down, and the next one to load is now at 4.
            if (&list == loadList && i < loadPosition)
                --loadPosition;
        }
    }
}

bool ResourceManager::ParseImageResource(const XMLParserElement& element) {
    std::unique_ptr<BaseRes> record = std::make_unique<ImageRes>();
    // Stays valid when the map takes over ownership, because the object itself does not move.
    BaseRes* target = record.get();
    if (!ParseCommonResource(element, record, imageMap)) {
        target = TakeRedefinition(record, imageMap);
        // With skipFailedImages the section goes on to its next element, but the error remains
        // recorded and the parse as a whole still returns false.
        if (!target)
            return skipFailedImages;
    } else if (record) {
        return true; // same id and path as before: dropped
    }
    return ParseImageOptions(element, static_cast<ImageRes*>(target));
}

// Sets every option outright, absent ones to their defaults, because a redefined record still
// carries the options of its earlier definition.
bool ResourceManager::ParseImageOptions(const XMLParserElement& element, ImageRes* record) {
    record->noLoad = HasAttribute(element, L"noload");
    record->palettize = !HasAttribute(element, L"nopal");
    record->a4r4g4b4 = HasAttribute(element, L"a4r4g4b4");
    record->a8r8g8b8 = HasAttribute(element, L"a8r8g8b8");
    record->ddSurface = HasAttribute(element, L"ddsurface");
    record->minSubdivide = HasAttribute(element, L"minsubdivide");
    record->alpha = !HasAttribute(element, L"noalpha");
    // "nobits" wins over the other two. The choice between those follows the host's mode at the
    // time of parsing and is not made again if the mode changes.
    if (HasAttribute(element, L"nobits"))
        record->noBits = true;
    else if (GetDefaultImageHost()->Is3DMode())
        record->noBits = HasAttribute(element, L"nobits3d");
    else
        record->noBits = HasAttribute(element, L"nobits2d");

    record->alphaImagePath = HasAttribute(element, L"alphaimage")
                                 ? defaultPath + Attribute(element, L"alphaimage")
                                 : std::string();
    record->alphaGridPath =
        HasAttribute(element, L"alphagrid") ? defaultPath + Attribute(element, L"alphagrid") : std::string();
    record->alphaColor = HasAttribute(element, L"alphacolor")
                             ? LeadingHex(Attribute(element, L"alphacolor"), 0xFFFFFF)
                             : 0xFFFFFF;
    record->variant = Attribute(element, L"variant");
    // A grid of fewer than one cel a side would divide by zero when its cels are
    // measured.
    record->rows = static_cast<int>(Clamp(LeadingInt(Attribute(element, L"rows"), 1), 1, kMaxCels));
    record->cols = static_cast<int>(Clamp(LeadingInt(Attribute(element, L"cols"), 1), 1, kMaxCels));

    record->animation = CelAnimation();
    if (!HasAttribute(element, L"anim"))
        return true;
    int type = AnimationType(Attribute(element, L"anim"));
    // Catches unknown names, for which AnimationType gives -1.
    if (type < 0)
        return Fail("Invalid animation type.");
    record->animation.type = type;
    if (type != CelAnimation::None)
        ParseAnimation(element, record);
    return true;
}

void ResourceManager::ParseAnimation(const XMLParserElement& element, ImageRes* record) {
    CelAnimation& anim = record->animation;
    auto delay = [&](const wchar_t* name) {
        // An absent or negative delay gives 0, and 250000 is held at 100000.
        return static_cast<int>(Clamp(LeadingInt(Attribute(element, name), 0), 0, kMaxDelay));
    };
    // Set only when given, so that the animation's own default frame delay survives.
    if (HasAttribute(element, L"framedelay"))
        anim.frameDelay = delay(L"framedelay");
    int beginDelay = delay(L"begindelay");
    int endDelay = delay(L"enddelay");
    if (HasAttribute(element, L"perframedelay")) {
        std::vector<int> delays = IntList(Attribute(element, L"perframedelay"));
        // Position in the list is the frame number: "50,,80" gives frame 1 a delay of 0.
        for (size_t i = 0; i < delays.size(); ++i)
            anim.SetFrameDelay(static_cast<int>(i), static_cast<int>(Clamp(delays[i], 0, kMaxDelay)));
    }
    if (HasAttribute(element, L"framemap"))
        anim.frameMap = IntList(Attribute(element, L"framemap"));
    // Comes last, once the delays and the frame map are filled in. The number of cels is the
    // longer side of the grid: 1 row with 8 columns gives 8.
    anim.SetUp(std::max(record->rows, record->cols), beginDelay, endDelay);
}

bool ResourceManager::ParseSoundResource(const XMLParserElement& element) {
    std::unique_ptr<BaseRes> record = std::make_unique<SoundRes>();
    BaseRes* target = record.get();
    if (!ParseCommonResource(element, record, soundMap)) {
        target = TakeRedefinition(record, soundMap);
        if (!target)
            return false;
    } else if (record) {
        return true;
    }
    auto* sound = static_cast<SoundRes*>(target);
    // The value -1 stands for "not given", including text that is not a number; LoadSound then
    // leaves the song's maximum volume alone.
    sound->volume =
        HasAttribute(element, L"volume") ? LeadingDouble(Attribute(element, L"volume"), -1.0) : -1.0;
    sound->pan = HasAttribute(element, L"pan") ? LeadingInt(Attribute(element, L"pan"), 0) : 0;
    return true;
}

bool ResourceManager::ParseFontResource(const XMLParserElement& element) {
    std::unique_ptr<BaseRes> record = std::make_unique<FontRes>();
    BaseRes* target = record.get();
    if (!ParseCommonResource(element, record, fontMap)) {
        target = TakeRedefinition(record, fontMap);
        if (!target)
            return false;
    } else if (record) {
        return true;
    }
    auto* font = static_cast<FontRes*>(target);
    // The empty folder means that the default path is not put in front of a font's image.
    font->imagePath = HasAttribute(element, L"image")
                          ? ConvertPath(std::string(), Attribute(element, L"image"))
                          : std::string();
    font->tags = Attribute(element, L"tags");
    // The system font fields are cleared before the path is looked at, so a redefinition from a
    // system font to an image font leaves none of them behind.
    font->sysFont = false;
    font->bold = font->italic = font->underline = font->shadow = false;
    font->size = 0;
    if (font->path.compare(0, 5, "!sys:") != 0)
        return true;
    font->sysFont = true;
    font->path.erase(0, 5);
    font->size = HasAttribute(element, L"size") ? LeadingInt(Attribute(element, L"size"), 0) : 0;
    // A missing size reads as 0 and fails here together with negative ones.
    if (font->size < 1)
        return Fail("SysFont needs point size");
    font->bold = HasAttribute(element, L"bold");
    font->italic = HasAttribute(element, L"italic");
    font->shadow = HasAttribute(element, L"shadow");
    font->underline = HasAttribute(element, L"underline");
    return true;
}

// The defaults hold for the elements that follow and are not reset between sections or by
// ParseFile, so they carry over into the next manifest. The path always ends in one added '/',
// while the prefix is joined to ids directly.
bool ResourceManager::ParseSetDefaults(const XMLParserElement& element) {
    if (HasAttribute(element, L"path"))
        defaultPath = WithoutOneTrailingSeparator(Attribute(element, L"path")) + "/";
    if (HasAttribute(element, L"idprefix"))
        defaultIdPrefix = WithoutOneTrailingSeparator(Attribute(element, L"idprefix"));
    return true;
}

void ResourceManager::ForgetGroup(const std::string& group) {
    loadedGroups.erase(group);
    auto found = groups.find(group);
    if (found == groups.end())
        return;
    // A load under way on this group starts again at the front, so members added when the manifest
    // is read again are not skipped.
    if (&found->second == loadList)
        loadPosition = 0;
    // The list is emptied but its entry stays in groups, because loadList and currentList may
    // point to it. The records remain in their maps, and ParseCommonResource puts them back on the
    // list when it meets them again.
    found->second.clear();
}

bool ResourceManager::IsGroupLoaded(const std::string& group) const {
    return loadedGroups.count(group) != 0;
}

// Returns null for an unknown group instead of creating it. The pointer shows the live list, which
// parsing and ForgetGroup change.
const ResourceManager::ResList* ResourceManager::GetGroupList(const std::string& group) const {
    auto found = groups.find(group);
    return found == groups.end() ? nullptr : &found->second;
}

} // namespace Kit
