/*
 * Builds the module chooser. The constructor lays out an empty row for category buttons above a
 * white scrolled window of fixed height. buildCategoryButtons then stores copies of the categories
 * and the registry and adds one sticky button with a caption for each category. Choosing a
 * category, by a press or at build time, stores it in the process-wide lastCategory and rebuilds
 * the entries panel as a grid whose column count follows the screen width. Button ids carry the
 * data: category buttons are kFirstCategoryId plus the category id, "Select" buttons are
 * kFirstSelectId plus the registry index, and the handlers get the choice back by subtraction.
 */
#include "gui/chain/choose_module_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "engine/bridge/message.h"
#include "engine/files/file.h"
#include "engine/files/text_file.h"
#include "engine/log/pblog.h"
#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "gui/controls/framed_static_bitmap.h"
#include "gui/controls/push_button.h"
#include "gui/controls/static_text.h"
#include "gui/models/panel_command_rules.h"

namespace tmn {
namespace {

constexpr int kCategoryButtonSize = 64;
constexpr int kCategoryCaptionHeight = 14;
// Space kept on each side of a category caption's text.
constexpr int kCategoryCaptionPadding = 3;
constexpr int kEntryWidth = 400;
constexpr int kTextWrap = 250;
constexpr int kListHeight = 512;

// A function-local static, created on first use; it stays empty until a test installs a source.
ScreenWidthSource& screenWidthSource() {
    static ScreenWidthSource source;
    return source;
}

// The texts of a module's description file.
struct ModuleTexts {
    std::string name;
    std::string designer;
    std::string description;
};

// A missing file shows an error box and an unopenable one is logged; both give empty texts.
// Otherwise a missing name falls back to the module name, a missing designer to empty and a
// missing description to "No description available".
ModuleTexts readModuleTexts(const std::string& moduleName) {
    const std::string path = dataFolder() + "/skins/" + moduleName + ".ini";
    if (!qwxFile::exists(path)) {
        qwxMessage(msg::kOk | msg::kIconError, "*.ini file for module %s does not exist.", moduleName.c_str());
        return {};
    }
    qwxTextFile file(path);
    if (!file.open()) {
        pbLog(LogLevel::Error, "Could not open %s", path.c_str());
        return {};
    }
    return {file.getValue("Module name", moduleName), file.getValue("Designer", ""),
            file.getValue("Description", "No description available")};
}

// A picture that did not load is held as a 1 x 1 stand-in.
bool logoLoaded(const qwxStaticBitmap& logo) { return logo.picture().width() > 1 || logo.picture().height() > 1; }

// Wraps at kTextWrap (250) pixels, so long texts grow downward inside the 400-pixel entry instead
// of widening it.
wxStaticText* wrappedText(wxWindow* parent, const std::string& text) {
    auto* label =
        new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(text), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    label->Wrap(kTextWrap);
    return label;
}

}  // namespace

// Hands back the replaced source so the caller can install it again later.
ScreenWidthSource installChooserScreenWidth(ScreenWidthSource source) {
    ScreenWidthSource previous = std::move(screenWidthSource());
    screenWidthSource() = std::move(source);
    return previous;
}

int chooserScreenWidth() {
    const ScreenWidthSource& source = screenWidthSource();
    // An empty std::function tests false, so installing an empty one brings back the system
    // metric.
    return source ? source() : wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
}

}  // namespace tmn

wxIMPLEMENT_DYNAMIC_CLASS(chooseModuleDialog, wxDialog);

// Each range spans 1000 ids, so registry indices and category ids from 0 to 999 reach these
// handlers.
wxBEGIN_EVENT_TABLE(chooseModuleDialog, wxDialog)
    EVT_COMMAND_RANGE(chooseModuleDialog::kFirstSelectId, chooseModuleDialog::kFirstSelectId + 999, wxEVT_BUTTON,
                      chooseModuleDialog::OnSelectModule)
        EVT_COMMAND_RANGE(chooseModuleDialog::kFirstCategoryId, chooseModuleDialog::kFirstCategoryId + 999,
                          wxEVT_BUTTON, chooseModuleDialog::OnCategory) wxEND_EVENT_TABLE()

            chooseModuleDialog::chooseModuleDialog() = default;

