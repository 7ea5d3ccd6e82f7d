#pragma once
// The C interface of the NetEase IM and video-chat library as the program
// calls it through NimSdk. Results that carry data come as JSON texts.
// Every callback may run on one of the library's own threads.
#include <cstdint>

// Device types of the video-chat part.
enum NimDeviceType {
    NimDeviceMicrophone = 0,
    NimDeviceSpeaker = 2,
    NimDeviceCamera = 3,
};

// Result codes in callbacks.
enum NimResultCode {
    NimResultOk = 200,
    NimResultWrongCredentials = 302,
    NimResultForbidden = 403,
    NimResultNotFound = 404,
    NimResultInvalidArgument = 414,
    NimResultRoomExists = 417,
    NimResultNotLoggedIn = 1000,
};

// Steps reported to the login callback; the last one means "ready".
enum NimLoginStep {
    NimLoginStepLinking = 1,
    NimLoginStepLogin = 2,
    NimLoginStepReady = 3,
};

extern "C" {
// {"err_code": n, "login_step": s} for the login, {"err_code": n} for others.
typedef void (*nim_json_cb_func)(const char *json, const void *user_data);
typedef void (*nim_vchat_opt2_cb_func)(int code, int64_t channel_id, const char *json, const void *user_data);
typedef void (*nim_vchat_opt_cb_func)(bool ret, int code, const char *json, const void *user_data);
// json: [{"name": ..., "path": ...}, ...]
typedef void (*nim_vchat_enum_device_cb_func)(bool ret, int type, const char *json, const void *user_data);
typedef void (*nim_vchat_start_device_cb_func)(int type, bool ret, int code, const char *json,
                                                const void *user_data);
// I420 pictures; json of received ones: {"account": sender}.
typedef void (*nim_vchat_video_data_cb_func)(uint64_t time, const char *data, uint32_t size, uint32_t width,
                                              uint32_t height, const char *json, const void *user_data);
typedef void (*nim_vchat_cb_func)(int type, int64_t channel_id, int code, const char *json, const void *user_data);

typedef bool (*nim_client_init_func)(const char *app_key, const char *app_data_dir, const char *app_install_dir,
                                     const char *config_json);
// False when the request cannot start (no client, no account).
typedef bool (*nim_client_login_func)(const char *app_key, const char *account, const char *token,
                                      const char *json_extension, nim_json_cb_func cb, const void *user_data);
typedef void (*nim_client_logout_func)(int logout_type, const char *json_extension, nim_json_cb_func cb,
                                       const void *user_data);
typedef void (*nim_client_cleanup_func)(const char *json_extension);
// The six client notices share this form.
typedef void (*nim_client_reg_cb_func)(const char *json_extension, nim_json_cb_func cb, const void *user_data);

typedef bool (*nim_vchat_init_func)(const char *json_extension);
typedef void (*nim_vchat_cleanup_func)(const char *json_extension);
typedef void (*nim_vchat_set_video_data_cb_func)(bool capture, const char *json_extension,
                                                 nim_vchat_video_data_cb_func cb, const void *user_data);
typedef void (*nim_vchat_set_cb_func_func)(nim_vchat_cb_func cb, const void *user_data);
typedef void (*nim_vchat_create_room_func)(const char *room_name, const char *custom_info,
                                           const char *json_extension, nim_vchat_opt2_cb_func cb,
                                           const void *user_data);
typedef bool (*nim_vchat_join_room_func)(int mode, const char *room_name, const char *json_extension,
                                         nim_vchat_opt2_cb_func cb, const void *user_data);
typedef void (*nim_vchat_set_viewer_mode_func)(bool viewer);
typedef void (*nim_vchat_enum_device_devpath_func)(int type, const char *json_extension,
                                                   nim_vchat_enum_device_cb_func cb, const void *user_data);
typedef void (*nim_vchat_start_device_func)(int type, const char *device_path, unsigned frequency, int width,
                                            int height, const char *json_extension,
                                            nim_vchat_start_device_cb_func cb, const void *user_data);
typedef void (*nim_vchat_end_device_func)(int type, const char *json_extension);
typedef void (*nim_vchat_end_func)(const char *json_extension);
typedef void (*nim_vchat_set_custom_data_func)(bool custom_audio, bool custom_video);
typedef void (*nim_vchat_select_video_adaptive_strategy_func)(int strategy, const char *json_extension,
                                                              nim_vchat_opt_cb_func cb, const void *user_data);
}
