#pragma once

#include <string>

class TiXmlElement;

namespace Kit {

// The numbers of a kind of customer ("Properties" of a template) or of a
// difficulty ("Property" of the difficulties file). A scheduled customer gets a
// copy of its template's numbers with its difficulty's added on top (Add), and
// then changes its own copy while it lives: `hearts` is its current heart count
// and `clock` runs.
struct CustomerProperties {
    int hearts = 0;              // "startHearts"; afterwards the current hearts, 0 to 5
    float heartRate = 0;         // "heartRate": seconds a heart lasts while waiting
    float menuRate = 1.0f;       // "menuRate"
    int startMoney = 0;          // "startMoney"
    float clock = 0;             // "startTime": the running clock's start
    int spare = 0;               // not read; taken over by Add
    int interaction = 0;         // "interaction": hearts change of the others when it arrives
    int treatReaction = 0;       // "treatReaction": hearts change for a treat or a finished order
    int tvReaction = 0;          // "tvReaction"
    int tvPreference = 0;        // "tvPreferernce": the television channel it likes
    int drinkReaction = 0;       // "drinkReaction"
    float tip = 0;               // "tip": money per heart kept
    int menu = 0;                // "menu": hearts change when given the menu
    std::wstring tutorialDialog; // "tutorialDialog": activated when it enters
    bool noUpdate = false;       // "noUpdate": no more updates (set once it has left)
    int specialPosition = -1;    // "specialPosition": the seat it wants
    bool phone = false;          // "itPhone": the telephone caller
    bool noEatingSound = false;  // "mNoEatingSound"
    bool useText = false;        // from the day's customer element
    bool useColor = false;       // from the day's customer element

    // Reads the attributes present; an absent one leaves its field as it is, so
    // loading over a copy keeps the copy's values. Numbers are decimal or "0x"
    // hexadecimal integers or floats; flags are true for "TRUE" in any case.
    bool Load(const TiXmlElement* element);
    // Adds a difficulty: the counts and times are added (integers saturate at the
    // ends of their range), the spare number, useText and useColor are taken over,
    // noUpdate is kept when either has it; the television channel, tutorial,
    // wanted seat, phone and eating-sound settings stay.
    void Add(const CustomerProperties& other);
};

} // namespace Kit
