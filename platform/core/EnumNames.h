// An enumeration whose value names are written once, in its declaration:
//
//     PB_ENUM(SE_Type,
//             点击音效1,     // click sound, played by almost every button
//             炸弹按钮音效);  // the bomb's dial and buttons
//
// declares `enum class SE_Type : std::int32_t { 点击音效1, 炸弹按钮音效 }` (values 0, 1, ... in
// order) and hands the type registry its name and value names the first time anything asks for
// them, so the layout, the scenario driver and messages all read the names from here. Values
// that are not consecutive are written as in C++, and the registry takes them up:
//
//     PB_ENUM(BTN, REWARD = 0, MOREGAME = 2, YINSI, KEFU);  // 0, 2, 3, 4 (integer literals)
#pragma once

#include <cstdint>

#define PB_ENUM(Name, ...)                          \
    enum class Name : std::int32_t { __VA_ARGS__ }; \
    [[maybe_unused]] inline const char* pbEnumNames(Name) { return #Name "," #__VA_ARGS__; }

// The same for an enumeration declared inside a class (the names are a friend of the class, which
// the registry finds through the enumeration).
#define PB_CLASS_ENUM(Name, ...)                    \
    enum class Name : std::int32_t { __VA_ARGS__ }; \
    friend const char* pbEnumNames(Name) { return #Name "," #__VA_ARGS__; }
