#pragma once

#include <optional>

#include "engine/files/file_stamp.h"

namespace tmn {

// What a bank handed from one store to another (the plug-in's and its editor's, in two processes) holds of its bank
// file: the stamp of the file as the giving store last read or wrote it, and whether the bank holds changes that file
// lacks. The store that takes the bank reads the file again when it moved since that stamp, so a bank handed over never
// stands over a newer file, however late it arrives.
struct BankBasis {
    std::optional<FileStamp> stamp;  // none: the giver knows no file of the bank (an older giver sends none)
    bool unwritten = false;          // the bank holds changes its file lacks: a failed write's, a typed name
};

}  // namespace tmn
