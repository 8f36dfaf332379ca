#pragma once

// File dialog styles, with the values of the GUI toolkit (the bridge's chooseFile passes them through).
namespace tmn::fd {
inline constexpr int kOpen = 0x0001;
inline constexpr int kSave = 0x0002;
inline constexpr int kOverwritePrompt = 0x0004;
inline constexpr int kFileMustExist = 0x0010;
inline constexpr int kChangeDir = 0x0080;
}  // namespace tmn::fd
