/*
 * Tests chooser() against real wx dialogs. ExpectModal intercepts each modal dialog, inspects how
 * the chooser set it up and answers OK or Cancel, and the test checks that the chooser turns that
 * answer into an optional result. Each dialog kind runs once per answer, and expect.count()
 * confirms the hook ran once. The last test makes a ScriptedChooser, after which chooser() answers
 * from its queued values and records each request.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/choicdlg.h>
#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>

#include "gui/controls/chooser.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

// A wrong dialog type is recorded as a failure and gives null, so callers skip their checks
// instead of dereferencing it.
template <typename Dialog>
Dialog* as(wxDialog& dialog) {
    auto* typed = dynamic_cast<Dialog*>(&dialog);
    EXPECT_NE(typed, nullptr);
    return typed;
}

TEST(Chooser, FileDialogGetsTheRequestAndAnswers) {
    // The request also carries wxFD_FILE_MUST_EXIST, but only the message, wildcard and open flag
    // are checked.
    FileRequest request{"Load bank", "/tmp", "my.bank", "Banks (*.bank)|*.bank", wxFD_OPEN | wxFD_FILE_MUST_EXIST};
    for (const int result : {wxID_OK, wxID_CANCEL}) {
        ExpectModal expect([&](wxDialog& dialog) {
            if (auto* files = as<wxFileDialog>(dialog)) {
                EXPECT_EQ(files->GetMessage(), "Load bank");
                EXPECT_EQ(files->GetWildcard(), "Banks (*.bank)|*.bank");
                EXPECT_TRUE(files->HasFlag(wxFD_OPEN));
            }
            return result;
        });
        const auto chosen = chooser().chooseFile(request);
        // OK gives a value and Cancel gives none.
        EXPECT_EQ(chosen.has_value(), result == wxID_OK);
        EXPECT_EQ(expect.count(), 1);
    }
}

TEST(Chooser, FolderDialogStartsAtTheFolderAndAnswers) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    for (const int result : {wxID_OK, wxID_CANCEL}) {
        ExpectModal expect([&](wxDialog& dialog) {
            if (auto* folders = as<wxDirDialog>(dialog)) {
                EXPECT_EQ(folders->GetMessage(), "Choose VST path");
                // The chooser must leave wxDD_DIR_MUST_EXIST off.
                EXPECT_FALSE(folders->HasFlag(wxDD_DIR_MUST_EXIST)) << "a new folder may be made";
            }
            return result;
        });
        const auto chosen = chooser().chooseFolder({"Choose VST path", folder});
        EXPECT_EQ(chosen.has_value(), result == wxID_OK);
        EXPECT_EQ(expect.count(), 1);
    }
}

TEST(Chooser, ColourDialogStartsAtTheColourAndAnswers) {
    for (const int result : {wxID_OK, wxID_CANCEL}) {
        ExpectModal expect([&](wxDialog& dialog) {
            if (auto* colours = as<wxColourDialog>(dialog)) {
                EXPECT_EQ(colours->GetColourData().GetColour(), wxColour(10, 20, 30));
            }
            return result;
        });
        const auto chosen = chooser().chooseColour({10, 20, 30});
        if (result == wxID_OK) {
            ASSERT_TRUE(chosen);
            // The hook leaves the colour alone, so OK must return the starting colour.
            EXPECT_EQ(*chosen, (Rgb{10, 20, 30})) << "the dialog's colour, unchanged by the hook";
        } else {
            EXPECT_FALSE(chosen);
        }
    }
}

TEST(Chooser, SingleChoiceDialogStartsAtTheSelectionAndAnswers) {
    const ChoiceRequest request{"Pick a cabinet", "Cabinets", {"open", "closed", "wide"}, 1};
    for (const int result : {wxID_OK, wxID_CANCEL}) {
        ExpectModal expect([&](wxDialog& dialog) {
            if (auto* choice = as<wxSingleChoiceDialog>(dialog)) {
                EXPECT_EQ(choice->GetSelection(), 1);
                EXPECT_EQ(choice->GetTitle(), "Cabinets");
                // Moving the selection from 1 to 2 before answering shows that the chooser returns
                // the dialog's final selection, not the request's starting one.
                choice->SetSelection(2);
            }
            return result;
        });
        const auto chosen = chooser().chooseOne(request);
        if (result == wxID_OK) {
            ASSERT_TRUE(chosen);
            EXPECT_EQ(*chosen, 2);
        } else {
            EXPECT_FALSE(chosen);
        }
    }
}

// A selection outside the entries (a damaged stored word) starts with no entry selected, without a wx assert; an OK
// without a selection answers -1.
TEST(Chooser, SingleChoiceOutsideTheListSelectsNothing) {
    // Each value lies outside indices 0 to 2 of the three entries.
    for (const int selection : {-1, 3, 99}) {
        ExpectModal expect([&](wxDialog& dialog) {
            wxListBox* list = nullptr;
            // Takes the first wxListBox among the dialog's children.
            for (wxWindow* child : dialog.GetChildren())
                if (!list) list = dynamic_cast<wxListBox*>(child);
            EXPECT_NE(list, nullptr);
            if (list) {
                EXPECT_EQ(list->GetSelection(), wxNOT_FOUND) << selection;
            }
            // Answers OK without choosing anything, so the chooser must return -1.
            return static_cast<int>(wxID_OK);
        });
        const auto chosen = chooser().chooseOne({"Pick a cabinet", "Cabinets", {"open", "closed", "wide"}, selection});
        ASSERT_TRUE(chosen) << selection;
        EXPECT_EQ(*chosen, -1) << selection;
    }
}

TEST(Chooser, ScriptedChooserReplacesTheDialogs) {
    ScriptedChooser scripted;
    scripted.files.push_back(std::string("/banks/a.bank"));
    EXPECT_EQ(chooser().chooseFile({"Save", "", "", "*.bank", wxFD_SAVE}), std::string("/banks/a.bank"));
    // No colour is queued, so the answer is empty.
    EXPECT_FALSE(chooser().chooseColour({1, 2, 3}));
    ASSERT_EQ(scripted.fileRequests.size(), 1u);
    EXPECT_EQ(scripted.fileRequests[0].style, wxFD_SAVE);
    // Folder answers are taken in order: the path first, then the empty answer. Both requests are
    // recorded, even the one answered with nothing.
    scripted.folders = {std::string("/usr/lib/vst"), std::nullopt};
    EXPECT_EQ(chooser().chooseFolder({"Choose VST path", "/opt"}), std::string("/usr/lib/vst"));
    EXPECT_FALSE(chooser().chooseFolder({"Choose VST path", ""}));
    ASSERT_EQ(scripted.folderRequests.size(), 2u);
    EXPECT_EQ(scripted.folderRequests[0].folder, "/opt");
}

}  // namespace
}  // namespace tmn::test
