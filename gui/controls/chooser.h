#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/pixels/rgb.h"

namespace tmn {

// A file chooser request; style holds wxFD_* flags.
struct FileRequest {
    std::string message;
    std::string folder;
    std::string fileName;
    std::string wildcard;
    long style = 0;
};

// A folder chooser request: the message and the folder it starts in (empty: the toolkit's choice).
struct FolderRequest {
    std::string message;
    std::string folder;
};

// A single-choice request. A selection outside the choices (-1) starts with no entry selected.
struct ChoiceRequest {
    std::string message;
    std::string caption;
    std::vector<std::string> choices;
    int selection = 0;
};

// The one seam through which file, folder, colour and single-choice dialogs are asked; empty answers mean cancelled.
// A single choice confirmed with no entry selected answers -1. GUI thread.
class Chooser {
public:
    virtual ~Chooser() = default;
    virtual std::optional<std::string> chooseFile(const FileRequest& request) = 0;
    virtual std::optional<std::string> chooseFolder(const FolderRequest& request) = 0;
    virtual std::optional<Rgb> chooseColour(Rgb initial) = 0;
    virtual std::optional<int> chooseOne(const ChoiceRequest& request) = 0;
};

// Modal wx dialogs without a parent.
class WxChooser : public Chooser {
public:
    std::optional<std::string> chooseFile(const FileRequest& request) override;
    // The toolkit's folder dialog in its default style (with a button for a new folder).
    std::optional<std::string> chooseFolder(const FolderRequest& request) override;
    std::optional<Rgb> chooseColour(Rgb initial) override;
    std::optional<int> chooseOne(const ChoiceRequest& request) override;
};

// The installed chooser (a WxChooser until another is installed). Installing null restores it; answers the one
// replaced. The chooser must outlive its installation.
Chooser& chooser();
Chooser* installChooser(Chooser* replacement);

}  // namespace tmn
