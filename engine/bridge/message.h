#pragma once

#include <string>
#include <string_view>

// The message box as the engine sees it. The box itself is shown by the installed MessagePresenter: the GUI installs
// one that shows a modal dialog on the GUI thread; headless, the default answers at once.

namespace tmn::msg {
// Styles and answers, with the values of the GUI toolkit.
inline constexpr int kYes = 0x2;
inline constexpr int kOk = 0x4;
inline constexpr int kNo = 0x8;
inline constexpr int kCancel = 0x10;
inline constexpr int kYesNo = kYes | kNo;
inline constexpr int kIconExclamation = 0x100;
inline constexpr int kIconHand = 0x200;
inline constexpr int kIconError = kIconHand;
inline constexpr int kIconQuestion = 0x400;
inline constexpr int kIconInformation = 0x800;
}  // namespace tmn::msg

namespace tmn {

// Shows one message box and answers the button pressed (kYes, kNo, kOk, kCancel, or anything else for none).
// Called by qwxMessage on the thread that calls it, with the open-box count raised.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual int present(int style, const std::string& title, const std::string& text) = 0;
};

// The presenter used when none is installed: writes the text to the standard error and answers kNo for styles with
// kYes, else kOk.
MessagePresenter& headlessMessagePresenter();

// Installs a presenter (null restores the headless one) and answers the one it replaces. The presenter must outlive
// its installation. Any thread.
MessagePresenter* installMessagePresenter(MessagePresenter* presenter);

// Installs a presenter for the life of this object, then restores the previous one.
class ScopedMessagePresenter {
public:
    explicit ScopedMessagePresenter(MessagePresenter& presenter) : previous(installMessagePresenter(&presenter)) {}
    ~ScopedMessagePresenter() { installMessagePresenter(previous); }
    ScopedMessagePresenter(const ScopedMessagePresenter&) = delete;
    ScopedMessagePresenter& operator=(const ScopedMessagePresenter&) = delete;

private:
    MessagePresenter* previous;
};

// The number of message boxes open now (the splash window of the live host reads it). Guarded by messageBoxLock.
int openMessageBoxCount();

// Raises the open-box count for its life, under messageBoxLock.
class OpenMessageBoxCount {
public:
    OpenMessageBoxCount();
    ~OpenMessageBoxCount();
    OpenMessageBoxCount(const OpenMessageBoxCount&) = delete;
    OpenMessageBoxCount& operator=(const OpenMessageBoxCount&) = delete;
};

}  // namespace tmn

// Formats the text printf-style (at most 1023 bytes, cut at a UTF-8 boundary), logs it, shows it titled with the
// product name and answers kYes, kNo, kOk or kCancel for the button pressed, 0 otherwise. Any non-audio thread; the
// presenter decides where a window appears.
int qwxMessage(int style, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same for a finished text.
int qwxMessageText(int style, std::string_view text);

// Whether a message box is open now. Any thread.
bool qwxMessageIsOpen();
