// The C functions of the library, each handing over to the one NimStandIn.
#include "NimStandIn.h"

#include <type_traits>

// With extern "C" the symbol is the plain function name, so a lookup by the text "nim_client_init"
// can find it; a C++ symbol would also encode the parameter types. Q_DECL_EXPORT makes it visible
// outside the shared library.
#define NIM_EXPORT extern "C" Q_DECL_EXPORT

// Pointers are handed on as they come, here and in the functions below, so dealing with a null
// text or callback is up to the NimStandIn method.
NIM_EXPORT bool nim_client_init(const char *app_key, const char *app_data_dir, const char *app_install_dir,
                                const char *config_json)
{
    return NimStandIn::instance()->clientInit(app_key, app_data_dir, app_install_dir, config_json);
}

// The fourth parameter is unnamed because its value is not used, but it has to stay: callers pass
// six arguments, and without it cb would be taken from the wrong position. The same goes for the
// other unnamed parameters in these functions.
NIM_EXPORT bool nim_client_login(const char *app_key, const char *account, const char *token, const char *,
                                 nim_json_cb_func cb, const void *user_data)
{
    return NimStandIn::instance()->clientLogin(app_key, account, token, cb, user_data);
}

NIM_EXPORT void nim_client_logout(int logout_type, const char *, nim_json_cb_func cb, const void *user_data)
{
    NimStandIn::instance()->clientLogout(logout_type, cb, user_data);
}

NIM_EXPORT void nim_client_cleanup(const char *)
{
    NimStandIn::instance()->clientCleanup();
}

// Defines one exported function and uses its name twice: as the symbol and, through #name, as the
// text that tells registerClientNotice which notice is meant.
// NIM_CLIENT_NOTICE(nim_client_reg_kickout_cb) passes "nim_client_reg_kickout_cb". The type check
// sits in the macro because the notices share the type nim_client_reg_cb_func, while NIM_SAME
// would look for a type named after each function.
#define NIM_CLIENT_NOTICE(name)                                                                                     \
    NIM_EXPORT void name(const char *, nim_json_cb_func cb, const void *user_data)                                 \
    {                                                                                                              \
        NimStandIn::instance()->registerClientNotice(#name, cb, user_data);                                        \
    }                                                                                                              \
    static_assert(std::is_same<decltype(&name), nim_client_reg_cb_func>::value, #name);

// These lines take no semicolon, since the macro ends with its own.
NIM_CLIENT_NOTICE(nim_client_reg_auto_relogin_cb)
NIM_CLIENT_NOTICE(nim_client_reg_kickout_cb)
NIM_CLIENT_NOTICE(nim_client_reg_disconnect_cb)
NIM_CLIENT_NOTICE(nim_client_reg_multispot_login_notify_cb)
NIM_CLIENT_NOTICE(nim_client_reg_kickout_other_client_cb)
NIM_CLIENT_NOTICE(nim_client_reg_sync_multiport_push_config_cb)

NIM_EXPORT bool nim_vchat_init(const char *)
{
    return NimStandIn::instance()->vchatInit();
}

NIM_EXPORT void nim_vchat_cleanup(const char *)
{
    NimStandIn::instance()->vchatCleanup();
}

NIM_EXPORT void nim_vchat_set_video_data_cb(bool capture, const char *, nim_vchat_video_data_cb_func cb,
                                            const void *user_data)
{
    NimStandIn::instance()->setVideoDataCallback(capture, cb, user_data);
}

NIM_EXPORT void nim_vchat_set_cb_func(nim_vchat_cb_func cb, const void *user_data)
{
    NimStandIn::instance()->setEventCallback(cb, user_data);
}

NIM_EXPORT void nim_vchat_create_room(const char *room_name, const char *custom_info, const char *,
                                      nim_vchat_opt2_cb_func cb, const void *user_data)
{
    NimStandIn::instance()->createRoom(room_name, custom_info, cb, user_data);
}

// Unlike the last text of nim_vchat_create_room, json_extension is handed on, so joinRoom gets to
// see it.
NIM_EXPORT bool nim_vchat_join_room(int mode, const char *room_name, const char *json_extension,
                                    nim_vchat_opt2_cb_func cb, const void *user_data)
{
    return NimStandIn::instance()->joinRoom(mode, room_name, json_extension, cb, user_data);
}

NIM_EXPORT void nim_vchat_set_viewer_mode(bool viewer)
{
    NimStandIn::instance()->setViewerMode(viewer);
}

NIM_EXPORT void nim_vchat_enum_device_devpath(int type, const char *, nim_vchat_enum_device_cb_func cb,
                                              const void *user_data)
{
    NimStandIn::instance()->enumDevices(type, cb, user_data);
}

// Frequency and picture size are passed on whatever the device type is; no choice between them is
// made at this level.
NIM_EXPORT void nim_vchat_start_device(int type, const char *device_path, unsigned frequency, int width, int height,
                                       const char *, nim_vchat_start_device_cb_func cb, const void *user_data)
{
    NimStandIn::instance()->startDevice(type, device_path, frequency, width, height, cb, user_data);
}

// There is no callback parameter, unlike in nim_vchat_start_device, so the caller gets no answer
// through this call about the device having stopped.
NIM_EXPORT void nim_vchat_end_device(int type, const char *)
{
    NimStandIn::instance()->endDevice(type);
}

// Goes to endChat, not to vchatCleanup, which is reached through nim_vchat_cleanup; the two
// similar names must not be swapped.
NIM_EXPORT void nim_vchat_end(const char *)
{
    NimStandIn::instance()->endChat();
}

NIM_EXPORT void nim_vchat_set_custom_data(bool custom_audio, bool custom_video)
{
    NimStandIn::instance()->setCustomData(custom_audio, custom_video);
}

NIM_EXPORT void nim_vchat_select_video_adaptive_strategy(int strategy, const char *, nim_vchat_opt_cb_func cb,
                                                         const void *user_data)
{
    NimStandIn::instance()->selectVideoAdaptiveStrategy(strategy, cb, user_data);
}

// What the program looks up must be what we export.
#define NIM_SAME(name) static_assert(std::is_same<decltype(&name), name##_func>::value, #name)
// NIM_SAME(nim_client_init) compares the function's pointer type with nim_client_init_func and
// stops the build with the function's name if they differ. A lookup by name yields an address
// without a type, so a changed parameter would otherwise show only at run time, as misread
// arguments. A new export needs its own line here, except for the notices, which are checked in
// their macro.
NIM_SAME(nim_client_init);
NIM_SAME(nim_client_login);
NIM_SAME(nim_client_logout);
NIM_SAME(nim_client_cleanup);
NIM_SAME(nim_vchat_init);
NIM_SAME(nim_vchat_cleanup);
NIM_SAME(nim_vchat_set_video_data_cb);
NIM_SAME(nim_vchat_set_cb_func);
NIM_SAME(nim_vchat_create_room);
NIM_SAME(nim_vchat_join_room);
NIM_SAME(nim_vchat_set_viewer_mode);
NIM_SAME(nim_vchat_enum_device_devpath);
NIM_SAME(nim_vchat_start_device);
NIM_SAME(nim_vchat_end_device);
NIM_SAME(nim_vchat_end);
NIM_SAME(nim_vchat_set_custom_data);
NIM_SAME(nim_vchat_select_video_adaptive_strategy);
