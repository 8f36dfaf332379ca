/*
 * Keeps the process-wide bridge factory and the queues a bridge shares between threads. A factory
 * installed in a locked slot is copied out and called outside the lock, and a missing factory or a
 * null result gives a NullGuiBridge. Any thread queues message boxes and GUI tasks under one
 * mutex, then asks for GUI service. The GUI thread later empties the queues with
 * showPostedMessages and runPostedTasks. Message boxes drop duplicates and stop at a fixed limit.
 */
#include "engine/bridge/gui_bridge.h"

#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

struct FactorySlot {
    std::mutex lock;           // guards the factory
    GuiBridgeFactory factory;  // empty: the null bridge
};

// Allocated once and never deleted, so the slot is never destroyed and stays usable for as long as
// the process runs.
FactorySlot& factorySlot() {
    static FactorySlot& slot = *new FactorySlot;
    return slot;
}

}  // namespace

GuiBridgeFactory setGuiBridgeFactory(GuiBridgeFactory factory) {
    FactorySlot& slot = factorySlot();
    std::lock_guard guard(slot.lock);
    return std::exchange(slot.factory, std::move(factory));
}

std::unique_ptr<EngineGuiBridge> makeGuiBridge() {
    GuiBridgeFactory factory;
    {
        FactorySlot& slot = factorySlot();
        std::lock_guard guard(slot.lock);
        // Copied so that a factory that builds bridges or installs another factory runs without
        // the slot's lock.
        factory = slot.factory;
    }
    std::unique_ptr<EngineGuiBridge> bridge = factory ? factory() : nullptr;
    // A factory that answers null falls back to the headless bridge, the same as no factory.
    return bridge ? std::move(bridge) : std::make_unique<NullGuiBridge>();
}

bool EngineGuiBridge::queueMessage(int style, const std::string& text) {
    bool waiting = false;
    {
        std::lock_guard guard(postedLock);
        waiting = std::any_of(posted.begin(), posted.end(), [&](const PostedMessage& message) {
            return message.style == style && message.text == text;
        });
        // With kPostedMessageLimit at 16, a 17th distinct waiting box is refused. An equal style
        // and text already waiting is refused at any count.
        if (!waiting && posted.size() < kPostedMessageLimit) {
            posted.push_back({style, text});
            return true;
        }
    }
    // Logged after the lock is released, so the log call never runs under postedLock.
    pbLog(tmn::LogLevel::Warning, "%s, not shown: \"%s\"",
          waiting ? "The same message box waits already" : "Too many message boxes wait", text.c_str());
    return false;
}

void EngineGuiBridge::postMessage(int style, const std::string& text) {
    if (queueMessage(style, text)) requestGuiService();
}

void EngineGuiBridge::passPostedMessagesTo(EngineGuiBridge& next) {
    std::vector<PostedMessage> waiting;
    {
        std::lock_guard guard(postedLock);
        // Empties this queue in one step under the lock. The other bridge's postMessage then runs
        // without this lock held, and its own check drops boxes it already has waiting.
        waiting.swap(posted);
    }
    for (const PostedMessage& message : waiting) next.postMessage(message.style, message.text);
}

void EngineGuiBridge::showPostedMessages() {
    // Stops the modal loop of a shown box from showing the next box over it.
    if (showingPosted) return;
    struct ShowingPosted {
        bool& flag;
        // Set and cleared by this guard, so the flag also resets when qwxMessageText throws.
        explicit ShowingPosted(bool& showing) : flag(showing) { flag = true; }
        ~ShowingPosted() { flag = false; }
    } showing(showingPosted);
    for (;;) {
        PostedMessage next;
        {
            std::lock_guard guard(postedLock);
            if (posted.empty()) return;
            next = std::move(posted.front());
            // Removed before it is shown, so the lock is free while the modal box runs. Boxes
            // posted meanwhile are picked up by the next pass of the loop.
            posted.erase(posted.begin());
        }
        qwxMessageText(next.style, next.text);
    }
}

void EngineGuiBridge::postGuiTask(std::function<void()> task) {
    // An empty function is dropped, because running it later would throw.
    if (!task) return;
    {
        std::lock_guard guard(postedLock);
        tasks.push_back(std::move(task));
    }
    requestGuiService();
}

void EngineGuiBridge::runPostedTasks() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard guard(postedLock);
        // Taken in one swap, so a task that posts another task does not extend this run. The new
        // task waits for the next call, and no task runs with postedLock held.
        due.swap(tasks);
    }
    for (std::function<void()>& task : due) task();
}
