#pragma once

#include <wx/xrc/xmlres.h>

#include "gui/controls/control.h"

// The readers every skinned control's resource handler shares: each attribute only when present; numbers in the C
// locale (a text that is not a number is skipped), texts raw, integers and booleans with the toolkit's accessors.
// GUI thread, while a resource file is loaded.
class qwxControlXmlHandler : public wxXmlResourceHandler {
public:
    qwxControlXmlHandler();

protected:
    // Calls apply with the number when the attribute is present and a number.
    template <typename Apply>
    void readNumber(const char* name, Apply apply) {
        double number = 0.0;
        if (HasParam(name) && GetParamValue(name).ToCDouble(&number)) apply(number);
    }
    // Calls apply with the raw text when the attribute is present.
    template <typename Apply>
    void readText(const char* name, Apply apply) {
        if (HasParam(name)) apply(GetParamValue(name));
    }
    // The attribute as an int, 0 when absent, limited to the int range.
    int readInt(const char* name);
    // Creates the window of a control the loader supplied or the handler made.
    void createWindow(qwxControl& control);
    // Size from the loaded bitmaps (or the resource's), standard window settings, notebook background.
    void finish(qwxControl& control);
};
