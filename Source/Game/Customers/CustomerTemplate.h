#pragma once

#include "Game/Customers/CustomerProperties.h"
#include "Game/Scene/SceneObjectDesc.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace Kit {

class CustomerEffect;

// The animation of one customer state: an "Image" element of a sequence file,
// whose "id" names the state ("ID_IDLE", "ID_HAPPY", ...) and whose "image" is a
// picture resource id.
class CustomerAnimation {
public:
    // Reads the element as a scene-object description; false when that fails or
    // when its id names no state (ids compare exactly, letter case counting).
    bool Load(const TiXmlElement* element, SceneDescProblems* problems = nullptr);

    int GetState() const { return state; }
    int GetX() const { return desc.posX; }
    int GetY() const { return desc.posY; }
    float GetScale() const { return desc.scale; }
    const std::vector<int>& GetFrames() const { return desc.frames; }
    int GetFps() const { return desc.fps; }
    const std::wstring& GetImageId() const { return desc.imageId; }
    // The picture's file, once a customer has looked the picture up.
    const std::wstring& GetImagePath() const { return imagePath; }
    void SetImagePath(const std::wstring& path) { imagePath = path; }
    const SceneObjectDesc& GetAnimationDesc() const { return desc; }

private:
    int state = 13; // CustomerState::None until loaded
    SceneObjectDesc desc;
    std::wstring imagePath;
};

using CustomerAnimationRef = std::shared_ptr<CustomerAnimation>;
// By state, in ascending order.
using CustomerAnimationMap = std::map<int, CustomerAnimationRef>;

// Reads the XML file at a path (through the archive layer by default); false when
// it is missing or does not parse. Tests and the fuzz target hand in their own.
using CustomerFileReader = std::function<bool(const std::wstring& path, TiXmlDocument& document)>;

// What the template reader tells the developer: one line per refused template or
// file problem, "file:line: message".
using CustomerDataProblems = std::vector<std::string>;

// One kind of customer: a "Customer" element of CustomerTemplates.xml with its
// numbers, its entry sound and the state animations of its sequence file.
struct CustomerTemplate {
    int id = 0;
    std::wstring name; // the key of the templates (lower-cased there)
    std::wstring fullName;
    std::wstring sound; // played when a customer of this kind enters
    std::shared_ptr<CustomerProperties> properties = std::make_shared<CustomerProperties>();
    CustomerAnimationMap animations;
    // The smoke effect every customer of the kind gets, or none.
    std::shared_ptr<CustomerEffect> smoke;

    // Reads a "Customer" element: "id" and "name" required, "fullName" and "sound"
    // optional, a "Properties" element required, and an optional "Animation" whose
    // "sequenceFile" must read. False (the template refused, with a line in
    // `problems` saying why) when any of that fails. `file` names the templates file
    // in the lines.
    bool Load(const TiXmlElement* element, const std::string& file = std::string(),
              CustomerDataProblems* problems = nullptr, const CustomerFileReader& reader = {});
    // The state animations of the sequence file named by the element's
    // "sequenceFile": false without the attribute, when the file lacks a
    // "Customers" root holding a "Customer", or when one of its "Image" elements
    // names no state (those read before stay). A file that cannot be read gives no
    // animations and is accepted.
    bool LoadSequenceFile(const TiXmlElement* animation, CustomerDataProblems* problems = nullptr,
                          const CustomerFileReader& reader = {});
    // The same for a sequence file read already; `file` names it in the lines.
    bool ReadSequence(const TiXmlDocument& document, const std::string& file,
                      CustomerDataProblems* problems = nullptr);

    bool IsPhoneCustomer() const { return properties && properties->phone; }
};

using CustomerTemplateRef = std::shared_ptr<CustomerTemplate>;
// By lower-cased name.
using CustomerTemplateMap = std::map<std::wstring, CustomerTemplateRef>;

// Every "Customer" element of the document's "Customers" element that loads, by
// lower-cased name (a later template of a name replaces an earlier one); refused
// ones are left out with a line in `problems`, the others are kept. False when the
// document has no "Customers" element. `out` is added to, not emptied.
bool ReadCustomerTemplates(const TiXmlDocument& document, CustomerTemplateMap& out, const std::string& file,
                           CustomerDataProblems* problems = nullptr, const CustomerFileReader& reader = {});

// Looks up every animation's picture (in the map's order) so that it is loaded
// before a customer needs it; nothing is kept.
void PreloadCustomerAnimationImages(const CustomerAnimationMap& animations);

} // namespace Kit
