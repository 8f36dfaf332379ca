#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/panel_factory.h"
#include "gui/controls/pixel_source.h"
#include "gui/pixels/bitmap.h"
#include "platform/locks.h"

class qwxGenericNative;
class qwxModuleCore;
class qwxPushButton;

namespace tmn {
class PanelCommands;
class TweakRegistrar;
}  // namespace tmn

// The base of every panel of the main panel's column: a module's panel, the chain header and, used bare, the empty
// panels below the chain. It loads its skin resource into itself, draws its background, carries the enable and tweak
// buttons, hands its background to its controls and changes parameters only through the locked accessors. It never
// owns its module. The window is created, and its events bound, by setUpPanel, not by the constructor, which a column
// runs under the engine lock. GUI thread, except detach.
class qwxModulePanel : public wxPanel, public ModulePanel, public tmn::PixelSource {
public:
    // Parameter id of the string parameter that setStringParameter writes.
    static constexpr int kStringParameterId = 116;
    // Parameter id of the module's enable switch.
    static constexpr int kEnableSwitchId = 114;

    qwxModulePanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position);
    ~qwxModulePanel() override;

    // Virtual slots, in order.
    virtual void updateControlsEnabled();
    // The file name of the background image in the skin folder; "" for none.
    virtual std::string backgroundImageName();
    // Loads the panel's resource into itself and looks up its controls; answers the load result.
    virtual bool OnCreatePanelAndControls();
    // Loads "IDS_EMPTYPANEL" into itself (a plain window when the resource is missing) and sizes the panel 750 x 64;
    // answers the load result.
    virtual bool createEmptyPanel();
    // y of the enable button.
    virtual int buttonOffsetY();
    // Sets every control from the module without sending events.
    virtual void refreshControls();
    virtual bool hasTweakComponents();
    // Registers the module's components for the tweak dialog, counting columns in *columnCounter.
    virtual bool registerTweakComponents(tmn::TweakRegistrar& registrar, int* columnCounter);

    // Creates the window, the background and the standard buttons, once; later calls answer true at once.
    bool setUpPanel();
    // Synchronous: the enable lamp and refreshControls now; otherwise posts "IDS_ASYNC_REFLECT_GUI" to the panel.
    void reflectGUI(bool synchronous);
    // Matches every child's enabled state, but the enable and tweak buttons', to the module's enabled flag.
    void doUpdateControlsEnabled();
    // Places a panel window at (0, y) without repainting it now.
    static void movePanel(wxWindow& window, int y);
    // Data folder + "/skins/" + backgroundImageName, or "" without a name.
    std::string backgroundPath();
    // Writes "full_" + the background name into the installation's "docs/skins" folder, when that folder exists.
    void saveScreenshot();

    // Parameter helpers: the module's locked accessors, or the engine's for a panel without a module. The setters
    // record the id as the last parameter id (the MIDI-learn hook). The getters hold the engine lock across the
    // module's look-up and its call, so a panel built while another thread loads a chunk never reads a deleted module.
    void setParameter(int id, float value);
    void setIntParameter(int id, int value);
    void setSwitchParameter(int id, bool value);
    void setStringParameter(const std::string& text);
    void getParameter(int id, float* value);
    void getIntParameter(int id, int* value);
    void getSwitchParameter(int id, bool* value);
    void getStringParameter(std::string& text);
    void getArrayParameter(float* values);
    int lastParameterId() const { return lastParameter; }
    // Before a control fires its change for MIDI learn.
    void forgetLastParameter() { lastParameter = -1; }
    // The face menu, chooser, module preset and MIDI learn handlers of this panel; made by setUpPanel.
    tmn::PanelCommands& panelCommands() const { return *commands; }

    // The main panel's background, drawn while the panel has none of its own (empty panels). Not owned.
    void setBorrowedBackground(const qwxBitmap* background);
    // Forgets the module: the module cleared its pointer to this panel and may die before the panel does. From then
    // on the panel ignores its controls' events. Any thread, with the engine lock held.
    void detach() noexcept;
    qwxModuleCore* module() const noexcept { return shownModule.load(std::memory_order_acquire); }
    bool isDetached() const noexcept { return detached.load(std::memory_order_acquire); }
    qwxGenericNative* engine() const noexcept { return owningEngine; }
    // The panel's engine's lock, held (or only tried) for the caller's scope: another thread's chunk load detaches the
    // panel under it before it deletes the module. Holds nothing for a panel without an engine, which shows no module
    // another thread could delete. GUI thread.
    std::unique_lock<std::recursive_mutex> lockEngine() const;
    std::unique_lock<std::recursive_mutex> tryLockEngine() const;
    MainPanel* owner() const noexcept { return owningPanel; }
    PanelPosition constructionPosition() const noexcept { return position; }
    bool isSetUp() const noexcept { return setUp; }
    qwxPushButton* enableButton() const noexcept { return enableSwitch; }
    qwxPushButton* tweakButton() const noexcept { return tweakSwitch; }

    const qwxBitmap* pixelBuffer() const override { return shownBackground; }
    wxDropTarget* GetDropTarget() const override;

