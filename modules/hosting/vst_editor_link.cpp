/*
 * Both calls take the same mutex, so cut waits for a running editorClosed and nothing reaches the
 * host afterwards.
 */
#include "modules/hosting/vst_editor_link.h"

#include "modules/hosting/vst_host.h"

namespace tmn {

void VstEditorLink::editorClosed() {
    const std::lock_guard guard(lock);
    if (linkedHost) linkedHost->editorClosed();
}

void VstEditorLink::cut() {
    const std::lock_guard guard(lock);
    linkedHost = nullptr;
}

}  // namespace tmn
