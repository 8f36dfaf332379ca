/*
 * Shows message boxes and logs their answers. Text formatted by qwxMessage is cut to 1023 bytes,
 * and qwxMessageText shortens it again with utf8PrefixLength. A box with no icon bits gets the
 * information icon. The text then goes to the installed presenter, or else to a headless one that
 * prints to stderr. While a box is up, a count guarded by messageBoxLock stays raised, and
 * qwxMessageIsOpen reads that count. Each answer is logged; an unknown answer becomes 0.
 */
#include "engine/bridge/message.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "platform/locks.h"
#include "platform/utf8_truncate.h"

namespace tmn {
namespace {

// The message is formatted into a 1024-byte buffer: 1023 bytes of text and its end mark.
constexpr std::size_t kMessageTextLimit = 1023;
constexpr int kIconBits = msg::kIconExclamation | msg::kIconHand | msg::kIconQuestion;

// Answers kNo when the style has the kYes bit and kOk otherwise, so scripted callers take the
// cautious branch without a window.
class HeadlessMessagePresenter : public MessagePresenter {
public:
    int present(int style, const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return (style & msg::kYes) ? msg::kNo : msg::kOk;
    }
};

// Holds a pointer it does not own. Swapping it atomically lets any thread install a presenter
// without a lock.
std::atomic<MessagePresenter*>& installedPresenter() {
    static std::atomic<MessagePresenter*> presenter{nullptr};
    return presenter;
}

int& openBoxes() {
    static int count = 0;
    return count;
}

// Passes through the four known answers. Any other value is logged as an error and turned into 0.
int logAnswer(int answer) {
    switch (answer) {
    case msg::kYes:
        pbLog(LogLevel::Status, "(User clicks YES)");
        return answer;
    case msg::kNo:
        pbLog(LogLevel::Status, "(User clicks NO)");
        return answer;
    case msg::kOk:
        pbLog(LogLevel::Status, "(User clicks OK)");
        return answer;
    case msg::kCancel:
        pbLog(LogLevel::Status, "(User clicks CANCEL)");
        return answer;
    default:
        pbLog(LogLevel::Error, "(Return zero. Not possible)");
        return 0;
    }
}

}  // namespace

MessagePresenter& headlessMessagePresenter() {
    // Never deleted, so it stays valid for calls made late in the process's life.
    static HeadlessMessagePresenter& presenter = *new HeadlessMessagePresenter;
    return presenter;
}

MessagePresenter* installMessagePresenter(MessagePresenter* presenter) {
    // Answers the presenter it replaces. Null restores the headless one.
    return installedPresenter().exchange(presenter);
}

int openMessageBoxCount() {
    LockGuard guard(messageBoxLock());
    return openBoxes();
}

OpenMessageBoxCount::OpenMessageBoxCount() {
    LockGuard guard(messageBoxLock());
    ++openBoxes();
}

OpenMessageBoxCount::~OpenMessageBoxCount() {
    LockGuard guard(messageBoxLock());
    --openBoxes();
}

}  // namespace tmn

bool qwxMessageIsOpen() { return tmn::openMessageBoxCount() > 0; }

int qwxMessageText(int style, std::string_view text) {
    std::string shown(text.substr(0, tmn::utf8PrefixLength(text, tmn::kMessageTextLimit)));
    if ((style & tmn::kIconBits) == 0) style |= tmn::msg::kIconInformation;
    pbLog(tmn::LogLevel::Status, "\"%s\"", shown.c_str());
    tmn::MessagePresenter* presenter = tmn::installedPresenter().load();
    if (!presenter) presenter = &tmn::headlessMessagePresenter();
    int answer = 0;
    {
        // Raised only for the length of present, and released even when present throws. Boxes
        // opened inside this one's modal loop count on top of it.
        tmn::OpenMessageBoxCount open;
        answer = presenter->present(style, productName(), shown);
    }
    return tmn::logAnswer(answer);
}

int qwxMessage(int style, const char* format, ...) {
    char text[tmn::kMessageTextLimit + 1];
    va_list args;
    va_start(args, format);
    // vsnprintf answers the full length it wanted. A 1500-byte result therefore gives 1500, but
    // only 1023 bytes plus the end mark were written.
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A formatting error shows an empty box rather than reading an unset buffer length.
    if (length < 0) length = 0;
    return qwxMessageText(style, std::string_view(text, std::min<std::size_t>(length, tmn::kMessageTextLimit)));
}
