#pragma once

// Day files written into a temporary folder, and a stand-in for the customers'
// reader of `Customer` elements.

#include "Game/Levels/Sublevel.h"
#include "Game/Progress/Fixtures/ProgressFixtures.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tinyxml.h>

namespace Kit::LevelsTest {

// Writes a file below the folder, making its sub-folders.
inline void WriteFile(const TemporaryFolder& folder, const std::string& name, const std::string& text) {
    std::filesystem::path path = folder.Path() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// What the stand-in reader makes of a `Customer` element: its `name`.
struct FakeCustomer {
    std::string name;
};

// The customers' own prototype type is not linked into these tests: the stand-in
// hands out its records under that type, and the tests read them back.
inline const FakeCustomer& AsFake(const CustomerPrototypeRef& prototype) {
    return *reinterpret_cast<const FakeCustomer*>(prototype.get());
}

// Installed while it lives: a `Customer` element with a `name` is accepted, one
// without is refused.
class FakeCustomerReader {
public:
    FakeCustomerReader() {
        SetCustomerPrototypeReader([](const TiXmlElement& element) -> CustomerPrototypeRef {
            const char* name = element.Attribute("name");
            if (!name)
                return nullptr;
            auto fake = std::make_shared<FakeCustomer>(FakeCustomer{name});
            return CustomerPrototypeRef(fake, reinterpret_cast<CustomerPrototype*>(fake.get()));
        });
    }
    ~FakeCustomerReader() { SetCustomerPrototypeReader(nullptr); }
};

} // namespace Kit::LevelsTest
