// The main of every GUI test binary: starts wx once, turns asserts, GTK criticals and unexpected modal dialogs
// into failures, gives the process a temporary installation with the generated skin, and ends a hung test.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include "gui/bridge/wx_gui_bridge.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/modal_hook.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {

// A function-local static, so the handler exists on first use whatever order static initialisation
// takes. Empty means there is no handler.
std::function<int(wxDialog&)>& modalDialogHandler() {
    static std::function<int(wxDialog&)> handler;
    return handler;
}

namespace {

class TestApp : public wxApp {
public:
    // Returning true lets CallOnInit in runWithWx succeed; nothing is created here.
    bool OnInit() override { return true; }  // the command line belongs to GoogleTest
};

class FailingModalHook : public wxModalDialogHook {
protected:
    // Runs for every ShowModal. A non-empty handler decides the result. Otherwise the test fails
    // and wxID_CANCEL is answered, and since that is not wxID_NONE, the dialog is never shown and
    // ShowModal returns at once.
    int Enter(wxDialog* dialog) override {
        if (const auto& handler = modalDialogHandler()) return handler(*dialog);
        ADD_FAILURE() << "Unexpected modal dialog \"" << dialog->GetTitle().utf8_str() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assert in " << function.utf8_str() << ": " << condition.utf8_str() << " " << message.utf8_str();
}

void failOnCritical(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
    ADD_FAILURE() << (domain ? domain : "GLib") << " critical: " << message;
}

void routeCriticals() {
    // Criticals from each listed domain, including ones made fatal, go to failOnCritical. Domains
    // not listed keep their default handling.
    for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject", "GLib-GIO", "GdkPixbuf", "Pango"})
        g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL), failOnCritical,
                          nullptr);
}

// Ends the process when one test runs longer than the limit, naming it.
class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
    // stopping_ is set under the lock and the thread is woken, so join does not wait out the 100
    // ms poll.
    ~Watchdog() override {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard<std::mutex> guard(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        started_ = std::chrono::steady_clock::now();
        running_ = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard<std::mutex> guard(mutex_);
        running_ = false;
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            // Wakes every 100 ms, or early on stop, and checks the running test's age under the
            // lock, so a hang is caught within about 100 ms of the limit.
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            if (running_ && std::chrono::steady_clock::now() - started_ > limit_) {
                std::fprintf(stderr, "Watchdog: test %s did not end within %lld s\n", name_.c_str(),
                             static_cast<long long>(limit_.count()));
                std::fflush(stderr);
                // _Exit ends the process at once with status 3 and runs no destructors or atexit
                // handlers.
                std::_Exit(3);
            }
        }
    }

    std::chrono::seconds limit_;                     // longest a test may run
    std::mutex mutex_;                               // guards the fields below
    std::condition_variable wake_;                   // ends the wait early on stop
    std::string name_;                               // test running now
    std::chrono::steady_clock::time_point started_;  // when it started
    bool running_ = false;                           // a test is running
    bool stopping_ = false;                          // the process is ending
    std::thread thread_;                             // the watching thread (last: starts after the fields)
};

std::chrono::seconds watchdogLimit() {
    const char* text = std::getenv("TMN_GUI_WATCHDOG_SECONDS");
    // An unset, non-numeric, zero or negative value gives 60 s. "120" gives 120 s, and "abc"
    // parses as 0 and gives 60 s.
    const int seconds = text ? std::atoi(text) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 60);
}

bool onlyListing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--gtest_list_tests") return true;
    return false;
}

int runWithWx(int argc, char** argv) {
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The GUI toolkit did not start (no display?)\n");
        return 1;
    }
    // SetActiveTarget answers the previous target, which is deleted here. Logs go to stderr from
    // now on.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxSetAssertHandler(failOnAssert);
    routeCriticals();
    FailingModalHook modalHook;
    // Stays registered through all tests and is unregistered only after the final pump.
    modalHook.Register();
    wxGUIEventLoop loop;
    // Made active so that code asking for the active event loop finds one while tests pump by
    // hand.
    wxEventLoopBase::SetActive(&loop);

    int result = 0;
    {
        TempInstallation installation;
        installation.useAsProcessFolders();
        std::error_code ignored;
        // The installation's skins entry links to the build's generated skins. An error, such as
        // an existing entry, is ignored.
        std::filesystem::create_directory_symlink(generatedSkinFolder(), installation.file("skins"), ignored);
        installWxGuiBridgeFactory();
        auto* watchdog = new Watchdog(watchdogLimit());
        ::testing::UnitTest::GetInstance()->listeners().Append(watchdog);
        result = RUN_ALL_TESTS();
        // Release takes the listener back from GoogleTest's list so that it is deleted here, which
        // stops and joins the watch thread.
        delete ::testing::UnitTest::GetInstance()->listeners().Release(watchdog);
    }
    // A final pump lets windows destroyed by the last tests finish being deleted before wx shuts
    // down.
    pumpUntilIdle();
    modalHook.Unregister();
    wxEventLoopBase::SetActive(nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

}  // namespace
}  // namespace tmn::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests needs no display, so wx is never started.
    if (tmn::test::onlyListing(argc, argv)) return RUN_ALL_TESTS();
    return tmn::test::runWithWx(argc, argv);
}
