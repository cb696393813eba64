#pragma once
// libmpv, loaded the first time a player is made rather than at start-up:
// the library brings a few hundred shared libraries of its own, and relocating
// them all would delay the splash for a window most sessions never open.

#include <mpv/client.h>
#include <mpv/render.h>

namespace norvel {

// The library's functions the player calls. The types come from the
// library's own headers, so a call through a pointer is checked as a direct
// call would be.
struct MpvLibrary {
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminateDestroy;
    decltype(&::mpv_set_option_string) setOptionString;
    decltype(&::mpv_set_property_string) setPropertyString;
    decltype(&::mpv_get_property) getProperty;
    decltype(&::mpv_command) command;
    decltype(&::mpv_wait_event) waitEvent;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback;
    decltype(&::mpv_render_context_create) renderContextCreate;
    decltype(&::mpv_render_context_free) renderContextFree;
    decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback;
    decltype(&::mpv_render_context_update) renderContextUpdate;
    decltype(&::mpv_render_context_render) renderContextRender;
};

// The name the library is loaded by: the ABI the headers describe.
inline constexpr const char* kMpvLibraryName = "libmpv.so.2";

// Loads the library on the first call and keeps it for the rest of the run;
// null (on every call) when it is missing or lacks one of the functions.
const MpvLibrary* mpvLibrary();

} // namespace norvel
