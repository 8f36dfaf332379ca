#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace tmn::test {
namespace {

// What runs a modal loop: wxDialog's ShowModal, its ShowWindowModal calls (ShowModal inside wx on GTK), and wx's
// convenience dialog functions, whose loops showOwnModal cannot mark.
constexpr std::string_view kModalCalls[] = {
    "ShowModal",
    "ShowWindowModal",
    "ShowWindowModalThenDo",
    "wxMessageBox",
    "wxInfoMessageBox",
    "wxGetTextFromUser",
    "wxGetPasswordFromUser",
    "wxGetNumberFromUser",
    "wxGetSingleChoice",
    "wxGetSingleChoiceIndex",
    "wxGetSingleChoiceData",
    "wxGetMultipleChoices",
    "wxGetSelectedChoices",
    "wxFileSelector",
    "wxDirSelector",
    "wxLoadFileSelector",
    "wxSaveFileSelector",
    "wxGetColourFromUser",
    "wxGetFontFromUser",
    "wxAboutBox",
    "wxShowTip",
};

// Whether the name found at `at` in the line is called there: an opening parenthesis follows it, after spaces at
// most, and not the rest of a longer name.
bool calledAt(std::string_view line, size_t at, std::string_view name) {
    const size_t next = line.find_first_not_of(" \t", at + name.size());
    return next != std::string_view::npos && line[next] == '(';
}

// The modal call the line makes, which only showOwnModal may make; empty for none.
std::string_view modalCallIn(std::string_view line) {
    for (std::string_view name : kModalCalls)
        for (size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1))
            if (calledAt(line, at, name)) return name;
    return {};
}

struct SampleLine {
    const char* text;
    std::string_view modalCall;  // empty: the line passes
};

constexpr SampleLine kSampleLines[] = {
    {"    showOwnModal(dialog);", ""},
    {"    return dialog.ShowModal();", "ShowModal"},
    {"    if (picker->ShowModal() != wxID_OK) return;", "ShowModal"},
    {"    dialog.ShowWindowModal();", "ShowWindowModal"},
    {"    dialog->ShowWindowModalThenDo([this](int answer) { apply(answer); });", "ShowWindowModalThenDo"},
    {"    wxMessageBox(\"x\");", "wxMessageBox"},
    {"    ::wxMessageBox(\"x\", \"Error\", wxOK | wxICON_ERROR, this);", "wxMessageBox"},
    {"    wxMessageBox (\"x\");", "wxMessageBox"},
    {"    const wxString name = wxGetTextFromUser(\"Name\", \"Rename\", old, this);", "wxGetTextFromUser"},
    {"    const wxString key = wxGetPasswordFromUser(\"Key\");", "wxGetPasswordFromUser"},
    {"    const long count = wxGetNumberFromUser(\"\", \"Taps\", \"Delay\", 4, 1, 8, this);", "wxGetNumberFromUser"},
    {"    const wxString bank = wxGetSingleChoice(\"Bank\", \"Load\", banks, this);", "wxGetSingleChoice"},
    {"    const int program = wxGetSingleChoiceIndex(\"Program\", \"Load\", names, this);", "wxGetSingleChoiceIndex"},
    {"    void* data = wxGetSingleChoiceData(\"Module\", \"Add\", names, items, this);", "wxGetSingleChoiceData"},
    {"    const size_t picked = wxGetMultipleChoices(selections, \"Modules\", \"Remove\", names, this);",
     "wxGetMultipleChoices"},
    {"    const int count = wxGetSelectedChoices(selections, \"Modules\", \"Remove\", names, this);",
     "wxGetSelectedChoices"},
    {"    const wxString file = wxFileSelector(\"Impulse\", dir, \"\", \"wav\");", "wxFileSelector"},
    {"    const wxString folder = wxDirSelector(\"Plug-ins\", start);", "wxDirSelector"},
    {"    const wxString bank = wxLoadFileSelector(\"bank\", \"fxb\");", "wxLoadFileSelector"},
    {"    const wxString bank = wxSaveFileSelector(\"bank\", \"fxb\", name);", "wxSaveFileSelector"},
    {"    const wxColour colour = wxGetColourFromUser(this, current);", "wxGetColourFromUser"},
    {"    const wxFont font = wxGetFontFromUser(this, current);", "wxGetFontFromUser"},
    {"    wxAboutBox(info, this);", "wxAboutBox"},
    {"    wxShowTip(this, tips.get());", "wxShowTip"},
    {"    wxInfoMessageBox(this);", "wxInfoMessageBox"},
    {"    const long style = wxMessageBoxStyle(kind);", ""},
    {"    showMessageBoxFor(parent);", ""},
};

TEST(GuiLint, FindsTheModalCallOfASampleLine) {
    for (const SampleLine& sample : kSampleLines) EXPECT_EQ(modalCallIn(sample.text), sample.modalCall) << sample.text;
}

// In a host's wx application the modal guard counts only the dialogs the plug-in marks as its own: every modal loop
// of the GUI and the plug-in runs through showOwnModal, which alone calls ShowModal.
TEST(GuiLint, EveryModalShowIsMarkedAsThePluginsOwn) {
    const char* source = std::getenv("TMN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path root(source);
    const std::filesystem::path marker = root / "gui" / "controls" / "modal_guard.cpp";
    for (const char* layer : {"gui", "plugin"}) {
        size_t files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / layer)) {
            const std::string extension = entry.path().extension().string();
            if ((extension != ".cpp" && extension != ".h") || entry.path() == marker) continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string_view call = modalCallIn(line);
                EXPECT_TRUE(call.empty())
                    << entry.path().string() << ":" << number << " calls " << call << " without showOwnModal";
            }
        }
        EXPECT_GT(files, 0u) << layer;
    }
}

}  // namespace
}  // namespace tmn::test
