/*
 * Finds libmpv's functions at run time and gathers them in one table, which is handed out only
 * when complete. The first call of `mpvLibrary` does the loading, and later calls reuse its
 * outcome, success or failure.
 */
#include "player/mpv_library.h"

#include <dlfcn.h>

namespace norvel {

namespace {

// The type of `out` decides the cast, so each table entry keeps the signature from mpv's header.
template <typename Function> bool resolve(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(::dlsym(library, name));
    return out != nullptr;
}

// RTLD_NOW makes unresolved functions fail here instead of in the middle of playback; RTLD_LOCAL
// keeps the library's symbols out of later lookups by others. The chain stops at the first missing
// name.
bool load(MpvLibrary& api) {
    // Never closed: mpv's threads and callbacks may outlive any one player.
    void* library = ::dlopen(kMpvLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    return resolve(library, "mpv_create", api.create) &&
           resolve(library, "mpv_initialize", api.initialize) &&
           resolve(library, "mpv_terminate_destroy", api.terminateDestroy) &&
           resolve(library, "mpv_set_option_string", api.setOptionString) &&
           resolve(library, "mpv_set_property_string", api.setPropertyString) &&
           resolve(library, "mpv_get_property", api.getProperty) &&
           resolve(library, "mpv_command", api.command) &&
           resolve(library, "mpv_wait_event", api.waitEvent) &&
           resolve(library, "mpv_set_wakeup_callback", api.setWakeupCallback) &&
           resolve(library, "mpv_render_context_create", api.renderContextCreate) &&
           resolve(library, "mpv_render_context_free", api.renderContextFree) &&
           resolve(library, "mpv_render_context_set_update_callback",
                   api.renderContextSetUpdateCallback) &&
           resolve(library, "mpv_render_context_update", api.renderContextUpdate) &&
           resolve(library, "mpv_render_context_render", api.renderContextRender);
}

} // namespace

const MpvLibrary* mpvLibrary() {
    static MpvLibrary api{};
    // A static local is initialised once, even with several threads calling; a failed load is
    // therefore not tried again.
    static const bool loaded = load(api);
    return loaded ? &api : nullptr;
}

} // namespace norvel
