#pragma once

#include "Game/Customers/CustomerBubble.h"
#include "Game/Customers/CustomerEffect.h"
#include "Game/Customers/CustomerProperties.h"
#include "Game/Customers/CustomerTemplate.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace Kit {

class Box;

// The customer data files, relative to the game folder.
namespace CustomerFiles {
inline constexpr const wchar_t* kResources = L"Data/Resources/Customers/CustomerResources.xml";
inline constexpr const wchar_t* kTemplates = L"Data/Resources/Customers/CustomerTemplates.xml";
inline constexpr const wchar_t* kDifficulties = L"Data/Resources/Customers/CustomerDifficulties.xml";
inline constexpr const wchar_t* kBubbles = L"Data/Resources/Customers/Bubbles/";
inline constexpr const wchar_t* kBoxes = L"Data/Resources/Customers/Boxes/";
inline constexpr const wchar_t* kFolder = L"Data/Resources/Customers/";
inline constexpr const wchar_t* kPrices = L"Data/Resources/Screens/FashionShop/Prices.xml";
} // namespace CustomerFiles

// The bubble class of each play style.
enum class CustomerBubbleKind { Heroine, Cursor, Pizza, Shop };

using CustomerDifficultyMap = std::map<int, std::shared_ptr<CustomerProperties>>;
using PriceTable = std::map<std::wstring, float>;

// Every "Property" of the document's "Difficulties" element, by its int "id"
// (decimal or "0x" hexadecimal; a later record of an id replaces an earlier one).
// False when "Difficulties" is missing (`out` untouched) or a "Property" has no
// "id" (reading stops there: the records before it are in `out`). With `clear`,
// `out` is emptied once "Difficulties" was found.
bool ReadCustomerDifficulties(const TiXmlDocument& document, CustomerDifficultyMap& out, bool clear = true);
// The price table of the fashion shop: every child element of the root, by its
// lower-cased tag, its text as a float (0 without text or a number). Comments are
// skipped; a later element of a name replaces an earlier one.
void ReadPriceTable(const TiXmlDocument& document, PriceTable& out);

// What reads the objects every customer gets. The parts that define bubbles,
// boxes, lockers and the effects install their readers; a reader not installed
// makes that load fail.
struct CustomerObjectReaders {
    // Parses a resource manifest; without one the manifest step is skipped.
    std::function<bool(const std::wstring& path)> manifest;
    // A bubble template of the kind from a "Bubble" element; null when refused.
    std::function<CustomerBubbleRef(CustomerBubbleKind kind, const TiXmlElement& bubble)> bubble;
    // The box template every customer gets, from a box file; null when it fails.
    std::function<std::shared_ptr<Box>(CustomerBubbleKind kind, const std::wstring& path)> box;
    // An effect template from its file (an empty path: the effect's default
    // file); null when it fails.
    std::function<CustomerEffectRef(const std::wstring& path)> locker;
    std::function<CustomerEffectRef(const std::wstring& path)> ice;
    std::function<CustomerEffectRef(const std::wstring& path)> mutation;
    std::function<CustomerEffectRef(const std::wstring& path)> delirium;
    // Looks an image up so that it stays loaded.
    std::function<void(const std::wstring& imageId)> preloadImage;
    // Lets the pictures of the resource group "Customers" go (before a reload).
    std::function<void()> unloadCustomerImages;
};

// The customer data that the four customer managers share: the customer kinds,
// the difficulty records, the two bubble templates (single and double) and the
// box template. Any
// thread may load and read them: a reader gets a snapshot, a load builds its
// tables aside and swaps them in, so a load on the screen-loading thread never
// changes a table under the main thread. The lock is held only around the swap
// and the copy.
class CustomerLibrary {
public:
    static CustomerLibrary& Instance();

    // Reads files through the archive layer unless a test hands in its own.
    void SetFileReader(CustomerFileReader reader);
    void SetReaders(CustomerObjectReaders readers);
    CustomerObjectReaders GetReaders() const;
    bool ReadDocument(const std::wstring& path, TiXmlDocument& document) const;

    // The manifest, then the templates file: the kinds that load replace the
    // table. False, the table kept, when either file fails or the templates lack
    // "Customers"; refused templates are left out with a line in `problems`.
    bool LoadTemplates(CustomerDataProblems* problems = nullptr);
    // The difficulties file: false when it fails, lacks "Difficulties" (the records
    // kept) or a "Property" lacks "id" (the records before it stay).
    bool LoadDifficulties();

    std::shared_ptr<const CustomerTemplateMap> GetTemplates() const;
    // Names compare ignoring case; null when none.
    CustomerTemplateRef FindTemplate(const std::wstring& name) const;
    // The first template, by name, of the telephone caller; null when none.
    CustomerTemplateRef FindPhoneCustomerTemplate() const;
    void SetTemplates(CustomerTemplateMap templates);
    // A copy of the record; null when no record has the id.
    std::shared_ptr<CustomerProperties> FindDifficulty(int id) const;
    void SetDifficulties(CustomerDifficultyMap difficulties);

    // Index 0 the single bubble, 1 the double; other indices: none / ignored.
    CustomerBubbleRef GetBubbleTemplate(int index) const;
    void SetBubbleTemplate(const CustomerBubbleRef& bubble, int index);
    // What every customer's box is copied from; null: customers get no box.
    std::shared_ptr<const Box> GetBoxTemplate() const;
    void SetBoxTemplate(std::shared_ptr<const Box> box);

    // Empties every table.
    void Reset();

private:
    CustomerLibrary() = default;

    mutable std::mutex mutex;
    CustomerFileReader fileReader;
    CustomerObjectReaders readers;
    std::shared_ptr<const CustomerTemplateMap> templates = std::make_shared<CustomerTemplateMap>();
    std::shared_ptr<const CustomerDifficultyMap> difficulties = std::make_shared<CustomerDifficultyMap>();
    CustomerBubbleRef bubbles[2];
    std::shared_ptr<const Box> boxTemplate;
};

// Installs the readers of this library's own bubble, box and lock sign: every
// play style's bubble is a `Bubble`, the box a `Box` and the lock sign a
// `CustomerLocker` (an empty path: "CustomerLocker.xml" of the customers folder).
// Their files are read through the library's file reader; the other readers stay
// as they are.
void InstallCustomerObjectReaders();

} // namespace Kit
