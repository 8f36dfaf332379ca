#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace tmn::probe {

// Answers the next dialog on the display as a person would, from a thread of its own with a display connection of its
// own, so that a dialog whose modal loop runs inside the probe's effEditIdle (the probe's thread waits in it) is
// answered as well as one shown by an editor process. The thread waits, at most 20 s, for a top-level window that was
// not there when it started, mapped, not override-redirect and larger than a tip; gives it the keyboard focus (there
// is no window manager to), runs the actions 200 ms apart, then waits, at most 10 s, for the dialog to close.
// Actions, separated by spaces: a key by its X keysym name, with ctrl+ or shift+ before it (Return, Down,
// ctrl+space), or text=<characters> typed (printable ASCII).
class DialogAnswer {
public:
    explicit DialogAnswer(std::string actions);
    ~DialogAnswer();
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    // Waits for the thread to end; prints whether a dialog came, after how many milliseconds, its size, the actions run
    // and whether it closed.
    void finish(const char* prefix);

private:
    void answer();

    const std::string actions;      // what to do in the dialog, as the step gave it
    std::atomic<long> foundMs{-1};  // milliseconds from the start until the dialog was mapped; -1 while none
    std::atomic<int> width{0};      // the dialog's size
    std::atomic<int> height{0};
    std::atomic<int> done{0};       // actions run
    std::atomic<bool> gone{false};  // the dialog closed after them
    std::thread thread;             // started last
};

}  // namespace tmn::probe
