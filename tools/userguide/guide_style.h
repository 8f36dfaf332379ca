#pragma once

// The guide's page, type and colours, in PDF points (1/72 inch).
namespace tmn::userguide::style {

struct Colour {
    double red, green, blue;
};

// A4.
inline constexpr double kPageWidth = 595.276;
inline constexpr double kPageHeight = 841.890;
inline constexpr double kMarginLeft = 62;
inline constexpr double kMarginRight = 62;
inline constexpr double kMarginTop = 70;
inline constexpr double kMarginBottom = 66;
inline constexpr double kTextWidth = kPageWidth - kMarginLeft - kMarginRight;
inline constexpr double kTextHeight = kPageHeight - kMarginTop - kMarginBottom;

inline constexpr const char* kBodyFont = "DejaVu Sans 9";
inline constexpr const char* kSmallFont = "DejaVu Sans 7.5";
inline constexpr const char* kCaptionFont = "DejaVu Sans Oblique 8";
inline constexpr const char* kChapterFont = "DejaVu Sans Bold 21";
inline constexpr const char* kChapterNumberFont = "DejaVu Sans Bold 30";
inline constexpr const char* kSectionFont = "DejaVu Sans Bold 12.5";
inline constexpr const char* kSubsectionFont = "DejaVu Sans Bold 10";
inline constexpr const char* kModuleNameFont = "DejaVu Sans Bold 12";
inline constexpr const char* kTableFont = "DejaVu Sans 8.5";
// Line spacing as a factor of the font's height.
inline constexpr double kLineSpacing = 1.3;

inline constexpr Colour kText{0.13, 0.13, 0.13};
inline constexpr Colour kMuted{0.42, 0.42, 0.42};
inline constexpr Colour kRule{0.80, 0.79, 0.77};
// The skin's amber, darkened to read on white.
inline constexpr Colour kAccent{0.72, 0.40, 0.06};
inline constexpr Colour kAccentLight{0.96, 0.62, 0.18};
inline constexpr Colour kNoteFill{0.98, 0.95, 0.89};
inline constexpr Colour kTableHeadFill{0.93, 0.92, 0.90};
inline constexpr Colour kCharcoal{0.105, 0.098, 0.094};
inline constexpr Colour kOffWhite{0.93, 0.91, 0.86};

// Vertical space around the blocks.
inline constexpr double kParagraphSpace = 6;
inline constexpr double kItemSpace = 2.5;
inline constexpr double kSectionSpaceBefore = 16;
inline constexpr double kSubsectionSpaceBefore = 11;
inline constexpr double kFigureSpace = 10;
// Indent of list items' text: after a bullet, after a number of up to two digits.
inline constexpr double kBulletIndent = 14;
inline constexpr double kNumberIndent = 20;

}  // namespace tmn::userguide::style
