// The pictures of every shop's dialogs (the day's accounts, their super goal's
// badge among them) stand inside the framed panel: what shows of each (its
// opaque pixels, at the control's offset) keeps clear of the panel's wood and
// gold line. The ribbon alone sits across the frame, as it is drawn to.

#include "Framework/Util/StringUtil.h"
#include "SampleData.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// A named namespace: the test files are built together, with helpers of the same names.
namespace SampleDialogPicturesTest {

using namespace Kit;
using namespace Kit::SampleData;
namespace fs = std::filesystem;

// The room the framed panel's wood and gold line take from its edge.
constexpr int kPanelFrame = 24;

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << r.x << "," << r.y << " " << r.width << " x " << r.height;
    return out.str();
}

class SampleDialogPictures : public ::testing::Test {
protected:
    struct AtSourceRoot {
        AtSourceRoot() { fs::current_path(KIT_SOURCE_DIR); }
    } atSourceRoot;
};

TEST_F(SampleDialogPictures, EveryShopDialogsPictureStaysInsideTheFrame) {
    std::vector<std::string> findings;
    int badges = 0;
    for (const Location& location : Locations()) {
        const std::string file = "Data/Resources/Dialogs/" + location.name + ".xml";
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(file) && document.RootElement()) << file;
        const auto pictures = ManifestPictures("Data/Resources/Screens/" + location.name + "/resources.xml");
        for (const TiXmlElement* dialog = document.RootElement()->FirstChildElement(); dialog;
             dialog = dialog->NextSiblingElement()) {
            const TiXmlElement* panel = dialog->FirstChildElement("Panel");
            const TiXmlElement* look = panel ? panel->FirstChildElement("ComponentImage") : nullptr;
            if (!dialog->Attribute("rect") || !look || !look->GetText() ||
                std::string(look->GetText()) != "IMAGE_GAME_DIALOG_PANEL")
                continue;
            Rect own;
            std::istringstream(dialog->Attribute("rect")) >> own.x >> own.y >> own.width >> own.height;
            const Rect inside(kPanelFrame, kPanelFrame, own.width - 2 * kPanelFrame,
                              own.height - 2 * kPanelFrame);
            for (const TiXmlElement* image = dialog->FirstChildElement("IMAGE"); image;
                 image = image->NextSiblingElement("IMAGE")) {
                const std::string name = image->Attribute("name") ? image->Attribute("name") : "";
                const TiXmlElement* normal = image->FirstChildElement("Normal");
                if (name == "ribbon" || !normal || !normal->GetText())
                    continue;
                const std::string where = file + " " + dialog->Value() + " " + name + ": ";
                const auto picture = pictures.find(normal->GetText());
                if (picture == pictures.end()) {
                    findings.push_back(where + "no picture " + normal->GetText());
                    continue;
                }
                Point offset;
                if (image->Attribute("offset"))
                    std::istringstream(image->Attribute("offset")) >> offset.x >> offset.y;
                const Rect opaque = OpaqueBox(picture->second.path);
                const Rect shown(offset.x + opaque.x, offset.y + opaque.y, opaque.width, opaque.height);
                badges += name == "star_image" ? 1 : 0;
                if (opaque.IsEmpty() || shown.x < inside.x || shown.y < inside.y ||
                    shown.x + shown.width > inside.x + inside.width ||
                    shown.y + shown.height > inside.y + inside.height)
                    findings.push_back(where + "shows at " + Describe(shown) + ", outside the " +
                                       std::to_string(own.width) + " x " + std::to_string(own.height) +
                                       " dialog's inside " + Describe(inside));
            }
        }
    }
    // Each shop's two accounts (with and without the day's special) show the badge.
    EXPECT_GE(badges, 6);
    EXPECT_TRUE(findings.empty()) << FindingLines(findings);
}

} // namespace SampleDialogPicturesTest
