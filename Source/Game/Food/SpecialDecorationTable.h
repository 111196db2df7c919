#pragma once

#include "Game/Food/SpecialCakeDecoration.h"

#include <deque>
#include <map>
#include <string>

namespace Kit {

// The game's special cake decorations, read from one file, and those of the day
// being played. The file's root `SpecialDecorations` holds one element per
// decoration, its tag the decoration's name:
//
//   <SpecialDecorations>
//     <Heart maxRadius="18"> <Segments>..</Segments> <Sublevels>2, 3</Sublevels>
//       <Product type="Decoration" name="Heart"/> <Shapes><Cake/></Shapes> </Heart>
//   </SpecialDecorations>
//
// Names compare exactly; a later element of the same name replaces an earlier one.
// The heroine's manager keeps the game's table. Main thread.
class SpecialDecorationTable {
public:
    using DecorationMap = std::map<std::wstring, SpecialCakeDecorationRef>;

    // Rebuilds the table from the file: false, and the table empty, when the file
    // does not read or has no root `SpecialDecorations`.
    bool Load(const std::wstring& path);
    // From a parsed root element (the same rules).
    bool LoadFrom(const TiXmlElement* root);
    // The decoration of that exact name; empty when there is none.
    const SpecialCakeDecorationRef& Find(const std::wstring& name) const;
    // The day's decorations become those whose sublevel list holds the id (-1 for
    // no day running), in name order.
    void CollectForSublevel(int sublevelId);
    // A random one of the day's decorations that offers the shape (any letter
    // case; any decoration of the day for an empty shape), drawn on the special
    // decorations' random channel; empty when none fits.
    SpecialCakeDecorationRef PickRandom(const std::wstring& shape) const;

    const DecorationMap& GetDecorations() const { return decorations; }
    const std::deque<SpecialCakeDecorationRef>& GetLevelDecorations() const { return levelDecorations; }
    void Clear();

private:
    DecorationMap decorations;
    std::deque<SpecialCakeDecorationRef> levelDecorations;
};

} // namespace Kit
