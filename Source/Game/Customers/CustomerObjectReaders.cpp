// The readers of the bubble, box and lock sign that every customer gets.

#include "Game/Customers/Bubble.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Customers/Delirium.h"
#include "Game/Customers/FPSBubble.h"
#include "Game/Customers/Ice.h"
#include "Game/Customers/Mutation.h"
#include "Game/Customers/OrderBox.h"
#include "Game/Customers/ShopBubble.h"
#include "Game/Customers/TPSBubble.h"

#include <tinyxml.h>

#include <memory>
#include <string>

namespace Kit {

// Starts from the library's present readers and replaces six of them, so others that are already
// set stay. No file is read here: the functions run when the library's users call them, and each
// returns null if its object cannot be loaded.
void InstallCustomerObjectReaders() {
    CustomerLibrary& library = CustomerLibrary::Instance();
    CustomerObjectReaders readers = library.GetReaders();
    // This reader gets an element that is already parsed, while the others open a file by path.
    // The kind decides the class, and a rejected template gives null before any image is loaded.
    readers.bubble = [](CustomerBubbleKind kind, const TiXmlElement& element) -> CustomerBubbleRef {
        // The walking heroine's customers show the products they order.
        if (kind == CustomerBubbleKind::Heroine) {
            auto bubble = std::make_shared<TPSBubble>();
            if (!bubble->LoadTemplate(&element))
                return nullptr;
            bubble->LoadImages();
            return bubble;
        }
        // The shops served by hand show their dishes component by component.
        if (kind == CustomerBubbleKind::Cursor || kind == CustomerBubbleKind::Pizza) {
            // Held as the base type so that both shops share the loading below; the calls still
            // reach the pizza version wherever it overrides them.
            std::shared_ptr<FPSBubble> bubble;
            if (kind == CustomerBubbleKind::Pizza)
                bubble = std::make_shared<PizzaBubble>();
            else
                bubble = std::make_shared<FPSBubble>();
            if (!bubble->LoadTemplate(&element))
                return nullptr;
            bubble->LoadImages();
            return bubble;
        }
        // The fashion shop's customers show clothes, text lines or colour lines.
        if (kind == CustomerBubbleKind::Shop) {
            auto bubble = std::make_shared<ShopBubble>();
            if (!bubble->LoadTemplate(&element))
                return nullptr;
            bubble->LoadImages();
            return bubble;
        }
        // Any kind not handled above gets the plain bubble, for which no images are loaded here.
        auto bubble = std::make_shared<Bubble>();
        if (!bubble->LoadTemplate(&element))
            return nullptr;
        return bubble;
    };
    // The kind is ignored, as the path alone decides which box is made. The document must be read
    // first: the "or" stops at a failed read, so the root element of an unread document is never
    // used.
    readers.box = [](CustomerBubbleKind, const std::wstring& path) -> std::shared_ptr<Box> {
        // The document lives only until the reader returns, so the box has to copy what it needs
        // and keep no pointer to the elements.
        TiXmlDocument document;
        auto box = std::make_shared<Box>();
        if (!CustomerLibrary::Instance().ReadDocument(path, document) ||
            !box->LoadTemplateElement(document.RootElement()))
            return nullptr;
        return box;
    };
    // An empty path, as in the plain cursor shop's style, means the common locker file. Any other
    // path is passed to ReadDocument unchanged, without the folder being put in front.
    readers.locker = [](const std::wstring& path) -> CustomerEffectRef {
        const std::wstring file =
            path.empty() ? CustomerFiles::kFolder + std::wstring(L"CustomerLocker.xml") : path;
        TiXmlDocument document;
        auto locker = std::make_shared<CustomerLocker>();
        if (!CustomerLibrary::Instance().ReadDocument(file, document) ||
            !locker->LoadElement(document.RootElement()))
            return nullptr;
        return locker;
    };
    // The ice and the delirium read their own default files for an empty path.
    readers.ice = [](const std::wstring& path) -> CustomerEffectRef {
        // A new document and a new object are made on each call, so customers with the same file
        // do not share one ice object and its state.
        TiXmlDocument document;
        auto ice = std::make_shared<Ice>();
        if (!CustomerLibrary::Instance().ReadDocument(path.empty() ? Ice::kDefaultFile : path, document) ||
            !ice->LoadElement(document.RootElement()))
            return nullptr;
        return ice;
    };
    // An empty path selects the mutation's own default file here too. Null covers both an
    // unreadable file and a rejected root element; the caller cannot tell which it was.
    readers.mutation = [](const std::wstring& path) -> CustomerEffectRef {
        TiXmlDocument document;
        auto mutation = std::make_shared<Mutation>();
        if (!CustomerLibrary::Instance().ReadDocument(path.empty() ? Mutation::kDefaultFile : path,
                                                      document) ||
            !mutation->LoadElement(document.RootElement()))
            return nullptr;
        return mutation;
    };
    // Returned as the general effect reference, like the locker, ice and mutation, so that callers
    // can handle the four in the same way.
    readers.delirium = [](const std::wstring& path) -> CustomerEffectRef {
        TiXmlDocument document;
        auto delirium = std::make_shared<Delirium>();
        if (!CustomerLibrary::Instance().ReadDocument(path.empty() ? Delirium::kDefaultFile : path,
                                                      document) ||
            !delirium->LoadElement(document.RootElement()))
            return nullptr;
        return delirium;
    };
    // Until this call the new readers exist only in the local copy; leaving it out would keep the
    // library on its old ones.
    library.SetReaders(readers);
}

} // namespace Kit