protected:
    // Changes the panel's own loaded background in place and drops its painted conversion; nothing without one. For
    // OnCreatePanelAndControls, which runs before the controls are handed the background. GUI thread.
    void changeBackground(const std::function<void(qwxBitmap&)>& change);
    // Runs read on the shown module with the engine lock held: another thread's chunk load detaches the panel under
    // the lock before it deletes the module, so the module stays alive for the call. False without a module.
    template <typename Read>
    bool readShownModule(Read&& read) const {
        const std::unique_lock<std::recursive_mutex> lock = lockEngine();
        qwxModuleCore* shown = module();
        if (!shown) return false;
        read(*shown);
        return true;
    }
    // Whether the shown module is prepared and enabled, read under the engine lock; false without one.
    bool shownModuleActive() const;

private:
    // The main panel's window, or null without one.
    wxWindow* mainPanelWindow() const;
    void bindEvents();
    void createStandardButtons();
    qwxPushButton* createStandardButton(const char* id, int type, const char* tip, bool sticky, int y);
    void handOverBackground();
    // Sets the enable lamp from the module's active state.
    void showActiveState();
    void showBackground(const qwxBitmap* image);
    void postMessageBox(const std::string& text);

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnForceMono(wxCommandEvent& event);
    void OnForceStereo(wxCommandEvent& event);
    void OnAsyncReflectGUI(wxCommandEvent& event);
    void OnEnableModule(wxCommandEvent& event);

    // A detached panel swallows its controls' commands.
    bool TryBefore(wxEvent& event) override;

    MainPanel* owningPanel;                         // the column's main panel; not owned
    std::atomic<qwxModuleCore*> shownModule;        // the module shown, null for the header and empty panels
    std::atomic<bool> detached{false};              // the module let go of this panel
    qwxGenericNative* owningEngine;                 // not owned
    PanelPosition position;                         // where the window is created
    std::unique_ptr<qwxBitmap> background;          // loaded by setUpPanel; what the controls draw over
    const qwxBitmap* borrowedBackground = nullptr;  // the main panel's, drawn without an own background
    const qwxBitmap* shownBackground = nullptr;     // background or borrowed background; the controls read it
    wxBitmap drawable;                              // shownBackground converted for painting
    const qwxBitmap* drawableSource = nullptr;      // what drawable was converted from
    qwxPushButton* tweakSwitch = nullptr;           // "IDS_TWEAK", a child window, or none
    qwxPushButton* enableSwitch = nullptr;          // "IDS_ENABLE_MODULE", a child window, or none
    bool setUp = false;                             // setUpPanel ran
    int lastParameter = -1;                         // id the last control handler changed; -1 for none
    std::unique_ptr<tmn::PanelCommands> commands;   // the face menu, chooser, presets and MIDI learn handlers
};
