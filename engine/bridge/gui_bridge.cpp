#include "engine/bridge/gui_bridge.h"

#include "engine/bridge/message.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

struct FactorySlot {
    std::mutex lock;           // guards the factory
    GuiBridgeFactory factory;  // empty: the null bridge
};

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
        factory = slot.factory;
    }
    std::unique_ptr<EngineGuiBridge> bridge = factory ? factory() : nullptr;
    return bridge ? std::move(bridge) : std::make_unique<NullGuiBridge>();
}

void EngineGuiBridge::postMessage(int style, const std::string& text) {
    {
        std::lock_guard guard(postedLock);
        posted.push_back({style, text});
    }
    requestGuiService();
}

void EngineGuiBridge::showPostedMessages() {
    std::vector<PostedMessage> due;
    {
        std::lock_guard guard(postedLock);
        due.swap(posted);
    }
    for (const PostedMessage& message : due) qwxMessageText(message.style, message.text);
}

void EngineGuiBridge::postGuiTask(std::function<void()> task) {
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
        due.swap(tasks);
    }
    for (std::function<void()>& task : due) task();
}
