/*
 * Registers the toolkit's stock resource handlers and the PNG and JPEG image decoders with the
 * process-wide resource loader. A function-local static initialised by a lambda makes the
 * registration happen once per process, and later calls find it already set and do nothing.
 */
#include "gui/chain/stock_xml_handlers.h"

#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xh_bttn.h>
#include <wx/xrc/xh_chckb.h>
#include <wx/xrc/xh_chckl.h>
#include <wx/xrc/xh_choic.h>
#include <wx/xrc/xh_combo.h>
#include <wx/xrc/xh_dlg.h>
#include <wx/xrc/xh_frame.h>
#include <wx/xrc/xh_gauge.h>
#include <wx/xrc/xh_gdctl.h>
#include <wx/xrc/xh_listb.h>
#include <wx/xrc/xh_listc.h>
#include <wx/xrc/xh_menu.h>
#include <wx/xrc/xh_radbt.h>
#include <wx/xrc/xh_radbx.h>
#include <wx/xrc/xh_scrol.h>
#include <wx/xrc/xh_sizer.h>
#include <wx/xrc/xh_slidr.h>
#include <wx/xrc/xh_stbmp.h>
#include <wx/xrc/xh_stbox.h>
#include <wx/xrc/xh_sttxt.h>
#include <wx/xrc/xh_text.h>
#include <wx/xrc/xh_unkwn.h>
#include <wx/xrc/xmlres.h>

namespace tmn {

void registerStockXmlHandlers() {
    // The language runs this initialiser exactly once, even when calls race. Its value only
    // records that registration happened.
    static const bool registered = [] {
        wxXmlResource* resources = wxXmlResource::Get();
        // Each handler is allocated here and handed to the loader, which takes ownership of it.
        resources->AddHandler(new wxBitmapXmlHandler);
        resources->AddHandler(new wxMenuXmlHandler);
        resources->AddHandler(new wxMenuBarXmlHandler);
        resources->AddHandler(new wxDialogXmlHandler);
        resources->AddHandler(new wxSizerXmlHandler);
        resources->AddHandler(new wxStdDialogButtonSizerXmlHandler);
        resources->AddHandler(new wxButtonXmlHandler);
        resources->AddHandler(new wxStaticTextXmlHandler);
        resources->AddHandler(new wxStaticBoxXmlHandler);
        resources->AddHandler(new wxStaticBitmapXmlHandler);
        resources->AddHandler(new wxListCtrlXmlHandler);
        resources->AddHandler(new wxCheckListBoxXmlHandler);
        resources->AddHandler(new wxChoiceXmlHandler);
        resources->AddHandler(new wxSliderXmlHandler);
        resources->AddHandler(new wxGaugeXmlHandler);
        resources->AddHandler(new wxCheckBoxXmlHandler);
        resources->AddHandler(new wxScrollBarXmlHandler);
        resources->AddHandler(new wxRadioBoxXmlHandler);
        resources->AddHandler(new wxRadioButtonXmlHandler);
        resources->AddHandler(new wxComboBoxXmlHandler);
        resources->AddHandler(new wxTextCtrlXmlHandler);
        resources->AddHandler(new wxListBoxXmlHandler);
        // The unknown-widget handler lets a resource hold a placeholder that code fills with a
        // control later.
        resources->AddHandler(new wxUnknownWidgetXmlHandler);
        resources->AddHandler(new wxGenericDirCtrlXmlHandler);
        resources->AddHandler(new wxFrameXmlHandler);
        // An image handler is added only when none of its type is installed, so running after
        // another part of the process registered PNG or JPEG adds no second copy.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
        return true;
    }();
    // The cast only keeps the otherwise unread static from drawing an unused-variable warning.
    static_cast<void>(registered);
}

}  // namespace tmn