chooseModuleDialog::chooseModuleDialog(wxWindow* parent, const wxString& title, const wxSize& size) {
    // wxWS_EX_BLOCK_EVENTS stops command events at the dialog instead of passing them to the
    // parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    Create(parent, kWindowId, title, wxDefaultPosition, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog");
    auto* column = new wxBoxSizer(wxVERTICAL);
    categoryRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(categoryRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    scrolled = new wxScrolledWindow(this, kScrolledWindowId, wxDefaultPosition, wxSize(-1, tmn::kListHeight),
                                    wxBORDER_NONE | wxVSCROLL, "panel");
    scrolled->SetBackgroundColour(*wxWHITE);
    scrolled->SetScrollRate(1, 1);
    column->Add(scrolled, 1, wxEXPAND | wxALL, 5);
    // A 400 x 1 spacer keeps the column at least one entry (kEntryWidth) wide.
    column->Add(400, 1, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(column);
    column->Fit(this);
    Centre(wxBOTH);
}

// Shared by every dialog for the life of the process.
int& chooseModuleDialog::lastCategory() {
    static int category = 0;
    return category;
}

void chooseModuleDialog::buildCategoryButtons(int categoryToShow, std::vector<moduleCategory> categoryList,
                                              std::vector<moduleCoreEntry> registry) {
    categories = std::move(categoryList);
    modules = std::move(registry);
    // -1 keeps the category shown by the previous dialog.
    if (categoryToShow != -1) lastCategory() = categoryToShow;
    for (const moduleCategory& category : categories) {
        auto* cell = new wxBoxSizer(wxVERTICAL);
        categoryRow->Add(cell, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        // For example, category id 3 gets button id 21003, which OnCategory turns back into 3.
        const int id = kFirstCategoryId + category.id;
        auto* button = new qwxPushButton(this, id, wxDefaultPosition,
                                         wxSize(tmn::kCategoryButtonSize, tmn::kCategoryButtonSize), wxBORDER_NONE);
        button->SetName("control");
        button->setBitmapPath("skins");
        button->setType(category.buttonImage);
        button->setSticky(true);
        button->setGroup(1);
        button->SetInitialSize(wxSize(tmn::kCategoryButtonSize, tmn::kCategoryButtonSize));
        buttons.push_back(button);
        cell->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
        auto* caption = new qwxStaticText(this, wxDefaultPosition,
                                          wxSize(tmn::kCategoryButtonSize, tmn::kCategoryCaptionHeight), wxBORDER_NONE);
        caption->SetName("control");
        caption->setLabelText(wxString::FromUTF8(category.name));
        // Gives the caption its button's id.
        caption->setAdditionalIdNumber(id);
        const int textWidth = caption->labelTextWidth(tmn::kCategoryCaptionHeight);
        // The caption is at least as wide as the 64-pixel button; text 70 pixels wide gets 70 + 2
        // * 3 = 76.
        caption->SetInitialSize(wxSize(std::max(tmn::kCategoryButtonSize, textWidth + 2 * tmn::kCategoryCaptionPadding),
                                       tmn::kCategoryCaptionHeight));
        cell->Add(caption, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    }
    // The dialog is sized to the button row first; selectLastCategory fits it again once the
    // entries exist.
    Layout();
    GetSizer()->Fit(this);
    selectLastCategory();
}

void chooseModuleDialog::OnSelectModule(wxCommandEvent& event) {
    // For example, a press on button 20007 stores registry index 7. The caller reads result, not
    // the EndModal return code.
    result = event.GetId() - kFirstSelectId;
    EndModal(-1);
}

void chooseModuleDialog::OnCategory(wxCommandEvent& event) {
    lastCategory() = event.GetId() - kFirstCategoryId;
    selectLastCategory();
}

void chooseModuleDialog::selectLastCategory() {
    // Without categories, no list is built.
    if (categories.empty()) return;
    // Only the button whose id matches the last category is set. If no button matches, none is
    // set, but the list is still filled.
    for (qwxPushButton* button : buttons)
        if (button->GetId() == kFirstCategoryId + lastCategory()) button->setState(true, false);
    PopulateScrollWindow();
}

void chooseModuleDialog::PopulateScrollWindow() {
    TRACE_SCOPE("chooseModuleDialog::PopulateScrollWindow");
    // Scrolls back to the top so the new list starts at its first entry.
    scrolled->Scroll(0, 0);
    // Freeze and Thaw gather the teardown and the rebuild into one repaint.
    Freeze();
    // Destroying the old panel also destroys its entries and their Select buttons; shown is
    // cleared to match.
    if (entries) entries->Destroy();
    entries =
        new wxPanel(scrolled, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    const int screenWidth = tmn::chooserScreenWidth();
    columns = tmn::chooserColumnCount(screenWidth);
    pbLog(tmn::LogLevel::Status, "Screen width is %d pixels. Using %d columns in module chooser", screenWidth, columns);
    auto* grid = new wxFlexGridSizer(columns, 0, 0);
    shown.clear();
    // Indices whose entry is refused are left out of shown, so shown lists exactly the entries on
    // screen, in grid order.
    for (int index : tmn::chooserEntries(modules, lastCategory()))
        if (wxPanel* entry = createModuleEntry(entries, index)) {
            grid->Add(entry, 0, wxEXPAND | wxBOTTOM, 0);
            shown.push_back(index);
        }
    entries->SetSizer(grid);
    entries->Layout();
    grid->Fit(entries);
    const wxSize size = entries->GetSize();
    scrolled->SetVirtualSize(size);
    // The width allows for the grid plus a vertical scrollbar; the height stays at kListHeight
    // (512).
    scrolled->SetMinSize(wxSize(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X) + size.x, tmn::kListHeight));
    // A vertical unit of 1 pixel and size.y units let scrolling cover the whole panel height.
    scrolled->SetScrollbars(10, 1, 1, size.y, 0, 0);
    Thaw();
    Layout();
    GetSizer()->Fit(this);
    Refresh();
    Update();
    // Centres only after the first fill, so later category changes resize the dialog without
    // moving it.
    if (!centred) Centre(wxBOTH);
    centred = true;
}

wxPanel* chooseModuleDialog::createModuleEntry(wxPanel* parent, int registryIndex) {
    // Indexes the copied registry; row position is the registry index.
    const moduleCoreEntry& row = modules[static_cast<std::size_t>(registryIndex)];
    // Unavailable modules get no entry.
    if (!row.available) return nullptr;
    auto* entry = new wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(tmn::kEntryWidth, -1),
                              wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    entry->SetBackgroundColour(*wxWHITE);
    auto* entrySizer = new wxBoxSizer(wxVERTICAL);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    entrySizer->Add(line);

    auto* logo = new FramedStaticBitmap(entry, wxID_ANY, wxDefaultSize);
    logo->SetName("control");
    logo->setBitmapFile(wxString::FromUTF8("skins/" + row.name + "_logo.jpg"));
    // A logo that did not load is destroyed instead of framed, so the texts start at the left
    // edge.
    if (tmn::logoLoaded(*logo))
        line->Add(logo, 0, wxALL, 5);
    else
        logo->Destroy();
    auto* texts = new wxBoxSizer(wxVERTICAL);
    line->Add(texts);
    auto* buttonLine = new wxBoxSizer(wxHORIZONTAL);
    texts->Add(buttonLine);
    // The id carries the registry index that OnSelectModule reads back.
    buttonLine->Add(new wxButton(entry, kFirstSelectId + registryIndex, "Select", wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button"),
                    0, wxALL, 5);
    const tmn::ModuleTexts about = tmn::readModuleTexts(row.name);
    buttonLine->Add(tmn::wrappedText(entry, about.name), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The designer line appears only when the .ini names one.
    if (!about.designer.empty()) texts->Add(tmn::wrappedText(entry, "Designer: " + about.designer), 0, wxALL, 5);
    texts->Add(tmn::wrappedText(entry, "Description: " + about.description), 0, wxALL, 5);
    entry->SetSizer(entrySizer);
    // Size hints and Fit let the entry's height follow its wrapped text.
    entrySizer->SetSizeHints(entry);
    entry->Fit();
    return entry;
}
