/*
 * Builds customer templates from XML. ReadCustomerTemplates walks the templates document and loads
 * each "Customer" element into a template, which reads its numbers, then follows "Animation" to a
 * second file holding the state pictures, and last tries the optional smoke. A refusal inside the
 * sequence file travels back as false and drops the whole customer, while the walk goes on with
 * the next one. Problem lines are collected along the way if the caller passed a list.
 */
#include "Game/Customers/CustomerTemplate.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerSmoke.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

namespace {

// Adds "file:line: message" lines when they are collected.
class ProblemLog {
public:
    ProblemLog(CustomerDataProblems* problems, std::string file)
        : problems(problems), file(std::move(file)) {}
    void Add(const TiXmlNode* where, const std::string& message) const {
        if (!problems)
            return;
        const std::string line = std::to_string(where ? where->Row() : 0);
        problems->push_back((file.empty() ? "line " + line : file + ":" + line) + ": " + message);
    }

private:
    CustomerDataProblems* problems;
    std::string file;
};

std::string Quoted(const std::wstring& text) {
    return "\"" + NarrowString(text) + "\"";
}

bool ReadFileThroughArchive(const std::wstring& path, TiXmlDocument& document) {
    return LoadXmlDocument(path, document);
}

} // namespace

bool CustomerAnimation::Load(const TiXmlElement* element, SceneDescProblems* problems) {
    if (!ReadSceneObjectDesc(element, desc, problems))
        return false;
    // An id that names no state sets None here, and the false result makes ReadSequence refuse the
    // file.
    state = CustomerStateFromName(desc.id);
    return state != CustomerState::None;
}

bool CustomerTemplate::Load(const TiXmlElement* element, const std::string& file,
                            CustomerDataProblems* problems, const CustomerFileReader& reader) {
    const ProblemLog log(problems, file);
    if (!element)
        return false;
    // Members are filled as they are read, so a refused load leaves the earlier ones set.
    // ReadCustomerTemplates discards such an object.
    if (!GetXmlIntAttr(element, "id", id)) {
        log.Add(element, "customer without \"id\" left out");
        return false;
    }
    if (!GetXmlStringAttr(element, "name", name)) {
        log.Add(element, "customer " + std::to_string(id) + " without \"name\" left out");
        return false;
    }
    GetXmlStringAttr(element, "fullName", fullName);
    GetXmlStringAttr(element, "sound", sound);
    // A new object rather than a refill, so that anyone sharing the previous properties keeps the
    // old numbers.
    properties = std::make_shared<CustomerProperties>();
    const TiXmlElement* numbers = element->FirstChildElement("Properties");
    if (!numbers) {
        log.Add(element, "customer " + Quoted(name) + " without a \"Properties\" element left out");
        return false;
    }
    properties->Load(numbers);
    if (const TiXmlElement* animation = element->FirstChildElement("Animation")) {
        if (!LoadSequenceFile(animation, problems, reader)) {
            log.Add(animation, "customer " + Quoted(name) + " left out: its animations do not read");
            return false;
        }
    }
    // A "Smoke" element that does not read leaves the kind without smoke.
    smoke.reset();
    if (const TiXmlElement* puff = element->FirstChildElement("Smoke")) {
        auto effect = std::make_shared<CustomerSmoke>();
        if (effect->Load(puff))
            smoke = effect;
        else
            log.Add(puff, "customer " + Quoted(name) + ": its \"Smoke\" lacks \"Sequence\" or \"Image\"");
    }
    return true;
}

bool CustomerTemplate::LoadSequenceFile(const TiXmlElement* animation, CustomerDataProblems* problems,
                                        const CustomerFileReader& reader) {
    // Emptied before the first check, so a failed or unreadable file cannot leave animations from
    // an earlier load.
    animations.clear();
    std::wstring path;
    if (!GetXmlStringAttr(animation, "sequenceFile", path)) {
        ProblemLog(problems, "").Add(animation, "\"Animation\" without \"sequenceFile\"");
        return false;
    }
    TiXmlDocument document;
    // An empty std::function tests false, which selects the archive layer.
    const bool read = reader ? reader(path, document) : ReadFileThroughArchive(path, document);
    if (!read) {
        ProblemLog(problems, NarrowString(path))
            .Add(nullptr, "cannot be read; customer " + Quoted(name) + " has no animations");
        // Accepted here, unlike a file that reads but has the wrong content: the customer stays,
        // with an empty map.
        return true;
    }
    return ReadSequence(document, NarrowString(path), problems);
}

bool CustomerTemplate::ReadSequence(const TiXmlDocument& document, const std::string& file,
                                    CustomerDataProblems* problems) {
    const ProblemLog log(problems, file);
    const TiXmlElement* root = document.FirstChildElement("Customers");
    const TiXmlElement* customer = root ? root->FirstChildElement("Customer") : nullptr;
    if (!customer) {
        log.Add(root, "no \"Customers\" element holding a \"Customer\"");
        return false;
    }
    for (const TiXmlElement* image = customer->FirstChildElement("Image"); image;
         image = image->NextSiblingElement("Image")) {
        auto loaded = std::make_shared<CustomerAnimation>();
        SceneDescProblems descProblems;
        const bool ok = loaded->Load(image, problems ? &descProblems : nullptr);
        // The description reader's own lines ("line N: ...") name this file.
        for (const std::string& line : descProblems)
            if (problems)
                problems->push_back(line.rfind("line ", 0) == 0 && !file.empty() ? file + ":" + line.substr(5)
                                                                                 : line);
        // Load fails for a description that does not read as well as for an unknown id. The line
        // about the state name is added only if "id" and "image" are both present, so an element
        // lacking either is not put down to its name.
        if (!ok) {
            std::wstring id;
            if (GetXmlStringAttr(image, "id", id) && image->Attribute("image"))
                log.Add(image, "animation " + Quoted(id) +
                                   " names no customer state (ID_IDLE, ID_HAPPY, ID_UPSET, ID_MENU, ...)");
            return false;
        }
        // A second image for the same state replaces the first.
        animations[loaded->GetState()] = loaded;
    }
    return true;
}

bool ReadCustomerTemplates(const TiXmlDocument& document, CustomerTemplateMap& out, const std::string& file,
                           CustomerDataProblems* problems, const CustomerFileReader& reader) {
    const TiXmlElement* root = document.FirstChildElement("Customers");
    if (!root) {
        ProblemLog(problems, file).Add(nullptr, "no \"Customers\" element");
        return false;
    }
    for (const TiXmlElement* element = root->FirstChildElement("Customer"); element;
         element = element->NextSiblingElement("Customer")) {
        // A fresh template for each element, so a refused one leaves no trace in the map.
        auto loaded = std::make_shared<CustomerTemplate>();
        // Names differing only in case share a key: "Anna" and "ANNA" are one entry.
        if (loaded->Load(element, file, problems, reader))
            out[LowerCaseCopyW(loaded->name)] = loaded;
    }
    return true;
}

void PreloadCustomerAnimationImages(const CustomerAnimationMap& animations) {
    // Null entries are skipped, as Customer::SetAnimations does.
    for (const auto& entry : animations)
        if (entry.second)
            SceneImages().GetImage(NarrowString(entry.second->GetImageId()));
}

} // namespace Kit
