#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/bridge/message.h"

namespace tmn::test {

// Records every message box (style, title, text) and answers from a queue (kOk once the queue is empty). Installed
// for its own life.
class ScriptedMessagePresenter : public MessagePresenter {
public:
    struct Shown {
        int style;
        std::string title;
        std::string text;
        int openBoxesWhileShown;  // the open-box count seen by the presenter
    };

    explicit ScriptedMessagePresenter(std::deque<int> answers = {}) : queued(std::move(answers)), scope(*this) {}

    int present(int style, const std::string& title, const std::string& text) override {
        shown.push_back({style, title, text, openMessageBoxCount()});
        if (queued.empty()) return msg::kOk;
        int answer = queued.front();
        queued.pop_front();
        return answer;
    }

    std::vector<Shown> shown;  // every box, in order
    std::deque<int> queued;    // answers still to give

private:
    ScopedMessagePresenter scope;
};

}  // namespace tmn::test
