/*
 * Loads the customer templates and difficulty records from XML and hands them out as shared tables
 * that are replaced whole. A load reads its file through ReadDocument, fills a local map and
 * passes it to SetTemplates or SetDifficulties, which swap one pointer under the mutex. Lookups
 * copy that pointer or the object they need under the same mutex. The mutex is not recursive, so
 * no method may call another locking method while it holds it.
 */
#include "Game/Customers/CustomerLibrary.h"
#include "libCore/GameSession.h"

#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdlib>
#include <utility>

namespace Kit {

bool ReadCustomerDifficulties(const TiXmlDocument& document, CustomerDifficultyMap& out, bool clear) {
    const TiXmlElement* list = document.FirstChildElement("Difficulties");
    if (!list)
        return false;
    if (clear)
        out.clear();
    for (const TiXmlElement* element = list->FirstChildElement("Property"); element;
         element = element->NextSiblingElement("Property")) {
        int id = 0;
        // A bad record ends the reading with false, but those already stored stay in the map. A
        // record that fails its own Load below ends it in the same way.
        if (!GetXmlIntAttr(element, "id", id))
            return false;
        auto record = std::make_shared<CustomerProperties>();
        if (!record->Load(element))
            return false;
        out[id] = std::move(record);
    }
    return true;
}

void ReadPriceTable(const TiXmlDocument& document, PriceTable& out) {
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    for (const TiXmlElement* item = root->FirstChildElement(); item; item = item->NextSiblingElement()) {
        const char* text = item->GetText();
        float price = 0;
        if (text) {
            char* end = nullptr;
            // A number at the start of the text is enough: "12 each" gives 12, while "each 12"
            // leaves `end` at the start and gives 0.
            price = std::strtof(text, &end);
            if (end == text)
                price = 0;
        }
        out[LowerCaseCopyW(WidenString(item->ValueStr()))] = price;
    }
}

// The instance belongs to the current game session, so a reference to it should not be kept beyond
// that session. The constructor is private, which is why the creating lambda stands inside a
// member.
CustomerLibrary& CustomerLibrary::Instance() {
    return GameSession::Current().Get<CustomerLibrary>([] { return new CustomerLibrary(); });
}

void CustomerLibrary::SetFileReader(CustomerFileReader reader) {
    std::lock_guard<std::mutex> lock(mutex);
    fileReader = std::move(reader);
}

void CustomerLibrary::SetReaders(CustomerObjectReaders newReaders) {
    std::lock_guard<std::mutex> lock(mutex);
    readers = std::move(newReaders);
}

CustomerObjectReaders CustomerLibrary::GetReaders() const {
    std::lock_guard<std::mutex> lock(mutex);
    return readers;
}

// The reader is copied out and called after the lock is released. File reading then blocks no
// other thread, and a reader may itself use the library without a deadlock.
bool CustomerLibrary::ReadDocument(const std::wstring& path, TiXmlDocument& document) const {
    CustomerFileReader reader;
    {
        std::lock_guard<std::mutex> lock(mutex);
        reader = fileReader;
    }
    return reader ? reader(path, document) : LoadXmlDocument(path, document);
}

bool CustomerLibrary::LoadTemplates(CustomerDataProblems* problems) {
    const CustomerObjectReaders current = GetReaders();
    // The manifest comes first, and its failure ends the load before the templates file is opened.
    if (current.manifest && !current.manifest(CustomerFiles::kResources))
        return false;
    TiXmlDocument document;
    if (!ReadDocument(CustomerFiles::kTemplates, document)) {
        WriteDebugOutput("Customers: " + XmlLoadProblem(document, NarrowString(CustomerFiles::kTemplates)) +
                         "; no customer can come\n");
        return false;
    }
    CustomerTemplateMap loaded;
    // Further files that the templates name go through ReadDocument too, so an installed file
    // reader serves them as well.
    CustomerFileReader sequences = [this](const std::wstring& path, TiXmlDocument& sequence) {
        return ReadDocument(path, sequence);
    };
    if (!ReadCustomerTemplates(document, loaded, NarrowString(CustomerFiles::kTemplates), problems,
                               sequences))
        return false;
    SetTemplates(std::move(loaded));
    return true;
}

bool CustomerLibrary::LoadDifficulties() {
    TiXmlDocument document;
    if (!ReadDocument(CustomerFiles::kDifficulties, document)) {
        WriteDebugOutput(
            "Customers: " + XmlLoadProblem(document, NarrowString(CustomerFiles::kDifficulties)) + "\n");
        return false;
    }
    // Checked before the reading, because ReadCustomerDifficulties answers false both for a
    // missing list and for a bad record, and only the bad record may still replace the table.
    if (!document.FirstChildElement("Difficulties"))
        return false;
    CustomerDifficultyMap loaded;
    const bool whole = ReadCustomerDifficulties(document, loaded);
    // The swap happens even when the reading stopped early. With ids 1 and 2 followed by a record
    // without an id, the new table holds 1 and 2, the old records are gone, and the result is
    // false.
    SetDifficulties(std::move(loaded));
    return whole;
}

// The caller's pointer keeps this table alive and unchanged even if a load swaps in another
// meanwhile.
std::shared_ptr<const CustomerTemplateMap> CustomerLibrary::GetTemplates() const {
    std::lock_guard<std::mutex> lock(mutex);
    return templates;
}

// Only the name asked for is lower-cased. SetTemplates stores its keys as given, so they must be
// lower case already or they are not found here.
CustomerTemplateRef CustomerLibrary::FindTemplate(const std::wstring& name) const {
    const auto table = GetTemplates();
    const auto found = table->find(LowerCaseCopyW(name));
    return found == table->end() ? nullptr : found->second;
}

CustomerTemplateRef CustomerLibrary::FindPhoneCustomerTemplate() const {
    for (const auto& [name, kind] : *GetTemplates())
        if (kind && kind->IsPhoneCustomer())
            return kind;
    return nullptr;
}

void CustomerLibrary::SetTemplates(CustomerTemplateMap table) {
    // Wrapped before the lock is taken; readers see either the old table or the complete new one.
    auto shared = std::make_shared<const CustomerTemplateMap>(std::move(table));
    std::lock_guard<std::mutex> lock(mutex);
    templates = std::move(shared);
}

// The snapshot is searched without the lock. The caller gets a new record on each call, so
// assigning to its fields does not alter the one in the table.
std::shared_ptr<CustomerProperties> CustomerLibrary::FindDifficulty(int id) const {
    std::shared_ptr<const CustomerDifficultyMap> table;
    {
        std::lock_guard<std::mutex> lock(mutex);
        table = difficulties;
    }
    const auto found = table->find(id);
    if (found == table->end() || !found->second)
        return nullptr;
    return std::make_shared<CustomerProperties>(*found->second);
}

void CustomerLibrary::SetDifficulties(CustomerDifficultyMap table) {
    auto shared = std::make_shared<const CustomerDifficultyMap>(std::move(table));
    std::lock_guard<std::mutex> lock(mutex);
    difficulties = std::move(shared);
}

// Hands out the shared template itself, not a copy; a customer's own bubble has to come from
// CloneBubble.
CustomerBubbleRef CustomerLibrary::GetBubbleTemplate(int index) const {
    std::lock_guard<std::mutex> lock(mutex);
    return index == 0 || index == 1 ? bubbles[index] : nullptr;
}

void CustomerLibrary::SetBubbleTemplate(const CustomerBubbleRef& bubble, int index) {
    std::lock_guard<std::mutex> lock(mutex);
    if (index == 0 || index == 1)
        bubbles[index] = bubble;
}

std::shared_ptr<const Box> CustomerLibrary::GetBoxTemplate() const {
    std::lock_guard<std::mutex> lock(mutex);
    return boxTemplate;
}

void CustomerLibrary::SetBoxTemplate(std::shared_ptr<const Box> box) {
    std::lock_guard<std::mutex> lock(mutex);
    boxTemplate = std::move(box);
}

// The two setters lock the mutex themselves, so they must run before it is taken here. The file
// reader and the object readers stay installed.
void CustomerLibrary::Reset() {
    SetTemplates({});
    SetDifficulties({});
    // Declared before the lock so that it is destroyed after it: if this was the last reference,
    // the box is freed with the mutex already released.
    std::shared_ptr<const Box> box;
    std::lock_guard<std::mutex> lock(mutex);
    bubbles[0].reset();
    bubbles[1].reset();
    box.swap(boxTemplate);
}

} // namespace Kit
